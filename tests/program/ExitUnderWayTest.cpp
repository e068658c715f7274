// The program killed at the narrow moments of a download (at its picture's rename, and
// between storing and cataloguing it), and a process killed at random moments of
// catalog entry saves: a picture is there whole or not at all, a row is there whole or
// not at all, and the catalog stays intact.
#include "tests/program/EndToEnd.h"
#include "tests/program/KillMoments.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ProcessState.h"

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
using daypaper::test::killAfterRandomMicroseconds;
using daypaper::test::Landings;

TEST_F(ExitUnderWay, KilledAtThePicturesRenameOrBeforeItsRowLeavesNoHalfOfEither) {
    const QByteArray picture = "\xFF\xD8\xFF" + QByteArray(64 * 1024, '\x5A');
    const QByteArray reply =
        FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, picture);
    const QDir images(bin.filePath("image"));
    const struct {
        const char* what;
        QString stopAt;  // the end of the name whose rename the program stops before
        bool stored;
    } cases[] = {
        {"at the picture's rename", "OHR.Renamed_1920x1080.jpg", false},
        // The wallpaper's values are written after the picture is stored and before its
        // row is added.
        {"between storing and cataloguing", "/Control Panel/Desktop/Wallpaper", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = "OHR.Renamed_1920x1080.jpg";
        QFile::remove(images.filePath(name));
        serveTheDay(name, reply);
        QProcessEnvironment environment = programEnvironment(home.path());
        environment.insert("DAYPAPER_TEST_STOP_AT_RENAME", c.stopAt);
        QProcess run;
        start(run, {"--background"}, environment);
        ASSERT_TRUE(waitFor([&] { return daypaper::test::stopped(run); }, 20000)) << "it reached the rename";
        run.kill();
        ASSERT_TRUE(run.waitForFinished());

        EXPECT_EQ(images.exists(name), c.stored);
        for (const QFileInfo& file : images.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            EXPECT_EQ(file.size(), picture.size()) << "partial picture " << file.fileName().toStdString();
        }
        EXPECT_EQ(catalog.scalar("select count(*) from image"), "0") << "no row for it yet";
        EXPECT_EQ(catalog.scalar("pragma integrity_check"), "ok");
        catalog.disconnect();
    }
    // The next run finds the picture stored whole and catalogues it; no temporary file stays.
    serveTheDay(QStringLiteral("OHR.Renamed_1920x1080.jpg"), reply);
    start(process, {"--background"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(images.entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"OHR.Renamed_1920x1080.jpg"});
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "1");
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
