// Where a user's data lives: beside the program and in the current folder, or, for a
// system install, in the user's own data folder.
#include "platform/ConfigFolder.h"
#include "platform/DataPlaces.h"
#include "platform/ProgramFile.h"
#include "tests/support/Guards.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using daypaper::platform::isSystemInstall;

TEST(DataPlaces, AProgramUnderUsrIsASystemInstallOneInAFolderOfItsOwnIsNot) {
    QTemporaryDir folder;
    EXPECT_FALSE(isSystemInstall(folder.filePath("daypaper")));
    EXPECT_TRUE(isSystemInstall("/usr/lib/daypaper/daypaper"));
    EXPECT_TRUE(isSystemInstall("/usr/bin/daypaper"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("usr/lib/daypaper")));
    EXPECT_FALSE(isSystemInstall(folder.filePath("usr/lib/daypaper/daypaper")))
        << "only the system's own /usr";
    EXPECT_FALSE(isSystemInstall(daypaper::platform::programFilePath())) << "the build tree";
    EXPECT_EQ(daypaper::platform::catalogFile(), "image.db")
        << "the current folder's, outside a system install";
}

TEST(DataPlaces, TheUsersDataFolderFollowsXdgDataHome) {
    daypaper::test::EnvironmentGuard environment;
    environment.set("HOME", "/home/reader");
    environment.unset("XDG_DATA_HOME");
    EXPECT_EQ(daypaper::platform::userDataFolder(), "/home/reader/.local/share/daypaper");
    environment.set("XDG_DATA_HOME", "/data/reader");
    EXPECT_EQ(daypaper::platform::userDataFolder(), "/data/reader/daypaper");
}

TEST(DataPlaces, ARelativeXdgFolderIsIgnored) {
    daypaper::test::EnvironmentGuard environment;
    environment.set("HOME", "/home/reader");
    environment.set("XDG_DATA_HOME", "data");
    environment.set("XDG_CONFIG_HOME", "./config");
    EXPECT_EQ(daypaper::platform::userDataFolder(), "/home/reader/.local/share/daypaper");
    EXPECT_EQ(daypaper::platform::configFolder(), "/home/reader/.config/daypaper");
}
