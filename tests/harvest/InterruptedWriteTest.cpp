// Whole-file writes cut short at the worst moment, between the finished temporary file
// and its rename: the next write removes what a killed one left, and never the
// temporary file of a write still under way.
#include "platform/WholeFile.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using daypaper::platform::writeWholeFile;
using daypaper::test::waitFor;

namespace {

QStringList filesIn(const QTemporaryDir& folder) {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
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
    writer.start(QStringLiteral(DAYPAPER_INTERRUPTED_WRITER), {folder.filePath("Wallpaper"), "stop"});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return filesIn(folder).size() == 1; })) << "the writer reached its rename";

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
