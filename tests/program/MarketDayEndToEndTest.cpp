// Pictures dated by their own day on the real program in the background: a stand-in
// archive whose newest picture changes at its market's midnight, and the program run
// at the user's hours, in the user's time zone, with the user's date.
#include "tests/program/EndToEnd.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

using daypaper::test::FakeHttpServer;

namespace {

// A market of the stand-in archive: its day begins at midnight in its zone, and its
// picture comes lateMinutes after.
struct Market {
    const char* code;
    const char* zone;
    int lateMinutes = 0;
};

// A run of the program: at an instant of the user's clock, with catch-up.
struct Timed {
    const char* local;  // yyyy-MM-dd HH:mm in the user's zone
    int catchUp = 0;
};

class MarketDays : public daypaper::test::EndToEnd {
protected:
    // The address of the market's picture of day.
    QString dayUrl(const QDate& day) const {
        return url + "/th?id=OHR.Market" + day.toString("yyyyMMdd") + "_1920x1080.jpg";
    }

    // The market's newest day at instant.
    static QDate newestDay(const Market& market, const QDateTime& instant) {
        return instant.addSecs(-60 * market.lateMinutes)
            .toTimeZone(QTimeZone(QByteArray(market.zone)))
            .date();
    }

    // The archive's answer of days days from newest back, each with its own startdate,
    // fullstartdate (its market's midnight in UTC) and enddate, as the service gives them.
    QByteArray archive(const Market& market, const QDate& newest, int days) const {
        QByteArrayList images;
        for (int ago = 0; ago < days; ++ago) {
            const QDate day = newest.addDays(-ago);
            const QDateTime midnight(day, QTime(0, 0), QTimeZone(QByteArray(market.zone)));
            const QByteArray name = "OHR.Market" + day.toString("yyyyMMdd").toLatin1();
            images << "{\"startdate\":\"" + day.toString("yyyyMMdd").toLatin1() + "\",\"fullstartdate\":\"" +
                          midnight.toUTC().toString("yyyyMMddHHmm").toLatin1() + "\",\"enddate\":\"" +
                          day.addDays(1).toString("yyyyMMdd").toLatin1() + "\",\"url\":\"/th?id=" + name +
                          "_1920x1080.jpg&rf=x\",\"urlbase\":\"/th?id=" + name +
                          "\",\"copyright\":\"Day (© Someone)\",\"title\":\"Title\"}";
        }
        return "{\"images\":[" + images.join(',') + "]}";
    }

    QSet<QString> catalogued() {
        const QString images = catalog.scalar("select group_concat(image, '|') from image");
        catalog.disconnect();
        const QStringList list = images.split('|', Qt::SkipEmptyParts);
        return {list.begin(), list.end()};
    }

    // Runs the program at run.local in userZone: the archive answers as market's does
    // then, and each picture the catalog lacks is served.
    void runAt(const Timed& run, const char* userZone, const Market& market) {
        const QDateTime instant = QDateTime::fromString(QString::fromLatin1(run.local), "yyyy-MM-dd HH:mm");
        const QDateTime at(instant.date(), instant.time(), QTimeZone(QByteArray(userZone)));
        ASSERT_TRUE(at.isValid()) << run.local;
        const QDate newest = newestDay(market, at.toUTC());
        const int days = 1 + run.catchUp;
        server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"},
                                                 archive(market, newest, days))});
        const QSet<QString> known = catalogued();
        for (int ago = 0; ago < days; ++ago) {
            if (!known.contains(dayUrl(newest.addDays(-ago)))) {
                server.enqueue(
                    {FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, kPicture)});
            }
        }
        writeSettings("[wallpaper]\ncommand=true\n[service]\nmarket=" + QByteArray(market.code) +
                      "\n[picture]\ncatch-up=" + QByteArray::number(run.catchUp) + "\n");
        QProcessEnvironment environment = programEnvironment(home.path());
        environment.insert("TZ", userZone);
        environment.insert("DAYPAPER_TEST_TODAY", at.date().toString(Qt::ISODate));
        start(process, {"--background"}, environment);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 0) << run.local << ": " << err.toStdString();
        EXPECT_EQ(wallpaper(), storedPicture("OHR.Market" + newest.toString("yyyyMMdd") + "_1920x1080.jpg"))
            << run.local;
    }

    // Every row is dated by its own picture's day, and the dates from the first to the
    // last hold one picture each.
    void expectOnePicturePerDay(const QDate& first, const QDate& last) {
        const QStringList rows =
            catalog
                .scalar(
                    "select group_concat(date || ' ' || image, '|') from (select * from image order by date)")
                .split('|', Qt::SkipEmptyParts);
        catalog.disconnect();
        static const QRegularExpression ownDay("OHR\\.Market(\\d{8})_");
        QStringList dates;
        for (const QString& row : rows) {
            const QString date = row.section(' ', 0, 0);
            const QString picture = row.section(' ', 1);
            EXPECT_EQ(date,
                      QDate::fromString(ownDay.match(picture).captured(1), "yyyyMMdd").toString(Qt::ISODate))
                << "the row of " << picture.toStdString();
            dates << date;
        }
        QStringList expected;
        for (QDate day = first; day <= last; day = day.addDays(1))
            expected << day.toString(Qt::ISODate);
        EXPECT_EQ(dates, expected) << "one row a day: " << rows.join('\n').toStdString();
    }
};

const Market kUnitedStates{"en-US", "America/Los_Angeles"};

}  // namespace

// East of the market, the computer off for two days: the morning's newest picture is
// the market's yesterday, the afternoon's its today.
TEST_F(MarketDays, DaysOffNeitherDoubleNorSkipADate) {
    for (const Timed& run : {Timed{"2024-10-28 08:35", 7}, Timed{"2024-10-28 16:05", 7},
                             Timed{"2024-10-31 08:35", 7}, Timed{"2024-10-31 16:05", 7}})
        ASSERT_NO_FATAL_FAILURE(runAt(run, "Asia/Shanghai", kUnitedStates));
    expectOnePicturePerDay(QDate(2024, 10, 20), QDate(2024, 10, 31));
}

TEST_F(MarketDays, CatchUpTurnedOnLaterDatesThePicturesByTheirOwnDays) {
    ASSERT_NO_FATAL_FAILURE(runAt({"2024-10-31 08:35", 0}, "Asia/Shanghai", kUnitedStates));
    ASSERT_NO_FATAL_FAILURE(runAt({"2024-10-31 12:05", 7}, "Asia/Shanghai", kUnitedStates));
    expectOnePicturePerDay(QDate(2024, 10, 23), QDate(2024, 10, 30));
}

// The market's clock goes back on 11-03 while the user's does not: every four hours
// around it, with the timer's few minutes of delay.
TEST_F(MarketDays, TheMarketsClockChangeSkipsNoDate) {
    for (const char* local :
         {"2024-11-03 00:04", "2024-11-03 04:07", "2024-11-03 12:02", "2024-11-03 20:05", "2024-11-04 00:03",
          "2024-11-04 16:09", "2024-11-04 20:06", "2024-11-05 00:01", "2024-11-05 20:04", "2024-11-06 00:08"})
        ASSERT_NO_FATAL_FAILURE(runAt({local, 0}, "Pacific/Auckland", kUnitedStates));
    expectOnePicturePerDay(QDate(2024, 11, 2), QDate(2024, 11, 5));
}

// A picture that comes minutes after its market's midnight, near a timer slot: the
// timer's random delay decides whether a run sees it, never how it is dated.
TEST_F(MarketDays, ALatePublicationDatesThePictureAlikeWhicheverRunFindsIt) {
    const Market germany{"de-DE", "Europe/Berlin", 6};
    for (const char* slot : {"2024-12-02 20:03", "2024-12-02 20:09"}) {
        SCOPED_TRACE(slot);
        for (const char* local : {"2024-12-02 16:05", slot, "2024-12-03 00:02"})
            ASSERT_NO_FATAL_FAILURE(runAt({local, 0}, "America/Sao_Paulo", germany));
        expectOnePicturePerDay(QDate(2024, 12, 2), QDate(2024, 12, 3));
        ASSERT_EQ(catalog.exec("delete from image"), 0);
        QDir(bin.filePath("image")).removeRecursively();
    }
}

// West of the market, its new day has begun before the user's.
TEST_F(MarketDays, WestOfTheMarketEveryPictureKeepsItsOwnDay) {
    for (const char* local : {"2024-10-28 20:30", "2024-10-29 20:30", "2024-10-30 20:30"})
        ASSERT_NO_FATAL_FAILURE(runAt({local, 1}, "America/Los_Angeles", {"zh-CN", "Asia/Shanghai"}));
    expectOnePicturePerDay(QDate(2024, 10, 28), QDate(2024, 10, 31));
}
