// The real program when the catalog is held by someone else: a second instance of
// the program, or another process's write lock. Each ends as designed, with nothing
// half written.
#include "tests/program/EndToEnd.h"
#include "tests/support/EventLoop.h"

#include <QDir>

using daypaper::test::catalogReadLockHeld;
using daypaper::test::waitFor;
using CatalogHeldElsewhere = daypaper::test::EndToEnd;

TEST_F(CatalogHeldElsewhere, SecondInstanceStoresThePictureButCannotCatalogueIt) {
    catalog.insert({pictureUrl(), "灯塔", "", "2026-12-14"});
    catalog.disconnect();
    // The first instance finds its picture known and stays open, having only read.
    servePages();
    start();
    ASSERT_TRUE(
        waitFor([&] { return server.requests().size() >= 3 && catalogReadLockHeld(catalog.path()); }, 20000));

    const QString harbour = QStringLiteral("OHR.Harbour_1920x1080.jpg");
    serveTheDay(harbour);
    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(40000)) << "the second instance still ends by itself";
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(server.requests().size(), 7u) << "three pages each, and the second one's picture";
    QFile picture(storedPicture(harbour));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << "the picture is stored before the save fails";
    EXPECT_EQ(picture.readAll(), kPicture);
    EXPECT_EQ(catalog.scalar("select group_concat(image) from image"), pictureUrl()) << "no row is added";
    EXPECT_EQ(catalog.scalar("pragma integrity_check"), "ok");
    EXPECT_EQ(process.state(), QProcess::Running);
}

TEST_F(CatalogHeldElsewhere, CatalogLockedByAnotherProcessEndsTheRunBeforeTheDownload) {
    QProcess locker;
    locker.setWorkingDirectory(catalog.folder());
    locker.start(QStringLiteral("sqlite3"), {QStringLiteral("image.db")});
    ASSERT_TRUE(locker.waitForStarted());
    locker.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
    ASSERT_TRUE(waitFor([&] { return locker.readAllStandardOutput().contains("locked"); }));

    servePages();
    start();
    // The look-up fails, so the run ends there: no download and no exit.
    ASSERT_TRUE(waitForLog("catalog look-up failed: " + pictureUrl())) << logged.toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_FALSE(QFileInfo::exists(bin.filePath("image")));

    locker.closeWriteChannel();
    ASSERT_TRUE(locker.waitForFinished());
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "0");
    EXPECT_EQ(catalog.scalar("pragma integrity_check"), "ok");
}
