// The real program, started as a user would start it, offscreen, in a folder of its own.
#include "tests/support/EventLoop.h"
#include "tests/support/TempCatalog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using daypaper::test::TempCatalog;
using daypaper::test::waitFor;

namespace {

// Whether another process holds the engine's read lock on the file. Asks the kernel
// without taking a lock, so it cannot get in the way of the program's own read.
bool readLockHeld(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
    if (fd < 0) return false;
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    query.l_start = 0x40000000 + 2;  // the engine's shared-lock byte range
    query.l_len = 510;
    const bool held = ::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

class Program : public ::testing::Test {
protected:
    void start(const QString& folder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral(DAYPAPER_PROGRAM), {});
        ASSERT_TRUE(process.waitForStarted());
    }
    void TearDown() override {
        process.kill();
        process.waitForFinished();
    }

    QTemporaryDir home;
    QProcess process;
};

}  // namespace

TEST_F(Program, InAnEmptyFolderItCreatesAnEmptyCatalogAndKeepsRunning) {
    QTemporaryDir folder;
    start(folder.path());
    const QString catalog = folder.filePath("image.db");
    ASSERT_TRUE(waitFor([&] { return QFile::exists(catalog); }));
    EXPECT_FALSE(process.waitForFinished(1000)) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_EQ(QFileInfo(catalog).size(), 0);
}

TEST_F(Program, AfterItsFirstListOthersCanReadTheCatalogButNotWriteIt) {
    TempCatalog catalog;
    catalog.insert({"http://h/a.jpg", "c", "e", "2026-12-01"});
    catalog.disconnect();
    start(catalog.folder());
    // Opening the connection takes the lock for a moment; the list keeps it. Wait
    // until it stays, without writing, which could make the program's read fail.
    int heldFor = 0;
    ASSERT_TRUE(waitFor([&] {
        heldFor = readLockHeld(catalog.path()) ? heldFor + 1 : 0;
        return heldFor >= 50;
    }));
    EXPECT_EQ(catalog.exec("PRAGMA user_version = 7"), SQLITE_BUSY);
    EXPECT_EQ(catalog.scalar("select caption from image"), "c");
    EXPECT_EQ(process.state(), QProcess::Running);
}
