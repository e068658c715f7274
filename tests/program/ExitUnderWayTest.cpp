// The program killed at random moments of a download, and a process killed at random
// moments of catalog entry saves: whatever the moment, a picture is there whole or not
// at all, a row is there whole or not at all, and the catalog stays intact.
#include "tests/program/EndToEnd.h"
#include "tests/support/EventLoop.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using daypaper::test::FakeHttpServer;
using daypaper::test::programEnvironment;
using daypaper::test::waitFor;
using ExitUnderWay = daypaper::test::EndToEnd;

namespace {

constexpr int kRounds = 50;
// Rounds go on past kRounds, up to this many, until a kill has landed in every stretch.
constexpr int kMostRounds = 4 * kRounds;

// The moments of the kills: from DAYPAPER_TEST_SEED when it is set (to replay a run),
// else a new seed, printed either way.
QRandomGenerator& killMoments() {
    static QRandomGenerator generator = [] {
        bool given = false;
        const quint32 seed = qEnvironmentVariable("DAYPAPER_TEST_SEED").toUInt(&given);
        const quint32 used = given ? seed : QRandomGenerator::system()->generate();
        std::printf("kill moments: DAYPAPER_TEST_SEED=%u\n", used);
        return QRandomGenerator(used);
    }();
    return generator;
}

// Kills process after a random moment below upTo microseconds; returns the moment.
quint32 killAfterRandomMicroseconds(QProcess& process, quint32 upTo) {
    const quint32 moment = killMoments().bounded(upTo);
    QThread::usleep(moment);
    process.kill();
    EXPECT_TRUE(process.waitForFinished());
    return moment;
}

// How many kills landed in each stretch of the work a test is about, so that a test
// whose kills all fell in one stretch cannot pass for one that met them all.
class Landings {
public:
    Landings(std::initializer_list<const char*> stretches) {
        for (const char* stretch : stretches) {
            counts_.emplace_back(stretch, 0);
        }
    }
    void add(std::size_t stretch) { ++counts_.at(stretch).second; }
    bool moreRounds(int round) const {
        const bool everyStretchHit =
            std::ranges::all_of(counts_, [](const auto& count) { return count.second > 0; });
        return round < kRounds || (round < kMostRounds && !everyStretchHit);
    }
    void requireEveryStretch() const {
        for (const auto& [stretch, count] : counts_) {
            ::testing::Test::RecordProperty("kills " + stretch, count);
            EXPECT_GT(count, 0) << "no kill landed " << stretch << "; replay with the seed printed above";
        }
    }

private:
    std::vector<std::pair<std::string, int>> counts_;
};

}  // namespace

TEST_F(ExitUnderWay, KilledDuringTheDownloadLeavesWholePicturesAndWholeRows) {
    // Large enough that fetching, writing and cataloguing it take some milliseconds.
    const QByteArray picture = "\xFF\xD8\xFF" + QByteArray(8 * 1024 * 1024, '\x5A');
    const QByteArray reply =
        FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, picture);
    QDir images(bin.filePath("image"));
    const QRegularExpression leftover(
        QStringLiteral(R"(^\.OHR\.Round\d+_1920x1080\.jpg\.daypaper-(\w+\.\d+\.)?\w{6}$)"));
    enum { Fetching, Stored, Catalogued };
    Landings landings{"before the picture was stored", "between storing and cataloguing the picture",
                      "after the picture was catalogued"};
    // The kills reach half again past the earliest moment a row was seen catalogued;
    // until one is, the reach grows each round, so that a slow machine is met as well.
    quint32 reach = 60000;
    std::optional<quint32> earliestCatalogued;
    int rows = 0;
    for (int round = 0; landings.moreRounds(round); ++round) {
        SCOPED_TRACE(round);
        const QString name = QStringLiteral("OHR.Round%1_1920x1080.jpg").arg(round);
        const size_t requestsBefore = server.requests().size();
        serveTheDay(name, reply);
        start();
        ASSERT_TRUE(waitFor([&] { return server.requests().size() == requestsBefore + 4; }, 20000));
        const quint32 moment = killAfterRandomMicroseconds(process, reach);

        for (const QFileInfo& file : images.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            EXPECT_EQ(file.size(), picture.size()) << "partial picture " << file.fileName().toStdString();
            // The pictures' own names, or a whole temporary file of a write killed just
            // before its rename, which the next write removes.
            EXPECT_TRUE(
                leftover.match(file.fileName()).hasMatch() ||
                (file.fileName().startsWith("OHR.Round") && file.fileName().endsWith("_1920x1080.jpg")))
                << file.fileName().toStdString();
        }
        ASSERT_EQ(catalog.scalar("pragma integrity_check"), "ok");
        EXPECT_EQ(
            catalog.scalar(
                "select count(*) from image where caption <> '灯塔 (© 摄影师)' "
                "or explain <> '灯塔的故事' or date not glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'"),
            "0");
        rows = catalog.scalar("select count(*) from image").toInt();
        const bool catalogued =
            catalog.scalar(
                QStringLiteral("select count(*) from image where image = '%1'").arg(pictureUrl(name))) != "0";
        if (catalogued) {
            EXPECT_TRUE(images.exists(name)) << "a row only for a stored picture";
            earliestCatalogued = std::min(moment, earliestCatalogued.value_or(moment));
        }
        landings.add(catalogued ? Catalogued : images.exists(name) ? Stored : Fetching);
        reach = earliestCatalogued ? *earliestCatalogued * 3 / 2 + 1 : std::min(reach * 5 / 4, 5000000U);
        catalog.disconnect();
    }
    landings.requireEveryStretch();
    // A run that is not killed leaves no temporary file at all, not even an earlier one
    // (as a kill just before the rename leaves it, here an earlier version's of an hour
    // ago).
    QFile killedWrite(images.filePath(".OHR.Round0_1920x1080.jpg.daypaper-AbC123"));
    ASSERT_TRUE(killedWrite.open(QIODevice::WriteOnly));
    killedWrite.write(picture);
    ASSERT_TRUE(killedWrite.flush());
    ASSERT_TRUE(killedWrite.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                        QFileDevice::FileModificationTime));
    killedWrite.close();
    serveTheDay(QStringLiteral("OHR.Last_1920x1080.jpg"), reply);
    start(process, {"--background"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    for (const QString& name : images.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        EXPECT_FALSE(leftover.match(name).hasMatch()) << name.toStdString();
    }
    // How far the rounds got: pictures stored, and rows added for them.
    RecordProperty("pictures", int(images.entryList(QDir::Files).size()));
    RecordProperty("rows", rows);
}

TEST(ExitUnderWaySave, KilledDuringCatalogEntrySavesLeavesOnlyWholeRows) {
    daypaper::test::TempCatalog catalog;
    catalog.disconnect();
    QTemporaryDir home;
    enum { BeforeCommit, BeforeReport };
    Landings landings{"in a save before its commit", "between a save's commit and its report"};
    qint64 rows = 0;
    for (int round = 0; landings.moreRounds(round); ++round) {
        SCOPED_TRACE(round);
        QProcess saver;
        saver.setProcessEnvironment(programEnvironment(home.path()));
        saver.setWorkingDirectory(catalog.folder());
        saver.start(QStringLiteral(DAYPAPER_CATALOG_SAVER), {QString::number(round)});
        ASSERT_TRUE(saver.waitForReadyRead(20000)) << saver.readAllStandardError().toStdString();
        killAfterRandomMicroseconds(saver, 5000);
        const qint64 finished = saver.readAllStandardOutput().count('\n');

        ASSERT_EQ(catalog.scalar("pragma integrity_check"), "ok");
        const qint64 before = std::exchange(rows, catalog.scalar("select count(*) from image").toLongLong());
        EXPECT_GE(rows, before + finished) << "a finished save is kept";
        EXPECT_LE(rows, before + finished + 1) << "at most the save under way is added";
        landings.add(rows > before + finished ? BeforeReport : BeforeCommit);
        EXPECT_EQ(catalog.scalar("select count(*) from image where image <> 'http://h/' || caption || '.jpg' "
                                 "or explain <> replace(hex(zeroblob(4000)), '00', 'x') || caption"),
                  "0");
        catalog.disconnect();
    }
    landings.requireEveryStretch();
}
