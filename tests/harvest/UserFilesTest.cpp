// The one reader of files from places another program can write: only a regular file
// of bounded size, in a folder of the user's own, is read, and nothing it is given
// (a FIFO, a link to a device) blocks it or fills the memory. Its callers go on without
// a file that is not usable.
#include "harvest/UnshownPicture.h"
#include "platform/ConfigFolder.h"
#include "platform/Error.h"
#include "platform/UserFiles.h"
#include "tests/support/Guards.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

using daypaper::platform::Folder;
using daypaper::platform::readUserFile;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace

TEST(UserFiles, OnlyARegularFileOfBoundedSizeInAFolderOfTheUsersOwnIsRead) {
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkdir("own") && QDir(home.path()).mkdir("shared") &&
                QDir(home.path()).mkdir("private"));
    const QString own = home.filePath("own/");
    ASSERT_EQ(::chmod(QFile::encodeName(home.filePath("shared")).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(home.filePath("private")).constData(), 0700), 0);
    ASSERT_NO_FATAL_FAILURE(writeFile(own + "plain", "text"));
    ASSERT_NO_FATAL_FAILURE(writeFile(own + "large", QByteArray(1025, 'x')));
    ASSERT_NO_FATAL_FAILURE(writeFile(home.filePath("shared/plain"), "planted"));
    ASSERT_NO_FATAL_FAILURE(writeFile(home.filePath("private/plain"), "cached"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(own + "fifo").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", own + "zero"));
    ASSERT_TRUE(QFile::link(own + "plain", own + "link"));
    ASSERT_TRUE(QFile::link(own + "plain", home.filePath("private/link")));
    struct Case {
        const char* what;
        QString path;
        Folder folder;
        std::optional<QByteArray> read;  // nothing: raises
    };
    const Case cases[] = {
        {"a regular file", own + "plain", Folder::Own, "text"},
        {"no file", own + "missing", Folder::Own, QByteArray()},
        {"a link to a regular file of the user's", own + "link", Folder::Own, "text"},
        {"a FIFO, which would block", own + "fifo", Folder::Own, std::nullopt},
        {"a link to a device without end", own + "zero", Folder::Own, std::nullopt},
        {"a file over the limit", own + "large", Folder::Own, std::nullopt},
        {"a folder anyone may write to", home.filePath("shared/plain"), Folder::Own, std::nullopt},
        {"a private folder", home.filePath("private/plain"), Folder::Private, "cached"},
        {"a folder private to none", own + "plain", Folder::Private, std::nullopt},
        {"a link in a private folder", home.filePath("private/link"), Folder::Private, std::nullopt},
    };
    for (const Case& c : cases) {
        try {
            const std::optional<QByteArray> read = readUserFile(c.path, 1024, c.folder);
            ASSERT_TRUE(c.read.has_value()) << c.what << " was read";
            EXPECT_EQ(read.value_or(QByteArray()), *c.read) << c.what;
            EXPECT_EQ(read.has_value(), !c.read->isEmpty()) << c.what;
        } catch (const daypaper::Error& error) {
            EXPECT_FALSE(c.read.has_value()) << c.what << ": " << error.what();
            EXPECT_TRUE(error.message().contains(c.path)) << "names the file: " << error.what();
        }
    }
}

TEST(UserFiles, AMarkOfAnUnshownPictureThatIsNoFileIsSaidAndTheRunGoesOn) {
    QTemporaryDir state;
    daypaper::test::EnvironmentGuard environment;
    environment.set("XDG_STATE_HOME", state.path().toUtf8());
    const QString mark = daypaper::platform::stateFolder() + "/unshown-picture.json";
    ASSERT_TRUE(QDir().mkpath(daypaper::platform::stateFolder()));
    const std::function<void()> plant[] = {
        [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(mark).constData(), 0600), 0); },
        [&] { ASSERT_TRUE(QFile::link("/dev/zero", mark)); },
    };
    for (const auto& planted : plant) {
        QFile::remove(mark);
        ASSERT_NO_FATAL_FAILURE(planted());
        daypaper::test::LogRecorder log;
        EXPECT_EQ(daypaper::harvest::unshownPicture(), std::nullopt);
        EXPECT_EQ(log.matching("not usable").size(), 1) << log.lines().join('\n').toStdString();
    }
}
