// The program killed at random moments of a download, round after round: whatever the
// moment, a picture is there whole or not at all, a row is there whole or not at all,
// and the catalog stays intact. A soak, apart from the test command's suites: where the
// kills land is recorded, and the narrow moments have tests of their own that do not
// depend on chance (ExitUnderWayTest).
#include "tests/program/EndToEnd.h"
#include "tests/program/KillMoments.h"
#include "tests/support/EventLoop.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

using daypaper::test::FakeHttpServer;
using daypaper::test::killAfterRandomMicroseconds;
using daypaper::test::Landings;
using daypaper::test::waitFor;
using KillSoak = daypaper::test::EndToEnd;

TEST_F(KillSoak, KilledDuringTheDownloadLeavesWholePicturesAndWholeRows) {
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
    landings.record();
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
