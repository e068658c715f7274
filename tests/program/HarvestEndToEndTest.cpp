// The real program against the fake image service, as a user meets it: a new picture
// is stored beside the program, catalogued and made the wallpaper, and the program
// ends by itself; a known picture leaves it open.
#include "tests/program/EndToEnd.h"
#include "tests/support/EventLoop.h"
#include "tests/support/HttpReplies.h"
#include "tests/support/TlsFront.h"

#include <QDir>
#include <QElapsedTimer>

using daypaper::test::FakeHttpServer;
using daypaper::test::htmlReply;
using daypaper::test::TlsFront;
using daypaper::test::waitFor;
using HarvestEndToEnd = daypaper::test::EndToEnd;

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

    const QString picture = storedPicture();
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
    catalogueStored();
    servePages();
    start();
    // The run ends there, and a known picture's run arms no exit.
    ASSERT_TRUE(waitForLog("already catalogued: " + pictureUrl())) << logged.toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_EQ(server.requests().size(), 3u) << "the picture is not fetched again";
}

TEST_F(HarvestEndToEnd, TheExitWaitsForASlowDownloadThatOutlastsTheExitTimer) {
    // The picture arrives after the exit timer has closed the window (11 s after the
    // look-up); it is stored and catalogued all the same, and then the program ends.
    servePages();
    server.enqueue(
        {.bytes = FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, kPicture),
         .delayMs = 14000});
    start();
    ASSERT_TRUE(process.waitForFinished(45000)) << "the program ends once the download has";
    EXPECT_EQ(process.exitCode(), 0);
    QFile file(storedPicture());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the slow picture is stored";
    EXPECT_EQ(file.readAll(), kPicture);
    EXPECT_EQ(catalog.scalar("select image from image"), pictureUrl());
}

TEST_F(HarvestEndToEnd, AStalledDownloadEndsByTheClientsLimitsAndLeavesNoPartialPicture) {
    // The picture's body stops after a few bytes and never goes on.
    serveTheDay(QStringLiteral("OHR.Lighthouse_1920x1080.jpg"),
                "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n\xFF\xD8\xFF the start");
    // The client's low-speed limit, made shorter: the stall is what is tested, not its
    // length. It still outlasts the exit timer's 11 s, so the failure meets no window.
    QProcessEnvironment environment = programEnvironment(home.path());
    environment.insert(QStringLiteral("DAYPAPER_TEST_LOW_SPEED_SECONDS"), QStringLiteral("16"));
    start(process, {}, environment);
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 4; }, 20000));
    ASSERT_TRUE(process.waitForFinished(60000)) << "the client's low-speed limit ends the download";
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QDir(bin.filePath("image")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "0");
    EXPECT_EQ(catalog.scalar("pragma integrity_check"), "ok");
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("下载出错1 文件名："))
        << "what the box would say after the window has gone is logged";
}

TEST_F(HarvestEndToEnd, TheServiceAddressFromTheSettingsFileIsTheOneHarvested) {
    FakeHttpServer elsewhere;
    const QString address = elsewhere.url({});
    writeSettings("[service]\naddress=" + address.toUtf8() + "\n");
    elsewhere.enqueue({htmlReply("<i data-date=\"20261215\"></i>")});
    elsewhere.enqueue({htmlReply("")});
    elsewhere.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"},
                                                "{\"images\":[{\"url\":\"/th?id=known.jpg\"}]}")});
    catalog.insert({address + "/th?id=known.jpg", "known", "", "2026-12-14"});
    catalog.disconnect();
    start();
    ASSERT_TRUE(waitFor([&] { return elsewhere.requests().size() >= 3; }, 20000));
    EXPECT_TRUE(server.requests().empty()) << "the compiled-in address is not used";
    EXPECT_TRUE(elsewhere.requests()[0].startsWith("GET / HTTP/1.1\r\n"));
}

TEST_F(HarvestEndToEnd, AnHttpsServiceFromTheSettingsFileGivesTheDaysPicture) {
    TlsFront front(server.port(), QStringLiteral(DAYPAPER_E2E_HOST));
    const QString address = front.url({});
    writeSettings("[service]\naddress=" + address.toUtf8() + "\n");
    serveTheDay();
    // The test's own authority, for this run alone.
    QProcessEnvironment environment = programEnvironment(home.path());
    environment.insert("DAYPAPER_TEST_CERTIFICATE_AUTHORITIES", front.caFile());
    start(process, {}, environment);
    ASSERT_TRUE(process.waitForFinished(30000)) << "a new picture ends the program";
    QFile picture(storedPicture());
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), kPicture);
    EXPECT_EQ(catalog.scalar("select image from image"), address + "/th?id=OHR.Lighthouse_1920x1080.jpg");
    EXPECT_EQ(wallpaper(), picture.fileName());
}
