// What daypaper.conf says: the service's address (or the compiled-in one) and the
// user's own wallpaper command.
#include "app/Settings.h"
#include "tests/support/Guards.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using daypaper::app::serviceBaseAddress;
using daypaper::app::wallpaperCommand;

namespace {

const QString kCompiledIn = QStringLiteral("http://cn.bing.com");

QStringList* warnings = nullptr;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (warnings && type == QtWarningMsg) *warnings << text;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        environment.set("XDG_CONFIG_HOME", config.path().toUtf8());
        QDir().mkpath(config.filePath("daypaper"));
        warnings = &logged;
        previous = qInstallMessageHandler(collectWarnings);
    }
    void TearDown() override {
        qInstallMessageHandler(previous);
        warnings = nullptr;
    }

    void writeSettings(const QByteArray& text) {
        QFile file(config.filePath("daypaper/daypaper.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    daypaper::test::EnvironmentGuard environment;
    QTemporaryDir config;
    QStringList logged;
    QtMessageHandler previous = nullptr;
};

}  // namespace

TEST_F(SettingsFile, WithoutTheFileOrTheKeyTheCompiledInAddressIsUsed) {
    EXPECT_EQ(serviceBaseAddress(kCompiledIn), kCompiledIn);
    writeSettings("[wallpaper]\ncommand=feh --bg-fill\n");
    EXPECT_EQ(serviceBaseAddress(kCompiledIn), kCompiledIn);
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(config.filePath("daypaper/daypaper.conf.lock")));
}

TEST_F(SettingsFile, AValidAddressIsUsedAndTheFileIsNotWritten) {
    for (const char* address : {"https://www.bing.com", "http://127.0.0.1:8080", "https://host/base"}) {
        const QByteArray text = QByteArray("[service]\naddress=") + address + "\n";
        writeSettings(text);
        EXPECT_EQ(serviceBaseAddress(kCompiledIn), QString::fromLatin1(address));
        QFile file(config.filePath("daypaper/daypaper.conf"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), text);
    }
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(SettingsFile, AnInvalidAddressIsIgnoredWithAWarning) {
    for (const char* address :
         {"ftp://host", "https://host/", "cn.bing.com", "https://", "http://user@host", "http://host?x=1"}) {
        logged.clear();
        writeSettings(QByteArray("[service]\naddress=") + address + "\n");
        EXPECT_EQ(serviceBaseAddress(kCompiledIn), kCompiledIn) << address;
        ASSERT_EQ(logged.size(), 1) << address;
        EXPECT_TRUE(logged[0].contains(QLatin1String(address))) << logged[0].toStdString();
    }
}

TEST_F(SettingsFile, TheWallpaperCommandIsSplitIntoWordsWithoutAnySubstitution) {
    EXPECT_TRUE(wallpaperCommand().isEmpty()) << "no file";
    struct Case {
        QByteArray value;
        QStringList words;
    };
    const Case cases[] = {
        {"", {}},
        {"feh --bg-fill", {"feh", "--bg-fill"}},
        {"  swaybg   -m fill -i ", {"swaybg", "-m", "fill", "-i"}},
        // A backslash is written twice in the file, as in a desktop entry.
        {R"('/opt/my tools/set' --mode "two words" it\\'s "a \\"b\\"")",
         {"/opt/my tools/set", "--mode", "two words", "it's", "a \"b\""}},
        {"tool $HOME ~ * `id` $(id) a;b |", {"tool", "$HOME", "~", "*", "`id`", "$(id)", "a;b", "|"}},
    };
    for (const Case& c : cases) {
        writeSettings("[wallpaper]\ncommand=" + c.value + "\n");
        EXPECT_EQ(wallpaperCommand(), c.words) << c.value.toStdString();
    }
    EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
}

TEST_F(SettingsFile, AWallpaperCommandThatCannotBeReadIsIgnoredWithAWarning) {
    struct Case {
        QByteArray text;
        const char* warningHolds;
    };
    const Case cases[] = {
        {"[wallpaper]\ncommand=feh 'unclosed\n", "feh 'unclosed"},
        {"[wallpaper]\ncommand=feh \\q\n", "daypaper.conf"},
        {"; a comment of another syntax\n[wallpaper]\ncommand=feh\n", "daypaper.conf"},
    };
    for (const Case& c : cases) {
        logged.clear();
        writeSettings(c.text);
        EXPECT_TRUE(wallpaperCommand().isEmpty()) << c.text.toStdString();
        ASSERT_EQ(logged.size(), 1) << c.text.toStdString();
        EXPECT_TRUE(logged[0].contains(c.warningHolds)) << logged[0].toStdString();
    }
}
