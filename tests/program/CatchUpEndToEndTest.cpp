// Earlier days and markets on the real program in the background: the archive's
// earlier days the catalog lacks are filled in under their own dates, and a market's
// pictures and texts come from the archive alone.
#include "tests/program/EndToEnd.h"
#include "tests/support/TestToday.h"

#include <QDate>
#include <QDir>

using daypaper::test::FakeHttpServer;

namespace {

// Runs the program with --background, and once with its window, against an archive whose days are
// built relative to today, and checks which days are fetched and under which dates they are
// stored. The helpers queue replies, which must follow the program's order: the edition's pages
// unless a market is set, the archive's answers, then one picture for each missing day, today's
// first. runWith() writes the settings and runs the program to its end; targets() and rows() then
// turn the server's requests and the catalog into text to compare. A test with two runs remembers
// the number of requests before the second.
class CatchUp : public daypaper::test::EndToEnd {
protected:
    // A day of the archive, ago days before today: OHR.Day<ago> with its texts.
    static QByteArray day(int ago, bool withStartDate = true) {
        const QByteArray name = "OHR.Day" + QByteArray::number(ago);
        // The start date is the ISO date without its dashes, so 2026-12-15 becomes 20261215.
        // Leaving it out makes the malformed entry that one test needs.
        return "{" +
               (withStartDate ? "\"startdate\":\"" + date(ago).toLatin1().replace("-", "") + "\"," : "") +
               "\"url\":\"/th?id=" + name + "_1920x1080.jpg&rf=x\",\"urlbase\":\"/th?id=" + name +
               "\",\"copyright\":\"Day " + QByteArray::number(ago) + " (© Someone)\",\"title\":\"Title " +
               QByteArray::number(ago) + "\"}";
    }
    // A negative number gives a day ahead: date(-1) is tomorrow.
    static QString date(int ago) { return daypaper::test::testToday().addDays(-ago).toString(Qt::ISODate); }
    // The address as the catalog should hold it: the server's own, with the archive's path cut
    // before "&rf=x".
    QString dayUrl(int ago) const { return url + "/th?id=OHR.Day" + QString::number(ago) + "_1920x1080.jpg"; }

    void serveArchive(const QList<QByteArray>& days) {
        server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"},
                                                 "{\"images\":[" + days.join(',') + "]}")});
    }
    void servePicture() {
        server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, kPicture)});
    }
    // The edition's home and snippet pages.
    void serveEditionPages() {
        // The date and the IG mark on this page are what the snippet request is built from: they
        // return as IID=SERP.20261215&IG=IG1.
        server.enqueue(
            {daypaper::test::htmlReply("<a class=\"sc_light\" title=\"灯塔 (© 摄影师)\"></a>"
                                       "<i data-date=\"20261215\"></i>IG:\"IG1\"")});
        server.enqueue({daypaper::test::htmlReply("<div id=\"hplaSnippet\">灯塔的故事</div>")});
    }
    void runWith(const QByteArray& settings) {
        // The command "true" succeeds whatever it is given, so setting the wallpaper cannot fail a
        // run and the exit code speaks for the pictures. The settings passed in are placed after
        // the [wallpaper] section, so they have to open a section of their own.
        writeSettings("[wallpaper]\ncommand=true\n" + settings);
        start(process, {"--background"});
        ASSERT_TRUE(process.waitForFinished(30000));
        err = QString::fromUtf8(process.readAllStandardError());
    }
    QStringList targets(std::size_t from = 0) {
        QStringList list;
        const auto requests = server.requests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            // A request line reads "GET /path HTTP/1.1", so the second word is the target.
            // Starting at from leaves out the requests of earlier runs.
            list << QString::fromUtf8(requests[i].split(' ')[1]);
        }
        return list;
    }
    QString rows() {
        // The inner select sorts the rows, newest day first, before they are joined into one text.
        return catalog.scalar(
            "select group_concat(date || ' ' || caption || ' ' || explain, '|') from "
            "(select * from image order by date desc)");
    }

    QString err;
};

}  // namespace

TEST_F(CatchUp, OnlyTheMissingEarlierDaysAreFilledInUnderTheirOwnDatesAndASecondRunFetchesNothing) {
    catalog.insert({dayUrl(2), "Day 2 (© Someone)", "Title 2", date(2)});
    catalog.disconnect();
    serveEditionPages();
    // Day 4 lies beyond catch-up=3 and is offered all the same; it must not be taken. Day 2 is in
    // the catalog, so pictures are queued for days 0, 1 and 3 only.
    serveArchive({day(0), day(1), day(2), day(3), day(4)});
    servePicture();  // today's
    servePicture();  // day 1
    servePicture();  // day 3
    runWith("[picture]\ncatch-up=3\n");
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // The archive is asked for n=4, today and three earlier days. Day 2 is absent from the list.
    EXPECT_EQ(targets(),
              (QStringList{"/", "/cnhp/life?IID=SERP.20261215&IG=IG1",
                           "/HPImageArchive.aspx?format=js&idx=0&n=4", "/th?id=OHR.Day0_1920x1080.jpg",
                           "/th?id=OHR.Day1_1920x1080.jpg", "/th?id=OHR.Day3_1920x1080.jpg"}));
    EXPECT_EQ(rows(), date(0) + " 灯塔 (© 摄影师) 灯塔的故事|" + date(1) + " Day 1 (© Someone) Title 1|" +
                          date(2) + " Day 2 (© Someone) Title 2|" + date(3) + " Day 3 (© Someone) Title 3")
        << "today's texts from the edition's pages, the earlier days' from the archive";
    EXPECT_TRUE(QFileInfo::exists(storedPicture("OHR.Day3_1920x1080.jpg")));
    EXPECT_EQ(wallpaper(), storedPicture("OHR.Day0_1920x1080.jpg")) << "today's picture stays the wallpaper";

    // The server keeps all requests of the test, so the second run is judged by those that come
    // after this count.
    const std::size_t before = server.requests().size();
    serveEditionPages();
    serveArchive({day(0), day(1), day(2), day(3), day(4)});
    catalog.disconnect();
    runWith("[picture]\ncatch-up=3\n");
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(targets(before).size(), 3) << "the pages only: " << targets(before).join(' ').toStdString();
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "4");
}

TEST_F(CatchUp, AMarketTakesPictureAndTextsFromTheArchiveWithoutTheEditionsPages) {
    serveArchive({day(0)});
    servePicture();
    runWith("[service]\nmarket=en-US\n");
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // With a market set the first request already goes to the archive, marked with mkt. Without
    // catch-up it asks for one day.
    EXPECT_EQ(targets(), (QStringList{"/HPImageArchive.aspx?format=js&idx=0&n=1&mkt=en-US",
                                      "/th?id=OHR.Day0_1920x1080.jpg"}));
    EXPECT_EQ(catalog.scalar("select caption || '|' || explain from image"), "Day 0 (© Someone)|Title 0");
}

TEST_F(CatchUp, AMalformedOrFailedEarlierDayIsSkippedSaidAndCountedButTodayStands) {
    // The entry for day 2 has no start date, so it is skipped before any download and no reply is
    // queued for it. The 404 is therefore met by day 1 and the last picture by day 3.
    serveArchive({day(0), day(1), day(2, false), day(3)});
    servePicture();                                                                    // today's
    server.enqueue({FakeHttpServer::response("HTTP/1.1 404 Not Found", {}, "gone")});  // day 1
    servePicture();                                                                    // day 3
    runWith("[service]\nmarket=de-DE\n[picture]\ncatch-up=7\n");
    EXPECT_EQ(process.exitCode(), 1) << "an earlier day is missing";
    EXPECT_TRUE(err.contains("earlier day 2 of the archive skipped")) << err.toStdString();
    EXPECT_TRUE(err.contains("earlier day " + date(1) + " not added: " + dayUrl(1))) << err.toStdString();
    // Seven earlier days and today make n=8. The archive answers with just four entries, and the
    // run works with those it gets.
    EXPECT_EQ(targets().first(), "/HPImageArchive.aspx?format=js&idx=0&n=8&mkt=de-DE");
    EXPECT_EQ(
        catalog.scalar("select group_concat(image, '|') from (select image from image order by date desc)"),
        dayUrl(0) + "|" + dayUrl(3));
    EXPECT_EQ(wallpaper(), storedPicture("OHR.Day0_1920x1080.jpg"));
}

TEST_F(CatchUp, ADayKeepDaysWouldRemoveAtOnceIsNotFetched) {
    serveArchive({day(0), day(1), day(2), day(3)});
    servePicture();  // today's
    servePicture();  // day 1
    servePicture();  // day 2
    runWith("[service]\nmarket=en-US\n[picture]\ncatch-up=3\nkeep-days=2\n");
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // One archive request and three pictures. With keep-days=2 the days 0, 1 and 2 stay; day 3 is
    // passed over before its download, and that does not count as a failure.
    EXPECT_EQ(targets().size(), 4) << targets().join(' ').toStdString();
    EXPECT_TRUE(err.contains("earlier day " + date(3) + " not fetched: keep-days would remove it"))
        << err.toStdString();
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "3");
}

TEST_F(CatchUp, FourteenDaysComeFromTwoArchiveAnswersEachDayOnceUnderItsOwnDate) {
    serveEditionPages();
    QList<QByteArray> first;
    QList<QByteArray> second;
    for (int ago = 0; ago <= 7; ++ago)
        first << day(ago);
    // The second answer starts at idx=7, so days 7 to 14 come in it and day 7 is seen twice.
    // Fifteen pictures are queued for the sixteen entries.
    for (int ago = 7; ago <= 14; ++ago)
        second << day(ago);  // day 7 in both answers
    serveArchive(first);
    serveArchive(second);
    for (int picture = 0; picture <= 14; ++picture)
        servePicture();
    runWith("[picture]\ncatch-up=14\n");
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    const QStringList requested = targets();
    ASSERT_GE(requested.size(), 4);
    EXPECT_EQ(requested.mid(2, 2), (QStringList{"/HPImageArchive.aspx?format=js&idx=0&n=8",
                                                "/HPImageArchive.aspx?format=js&idx=7&n=8"}));
    // Two edition pages and two archive answers make the four; the pictures of days 0 to 14 make
    // the fifteen.
    EXPECT_EQ(requested.size(), 4 + 15) << "each day's picture once: " << requested.join(' ').toStdString();
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "15");
    // As many different dates as rows means that no two days were stored under the same date, also
    // across the seam between the answers.
    EXPECT_EQ(catalog.scalar("select count(distinct date) from image"), "15");
    EXPECT_EQ(catalog.scalar("select date from image where image = '" + dayUrl(14) + "'"), date(14));
    EXPECT_EQ(catalog.scalar("select date from image where image = '" + dayUrl(7) + "'"), date(7));
}

// The market's newest day one day ahead of the user's (its midnight came first) or
// one behind: each picture keeps its own day.
TEST_F(CatchUp, ARunDatesEachPictureByItsOwnDayWhateverTheMarketsDay) {
    // For -1 the archive holds tomorrow, today and yesterday; for 1 it holds yesterday and the two
    // days before it. The dates expected below follow from each entry's own day, not from its
    // place in the answer.
    for (const int newest : {-1, 1}) {
        SCOPED_TRACE(newest);
        const std::size_t before = server.requests().size();
        serveArchive({day(newest), day(newest + 1), day(newest + 2)});
        for (int picture = 0; picture < 3; ++picture)
            servePicture();
        catalog.disconnect();
        runWith("[service]\nmarket=en-US\n[picture]\ncatch-up=2\n");
        EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
        EXPECT_EQ(targets(before).size(), 4) << targets(before).join(' ').toStdString();
        EXPECT_EQ(catalog.scalar("select group_concat(date || ' ' || image, '|') from "
                                 "(select * from image order by date desc)"),
                  date(newest) + " " + dayUrl(newest) + "|" + date(newest + 1) + " " + dayUrl(newest + 1) +
                      "|" + date(newest + 2) + " " + dayUrl(newest + 2));
        // Day 1 occurs in both rounds, so rows and files are cleared; otherwise the second round
        // would find it known and ask for fewer pictures.
        ASSERT_EQ(catalog.exec("delete from image"), 0);
        QDir(bin.filePath("image")).removeRecursively();
    }
}

TEST_F(CatchUp, EarlierDaysTheArchiveCouldNotGiveFailTheRunButTodayStands) {
    serveEditionPages();
    QList<QByteArray> first;
    for (int ago = 0; ago <= 7; ++ago)
        first << day(ago);
    serveArchive(first);
    server.enqueue({FakeHttpServer::response("HTTP/1.1 503 Service Unavailable", {}, "busy")});
    // Days 0 to 7 came with the first answer and are still downloaded, eight in all. The failed
    // second answer costs only the older days and the exit code.
    for (int picture = 0; picture <= 7; ++picture)
        servePicture();
    runWith("[picture]\ncatch-up=14\n");
    EXPECT_EQ(process.exitCode(), 1) << "the timer tries again: " << err.toStdString();
    EXPECT_TRUE(err.contains("earlier days not read: " + url + "/HPImageArchive.aspx?format=js&idx=7&n=8"))
        << err.toStdString();
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "8");
    EXPECT_EQ(wallpaper(), storedPicture("OHR.Day0_1920x1080.jpg"));
}

TEST_F(CatchUp, AnEarlierDayWhoseInsertReportedAnErrorButLandedIsAdded) {
    // As an I/O error at the journal's last sync does: the row is committed, the insert
    // reports a failure.
    ASSERT_EQ(
        catalog.exec("CREATE TRIGGER landed_but_failed AFTER INSERT ON image WHEN NEW.explain = 'Title 1' "
                     "BEGIN SELECT RAISE(FAIL, 'disk I/O error'); END"),
        0);
    catalog.disconnect();
    serveArchive({day(0), day(1)});
    servePicture();
    servePicture();
    runWith("[service]\nmarket=en-US\n[picture]\ncatch-up=1\n");
    // The run has to look at what the catalog really holds, not only at the insert's result: the
    // row is there, so the day counts as added and the run as a success.
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("earlier day " + date(1) + " added although its insert reported"))
        << err.toStdString();
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "2");
}

TEST_F(CatchUp, AWindowRunWhoseDayIsKnownFillsInTheEarlierDaysAndStaysOpen) {
    catalog.insert({dayUrl(0), "Day 0", "", date(0)});
    catalog.disconnect();
    ASSERT_TRUE(QDir().mkpath(bin.filePath("image")));
    // Today needs its file as well as its row to count as known, so both are put in place by hand.
    QFile today(storedPicture("OHR.Day0_1920x1080.jpg"));
    ASSERT_TRUE(today.open(QIODevice::WriteOnly));
    today.write(kPicture);
    today.close();
    writeSettings("[wallpaper]\ncommand=true\n[picture]\ncatch-up=2\n");
    serveEditionPages();
    serveArchive({day(0), day(1), day(2)});
    servePicture();  // day 1
    servePicture();  // day 2
    start();
    // Day 2 is filled in after day 1, so its line in the log means that both are done.
    ASSERT_TRUE(waitForLog("earlier day " + date(2) + " added")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("earlier day " + date(1) + " added")) << logged.toStdString();
    EXPECT_EQ(process.state(), QProcess::Running) << "a known day keeps the window open for browsing";
    // A window run does not end by itself here, so it is killed, and the test waits for it to be
    // gone before it reads the catalog.
    process.kill();
    process.waitForFinished();
    // The known row keeps its own texts. Its explanation is empty, which leaves the space before
    // the first bar.
    EXPECT_EQ(rows(), date(0) + " Day 0 |" + date(1) + " Day 1 (© Someone) Title 1|" + date(2) +
                          " Day 2 (© Someone) Title 2");
}
