// The real program when the catalog is held by someone else: a second instance of
// the program, or another process's write lock. Each ends as designed, with nothing
// half written.
#include "tests/program/EndToEnd.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestToday.h"

#include <QDir>
#include <QFileInfo>

#include <future>

using daypaper::test::catalogReadLockHeld;
using daypaper::test::waitFor;

namespace {

class CatalogHeldElsewhere : public daypaper::test::EndToEnd {
protected:
    // Opens a window of the program on a known picture: it stays open, having only
    // read, and its reads keep the catalog held. The next day's picture is served.
    void openAWindowHoldingTheCatalog() {
        catalogueStored();
        servePages();
        start();
        ASSERT_TRUE(waitFor(
            [&] { return server.requests().size() >= 3 && catalogReadLockHeld(catalog.path()); }, 20000));
        serveTheDay(harbour);
    }

    // Takes the catalog's write lock in another process until locker's input is closed,
    // as a window of daypaper keeps it once it has written (an edit, or a row added).
    void lockForWriting(QProcess& locker) {
        locker.setWorkingDirectory(catalog.folder());
        locker.start(QStringLiteral("sqlite3"), {QStringLiteral("image.db")});
        ASSERT_TRUE(locker.waitForStarted());
        locker.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
        ASSERT_TRUE(waitFor([&] { return locker.readAllStandardOutput().contains("locked"); }));
    }

    const QString harbour = QStringLiteral("OHR.Harbour_1920x1080.jpg");
};

}  // namespace

TEST_F(CatalogHeldElsewhere, SecondInstanceStoresThePictureButCannotCatalogueIt) {
    openAWindowHoldingTheCatalog();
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
    ASSERT_NO_FATAL_FAILURE(lockForWriting(locker));

    servePages();
    start();
    // The look-up fails, so the window's run ends there: no download and no exit.
    ASSERT_TRUE(waitForLog("the catalog is in use by another daypaper: " + pictureUrl()))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains("look-up failed")) << logged.toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_FALSE(QFileInfo::exists(bin.filePath("image")));

    locker.closeWriteChannel();
    ASSERT_TRUE(locker.waitForFinished());
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "0");
    EXPECT_EQ(catalog.scalar("pragma integrity_check"), "ok");
}

TEST_F(CatalogHeldElsewhere, ATimerRunSaysTheCatalogIsInUseAndItsRetryCataloguesWithoutFetching) {
    openAWindowHoldingTheCatalog();
    QProcess timer;
    start(timer, {"--background"});
    ASSERT_TRUE(timer.waitForFinished(40000));
    const QString err = QString::fromUtf8(timer.readAllStandardError());
    EXPECT_EQ(timer.exitCode(), 1) << "the timer tries again later";
    EXPECT_TRUE(err.contains("the catalog is in use by another daypaper: " + pictureUrl(harbour)))
        << err.toStdString();
    EXPECT_FALSE(err.contains("download failed")) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(storedPicture(harbour)));

    // The window is closed; the retry finds the picture stored whole and catalogues it.
    process.kill();
    process.waitForFinished();
    const std::size_t before = server.requests().size();
    servePages(harbour);
    QProcess retry;
    start(retry, {"--background"});
    ASSERT_TRUE(retry.waitForFinished(40000));
    EXPECT_EQ(retry.exitCode(), 0) << retry.readAllStandardError().toStdString();
    EXPECT_EQ(server.requests().size(), before + 3) << "the pages only: the picture is not fetched again";
    EXPECT_EQ(catalog.scalar(
                  QStringLiteral("select count(*) from image where image = '%1'").arg(pictureUrl(harbour))),
              "1");
}

TEST_F(CatalogHeldElsewhere, ATimerRunStoresAndSetsThePictureWhileTheCatalogIsLockedForWriting) {
    QProcess locker;
    ASSERT_NO_FATAL_FAILURE(lockForWriting(locker));

    serveTheDay();
    QProcess timer;
    start(timer, {"--background"});
    ASSERT_TRUE(timer.waitForFinished(40000));
    const QString err = QString::fromUtf8(timer.readAllStandardError());
    EXPECT_EQ(timer.exitCode(), 1) << "the timer tries again later";
    EXPECT_TRUE(err.contains("the catalog is in use by another daypaper: " + pictureUrl()))
        << err.toStdString();
    EXPECT_FALSE(err.contains("look-up failed")) << err.toStdString();
    QFile picture(storedPicture());
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << err.toStdString();
    EXPECT_EQ(picture.readAll(), kPicture);
    EXPECT_EQ(wallpaper(), storedPicture());

    locker.closeWriteChannel();
    ASSERT_TRUE(locker.waitForFinished());
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "0");
    EXPECT_EQ(catalog.scalar("pragma integrity_check"), "ok");
}

TEST_F(CatalogHeldElsewhere, TwoWindowsAtOnceBothStoreAndSetThePictureAndSayTheCatalogIsInUse) {
    // Both look the new picture up (each then holds the catalog for reading) before
    // either can save it: the first one's picture is held until the second has looked.
    const QByteArray picture =
        FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, kPicture);
    std::promise<void> secondLookedUp;
    servePages();
    server.enqueue({picture, false, 0, {}, 0, 0, secondLookedUp.get_future().share()});
    servePages();
    server.enqueue({picture});
    QProcess second;
    start();
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 4; }, 20000))
        << "the first asks for its picture";
    start(second);
    QString secondLogged;
    ASSERT_TRUE(waitFor(
        [&] {
            secondLogged += QString::fromUtf8(second.readAllStandardError());
            return secondLogged.contains(
                "new picture of " + daypaper::test::testToday().toString(Qt::ISODate) + ": " + pictureUrl());
        },
        20000))
        << secondLogged.toStdString();
    secondLookedUp.set_value();
    const QString inUse = "the catalog is in use by another daypaper: " + pictureUrl();
    ASSERT_TRUE(waitFor(
        [&] {
            logged += QString::fromUtf8(process.readAllStandardError());
            secondLogged += QString::fromUtf8(second.readAllStandardError());
            return logged.contains(inUse) && secondLogged.contains(inUse);
        },
        40000))
        << logged.toStdString() << secondLogged.toStdString();
    EXPECT_FALSE((logged + secondLogged).contains("download failed"))
        << "a held catalog is no failed download";
    second.kill();
    second.waitForFinished();
    process.kill();
    process.waitForFinished();
    QFile stored(storedPicture());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), kPicture);
    EXPECT_EQ(wallpaper(), storedPicture());
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "0") << "the next start records it";
}
