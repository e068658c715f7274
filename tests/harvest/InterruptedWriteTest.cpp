// Whole-file writes cut short at the worst moment, between the finished temporary file
// and its rename: the next write removes what a killed one left, and never the
// temporary file of a write still under way.
#include "platform/WholeFile.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <csignal>

using daypaper::platform::writeWholeFile;
using daypaper::test::waitFor;

namespace {

QStringList filesIn(const QTemporaryDir& folder) {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Starts writer on the file name in folder ("stop" or "stop-new" mode) and waits until
// it has stopped at its rename, its whole temporary file the folder's only file.
void startStoppedAtTheRename(QProcess& writer, const QTemporaryDir& folder, const QString& name,
                             const QString& mode) {
    writer.start(QStringLiteral(DAYPAPER_INTERRUPTED_WRITER), {folder.filePath(name), mode});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return daypaper::test::stopped(writer); })) << "the writer reached its rename";
    ASSERT_EQ(filesIn(folder).size(), 1);
}

}  // namespace

TEST(InterruptedWrite, WhatAKilledWriteLeftIsGoneAfterTheNextWrite) {
    QTemporaryDir folder;
    QProcess writer;
    writer.start(QStringLiteral(DAYPAPER_INTERRUPTED_WRITER), {folder.filePath("Wallpaper"), "kill"});
    ASSERT_TRUE(writer.waitForFinished());
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(filesIn(folder).size(), 1) << "the killed write's whole temporary file";
    EXPECT_FALSE(QFile::exists(folder.filePath("Wallpaper")));

    writeWholeFile(folder.filePath("TileWallPaper"), "0");
    EXPECT_EQ(filesIn(folder), QStringList{"TileWallPaper"});
}

TEST(InterruptedWrite, AWriteStillUnderWayKeepsItsTemporaryFile) {
    QTemporaryDir folder;
    QProcess writer;
    ASSERT_NO_FATAL_FAILURE(startStoppedAtTheRename(writer, folder, "Wallpaper", "stop"));

    writeWholeFile(folder.filePath("TileWallPaper"), "0");
    EXPECT_EQ(filesIn(folder).size(), 2) << filesIn(folder).join(' ').toStdString();

    ::kill(pid_t(writer.processId()), SIGCONT);
    ASSERT_TRUE(writer.waitForFinished());
    EXPECT_EQ(writer.exitCode(), 0);
    EXPECT_EQ(filesIn(folder), (QStringList{"TileWallPaper", "Wallpaper"}));
    QFile written(folder.filePath("Wallpaper"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "written");
}

TEST(InterruptedWrite, ANewFileNeverReplacesOneMadeWhileItWasWritten) {
    // Two first starts copy the shipped catalog at once; the second one's copy must not
    // take the place of the catalog the first already uses.
    QTemporaryDir folder;
    QProcess writer;
    ASSERT_NO_FATAL_FAILURE(startStoppedAtTheRename(writer, folder, "image.db", "stop-new"));
    QFile inUse(folder.filePath("image.db"));
    ASSERT_TRUE(inUse.open(QIODevice::WriteOnly));
    inUse.write("the first start's rows");
    inUse.flush();

    ::kill(pid_t(writer.processId()), SIGCONT);
    ASSERT_TRUE(writer.waitForFinished());
    EXPECT_EQ(writer.exitCode(), 3) << "it says it did not write";
    EXPECT_EQ(filesIn(folder), QStringList{"image.db"}) << "and left no temporary file";
    QFile kept(folder.filePath("image.db"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the first start's rows");

    EXPECT_TRUE(daypaper::platform::writeNewWholeFile(folder.filePath("new.db"), "new"));
    EXPECT_FALSE(daypaper::platform::writeNewWholeFile(folder.filePath("new.db"), "newer"));
    QFile first(folder.filePath("new.db"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), "new");
}

TEST(InterruptedWrite, AnUnlockedTemporaryFileIsRemovedOnlyWhenSurelyALeftover) {
    // Where a file system cannot make unnamed files, a writer's temporary file has its
    // name a moment before its lock: only a dead writer's, or an old one, may go.
    QTemporaryDir folder;
    QProcess writer;
    writer.start(QStringLiteral(DAYPAPER_INTERRUPTED_WRITER), {folder.filePath("Wallpaper"), "kill"});
    ASSERT_TRUE(writer.waitForFinished());
    ASSERT_EQ(filesIn(folder).size(), 1);
    const QString killed = filesIn(folder).first();
    // This machine as the names give it, and a writer of it that is alive: this test.
    const QString machine = killed.section(".daypaper-", -1).section(u'.', 0, 0);
    const QString alive = QStringLiteral(".Wallpaper.daypaper-%1.%2.AbC122").arg(machine).arg(::getpid());
    const struct {
        QString name;
        int ageSeconds;
        bool removed;
    } cases[] = {
        {killed, 0, true},                                  // a dead writer of this machine
        {alive, 0, false},                                  // a live one, before its lock
        {alive + "x", 0, false},                            // not ours at all
        {".Wallpaper.daypaper-AbC123", 0, false},           // an earlier version's, new
        {".Wallpaper.daypaper-AbC124", 60 * 60, true},      // an earlier version's, old
        {".Wallpaper.daypaper-0.1.AbC125", 0, false},       // another machine's writer
        {".Wallpaper.daypaper-0.1.AbC126", 60 * 60, true},  // another machine's, old
        {".Wallpaper.daypaper-notes", 60 * 60, false},      // not ours at all
    };
    for (const auto& c : cases) {
        QFile file(folder.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                     QFileDevice::FileModificationTime));
    }
    writeWholeFile(folder.filePath("TileWallPaper"), "0");
    const QStringList left = filesIn(folder);
    for (const auto& c : cases) {
        EXPECT_EQ(left.contains(c.name), !c.removed) << c.name.toStdString();
    }
}
