// The real program against the fake image service, as a user meets it: a new picture
// is stored beside the program, catalogued and made the wallpaper, and the program
// ends by itself; a known picture leaves it open.
#include "tests/support/EventLoop.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempCatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using daypaper::test::FakeHttpServer;
using daypaper::test::TempCatalog;
using daypaper::test::waitFor;

namespace {

const QByteArray kPicture("\xFF\xD8\xFF\xE0 the day's picture", 22);

class HarvestEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy of the program of its own, so that its image folder is this test's.
        program = bin.filePath("daypaper");
        ASSERT_TRUE(QFile::copy(QStringLiteral(DAYPAPER_E2E_PROGRAM), program));
        catalog.disconnect();
    }
    void TearDown() override {
        process.kill();
        process.waitForFinished();
    }

    void serveTheDay(const QByteArray& pictureReply = {}) {
        const auto html = [](const QByteArray& body) {
            return FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: text/html; charset=utf-8"}, body);
        };
        server.enqueue({html("<a class=\"sc_light\" title=\"灯塔 (© 摄影师)\"></a>"
                             "<i data-date=\"20261215\"></i>IG:\"IG1\"")});
        server.enqueue({html("<div id=\"hplaSnippet\">灯塔的故事</div>")});
        server.enqueue({FakeHttpServer::response(
            "HTTP/1.1 200 OK", {"Content-Type: application/json"},
            "{\"images\":[{\"url\":\"/th?id=OHR.Lighthouse_1920x1080.jpg&rf=x\"}]}")});
        server.enqueue({pictureReply.isEmpty()
                            ? FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, kPicture)
                            : pictureReply});
    }

    void start() {
        process.setProcessEnvironment(daypaper::test::programEnvironment(home.path()));
        process.setWorkingDirectory(catalog.folder());
        process.start(program, {});
        ASSERT_TRUE(process.waitForStarted());
    }

    QString pictureUrl() const { return url + "/th?id=OHR.Lighthouse_1920x1080.jpg"; }

    const QString url = QStringLiteral("http://%1:%2").arg(DAYPAPER_E2E_HOST).arg(DAYPAPER_E2E_PORT);
    FakeHttpServer server{DAYPAPER_E2E_HOST, DAYPAPER_E2E_PORT};
    QTemporaryDir bin;
    QTemporaryDir home;
    TempCatalog catalog;
    QString program;
    QProcess process;
};

}  // namespace

TEST_F(HarvestEndToEnd, NewPictureIsStoredCataloguedMadeTheWallpaperAndTheProgramEnds) {
    serveTheDay();
    start();
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 3; }, 20000));
    QElapsedTimer sinceLookup;
    sinceLookup.start();
    ASSERT_TRUE(process.waitForFinished(30000)) << "the program must end by itself";
    EXPECT_GE(sinceLookup.elapsed(), 10000) << "it waits ten seconds before arming the exit";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);

    const QString picture = bin.filePath("image/OHR.Lighthouse_1920x1080.jpg");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kPicture);

    EXPECT_EQ(catalog.scalar("select image || '|' || caption || '|' || explain from image"),
              pictureUrl() + "|灯塔 (© 摄影师)|灯塔的故事");
    EXPECT_EQ(catalog.scalar("pragma integrity_check"), "ok");

    const QString key = home.filePath(".config/daypaper/registry/HKEY_CURRENT_USER/Control Panel/Desktop/");
    QFile tile(key + "TileWallPaper");
    QFile wallpaper(key + "Wallpaper");
    ASSERT_TRUE(tile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(wallpaper.open(QIODevice::ReadOnly));
    EXPECT_EQ(tile.readAll(), "0");
    EXPECT_EQ(QString::fromUtf8(wallpaper.readAll()), picture);
}

TEST_F(HarvestEndToEnd, KnownPictureLeavesTheProgramOpen) {
    catalog.insert({pictureUrl(), "灯塔", "", "2026-12-14"});
    catalog.disconnect();
    serveTheDay();
    start();
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 3; }, 20000));
    EXPECT_FALSE(process.waitForFinished(12000)) << "no exit is armed for a known picture";
    EXPECT_EQ(server.requests().size(), 3u) << "the picture is not fetched again";
    EXPECT_FALSE(QFileInfo::exists(bin.filePath("image")));
}

TEST_F(HarvestEndToEnd, ExitDuringTheDownloadLeavesNoPartialPicture) {
    // The picture's body stops after a few bytes and never goes on.
    serveTheDay("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n\xFF\xD8\xFF the start");
    start();
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 4; }, 20000));
    ASSERT_TRUE(process.waitForFinished(30000)) << "the exit does not wait for the download";
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QDir(bin.filePath("image")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "0");
    EXPECT_EQ(catalog.scalar("pragma integrity_check"), "ok");
}
