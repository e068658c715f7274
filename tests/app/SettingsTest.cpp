// What daypaper.conf says: the service's address (or the compiled-in one) and the
// user's own wallpaper command.
#include "app/Settings.h"
#include "tests/support/Guards.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using daypaper::app::readSettings;

namespace {

const QString kCompiledIn = QStringLiteral("http://cn.bing.com");

QString serviceBaseAddress(const QString& compiledIn) { return readSettings(compiledIn).serviceBaseAddress; }
QStringList wallpaperCommand() { return readSettings(kCompiledIn).wallpaperCommand; }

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

    // One warning holding holds when it is given, else none, for the settings text.
    void expectWarning(const char* holds, const QByteArray& text) {
        if (holds) {
            ASSERT_EQ(logged.size(), 1) << text.toStdString();
            EXPECT_TRUE(logged[0].contains(holds)) << logged[0].toStdString();
        } else {
            EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
        }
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
         {"ftp://host", "https://host/", "cn.bing.com", "https://", "http://host?x=1"}) {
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
        {"[wallpaper]\ncommand=feh \\q\n", "daypaper.conf:2: "},
    };
    for (const Case& c : cases) {
        logged.clear();
        writeSettings(c.text);
        EXPECT_TRUE(wallpaperCommand().isEmpty()) << c.text.toStdString();
        ASSERT_EQ(logged.size(), 1) << c.text.toStdString();
        EXPECT_TRUE(logged[0].contains(c.warningHolds)) << logged[0].toStdString();
    }
}

TEST_F(SettingsFile, NotificationsAreShownUnlessTurnedOff) {
    struct Case {
        QByteArray text;
        bool shown;
        const char* warningHolds;
    };
    const Case cases[] = {
        {"", true, nullptr},
        {"[notifications]\nshow=false\n", false, nullptr},
        {"[notifications]\nshow = 0\n", false, nullptr},
        {"[notifications]\nshow=true\n", true, nullptr},
        {"[notifications]\nshow=no\n", true,
         "daypaper.conf:2: [notifications] show \"no\" is not true or false"},
        {"[wallpaper]\nshow=false\n", true, nullptr},
    };
    for (const Case& c : cases) {
        logged.clear();
        writeSettings(c.text);
        EXPECT_EQ(readSettings(kCompiledIn).notificationsShown, c.shown) << c.text.toStdString();
        expectWarning(c.warningHolds, c.text);
    }
}

TEST_F(SettingsFile, TheLockScreenFollowsOnlyWhenAsked) {
    const struct {
        QByteArray text;
        bool follows;
        const char* warningHolds;
    } cases[] = {
        {"", false, nullptr},
        {"[wallpaper]\nlock-screen=true\n", true, nullptr},
        {"[wallpaper]\nlock-screen=1\n", true, nullptr},
        {"[wallpaper]\nlock-screen=false\n", false, nullptr},
        {"[wallpaper]\nlock-screen=yes please\n", false,
         "daypaper.conf:2: [wallpaper] lock-screen \"yes please\" is not true or false; using false"},
        {"[notifications]\nlock-screen=true\n", false, nullptr},
    };
    for (const auto& c : cases) {
        logged.clear();
        writeSettings(c.text);
        EXPECT_EQ(readSettings(kCompiledIn).lockScreen, c.follows) << c.text.toStdString();
        expectWarning(c.warningHolds, c.text);
    }
}

TEST_F(SettingsFile, TheProxyIsAnAddressOrNoneAndItsPasswordIsNeverShown) {
    struct Case {
        QByteArray text;
        std::optional<QString> proxy;
        const char* warningHolds;
    };
    const Case cases[] = {
        {"[service]\n", std::nullopt, nullptr},
        {"[network]\nproxy=none\n", QString(), nullptr},
        {"[network]\nproxy=http://127.0.0.1:3128\n", "http://127.0.0.1:3128", nullptr},
        {"[network]\nproxy=socks5h://proxy.example:1080/\n", "socks5h://proxy.example:1080/", nullptr},
        {"[network]\nproxy=http://reader:s3cret@proxy.example:3128\n",
         "http://reader:s3cret@proxy.example:3128", nullptr},
        {"[network]\nproxy=ftp://reader:s3cret@proxy.example\n", std::nullopt,
         "daypaper.conf:2: [network] proxy \"ftp://***@proxy.example\" is neither"},
        {"[network]\nproxy=http://reader:s3 cret@\n", std::nullopt, "\"http://***@\" is neither"},
        {"[network]\nproxy=proxy.example:3128\n", std::nullopt, "using the environment's"},
        // Passwords that a pattern over the text would show in part or whole.
        {"[network]\nproxy=http://alice:s3/cret99@proxy.example:3128\n", std::nullopt,
         "\"http://***@proxy.example:3128\" is neither"},
        {"[network]\nproxy=http://alice:s3@cret@proxy.example:3128\n", std::nullopt,
         "\"http://***@proxy.example:3128\" is neither"},
        {"[network]\nproxy=http://alice:Secr\\et99s3@proxy.example:3128\n", std::nullopt,
         "daypaper.conf:2: [network] proxy cannot be read"},
    };
    for (const Case& c : cases) {
        logged.clear();
        writeSettings(c.text);
        EXPECT_EQ(readSettings(kCompiledIn).proxy, c.proxy) << c.text.toStdString();
        if (c.warningHolds) {
            ASSERT_EQ(logged.size(), 1) << c.text.toStdString();
            EXPECT_TRUE(logged[0].contains(c.warningHolds)) << logged[0].toStdString();
            EXPECT_FALSE(logged[0].contains("s3")) << logged[0].toStdString();
        } else {
            EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
        }
    }
}

TEST_F(SettingsFile, CatchUpDaysAndTheMarket) {
    struct Case {
        QByteArray text;
        int catchUp;
        QString market;
        const char* warningHolds;
    };
    const Case cases[] = {
        {"", 0, "", nullptr},
        {"[picture]\ncatch-up=7\n[service]\nmarket=en-US\n", 7, "en-US", nullptr},
        {"[picture]\ncatch-up=0\n[service]\nmarket=zh-Hans-CN\n", 0, "",
         "daypaper.conf:4: [service] market \"zh-Hans-CN\" is not a language and region"},
        {"[picture]\ncatch-up=14\n", 14, "", nullptr},
        {"[picture]\ncatch-up=15\n", 14, "",
         "daypaper.conf:2: [picture] catch-up 15: the archive reaches 14 days back; catching up 14"},
        {"[picture]\ncatch-up=many\n", 0, "",
         "daypaper.conf:2: [picture] catch-up \"many\" is not a number of days"},
        {"[picture]\ncatch-up=-1\n", 0, "", "catching up none"},
        {"[service]\nmarket=en_US&x=1\n", 0, "", "using the service's own edition"},
    };
    for (const Case& c : cases) {
        logged.clear();
        writeSettings(c.text);
        const daypaper::app::Settings settings = readSettings(kCompiledIn);
        EXPECT_EQ(settings.catchUpDays, c.catchUp) << c.text.toStdString();
        EXPECT_EQ(settings.market, c.market) << c.text.toStdString();
        expectWarning(c.warningHolds, c.text);
    }
}

TEST_F(SettingsFile, ThePictureSizeAndHowLongPicturesAreKept) {
    struct Case {
        QByteArray text;
        QString size;
        std::optional<int> keepDays;
        const char* warningHolds;
    };
    const Case cases[] = {
        {"", "archive", std::nullopt, nullptr},
        {"[picture]\nsize=uhd\nkeep-days=30\n", "UHD", 30, nullptr},
        {"[picture]\nsize=Screen\n", "screen", std::nullopt, nullptr},
        {"[picture]\nsize=2560x1440\n", "2560x1440", std::nullopt, nullptr},
        {"[picture]\nsize=archive\n", "archive", std::nullopt, nullptr},
        {"[picture]\nsize=huge\n", "archive", std::nullopt,
         "daypaper.conf:2: [picture] size \"huge\" is not"},
        {"[picture]\nsize=2560x1440;rm\n", "archive", std::nullopt, "using archive"},
        {"[picture]\nkeep-days=0\n", "archive", std::nullopt, "keep-days \"0\" is not a number of days"},
        {"[picture]\nkeep-days=a week\n", "archive", std::nullopt, "keeping every picture"},
    };
    for (const Case& c : cases) {
        logged.clear();
        writeSettings(c.text);
        const auto settings = readSettings(kCompiledIn);
        EXPECT_EQ(settings.pictureSize, c.size) << c.text.toStdString();
        EXPECT_EQ(settings.keepDays, c.keepDays) << c.text.toStdString();
        expectWarning(c.warningHolds, c.text);
    }
}

TEST_F(SettingsFile, AnAddressWithUserInformationIsRefusedWithoutShowingIt) {
    writeSettings("[service]\naddress=https://reader:s3cret@example.org\n");
    EXPECT_EQ(serviceBaseAddress(kCompiledIn), kCompiledIn);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains("user information is not allowed")) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].contains("https://***@example.org")) << logged[0].toStdString();
    EXPECT_FALSE(logged[0].contains("s3cret")) << logged[0].toStdString();
    EXPECT_FALSE(logged[0].contains("reader")) << logged[0].toStdString();
}

TEST_F(SettingsFile, TheFileIsReadOnceOneWayAndWhatCannotBeReadIsNamedByItsLine) {
    struct Case {
        const char* what;
        QByteArray text;
        QString address;
        QStringList command;
        QStringList expectedWarnings;  // exactly these, in order
    };
    const QString file = config.filePath("daypaper/daypaper.conf");
    const Case cases[] = {
        {"a byte-order mark and CRLF line ends",
         "\xEF\xBB\xBF[service]\r\naddress=https://x.example\r\n[wallpaper]\r\ncommand=feh --bg\r\n",
         "https://x.example",
         {"feh", "--bg"},
         {}},
        {"comments of both kinds and blank lines",
         "# mine\n; also mine\n\n[service]\n  address = https://x.example  \n",
         "https://x.example",
         {},
         {}},
        {"a line that is no setting",
         "[service]\naddress=https://x.example\nthis is junk\n[wallpaper]\ncommand=feh\n",
         "https://x.example",
         {"feh"},
         {file + ":3: not a section, a key or a comment: this is junk"}},
        {"a key before any section",
         "address=https://x.example\n[wallpaper]\ncommand=feh\n",
         kCompiledIn,
         {"feh"},
         {file + ":1: address is outside any section"}},
        {"an unclosed section",
         "[service\naddress=https://x.example\n",
         kCompiledIn,
         {},
         {file + ":1: not a section, a key or a comment: [service",
          file + ":2: address is outside any section"}},
        {"a binary file",
         QByteArray("\x7f"
                    "ELF\x02\x01\x00\x00[service]\n",
                    17),
         kCompiledIn,
         {},
         {file + ": not UTF-8 text (a byte of another encoding, or a zero byte, is in it): save it as UTF-8, "
                 "or remove the line that holds the byte; none of its settings are used"}},
        {"control characters in a bad line are shown, not sent",
         "[service]\n\x1b]0;owned\x07\n",
         kCompiledIn,
         {},
         {file + ":2: not a section, a key or a comment: \\x1b]0;owned\\x07"}},
    };
    for (const Case& c : cases) {
        logged.clear();
        writeSettings(c.text);
        const auto settings = readSettings(kCompiledIn);
        EXPECT_EQ(settings.serviceBaseAddress, c.address) << c.what;
        EXPECT_EQ(settings.wallpaperCommand, c.command) << c.what;
        EXPECT_EQ(logged, c.expectedWarnings) << c.what;
    }
}

TEST_F(SettingsFile, NoWarningShowsUserInformationWhateverLineItStandsOn) {
    const struct {
        const char* what;
        QByteArray text;
        const char* warningHolds;
    } cases[] = {
        {"a proxy line without its =", "[network]\nproxy http://alice:S3cr3tPw@proxy.example:3128\n",
         "not a section, a key or a comment: proxy http://***@proxy.example:3128"},
        {"without a scheme", "[network]\nproxy alice:S3cr3tPw@proxy.example:3128\n",
         "***@proxy.example:3128"},
        {"a password with a blank", "[network]\nproxy http://alice:S3cr3t Pw@proxy.example\n",
         "http://***@proxy.example"},
        {"a key before any section", "http://alice:S3cr3tPw@proxy.example=1\n", "is outside any section"},
        {"a value that cannot be read", "[wallpaper]\ncommand=fetch http://alice:S3cr3tPw@x.example/\\q\n",
         "cannot be read"},
        {"a value that cannot be split", "[wallpaper]\ncommand=fetch 'http://alice:S3cr3tPw@x.example/\n",
         "cannot be split into words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logged.clear();
        writeSettings(c.text);
        readSettings(kCompiledIn);
        ASSERT_EQ(logged.size(), 1) << logged.join(u'\n').toStdString();
        EXPECT_TRUE(logged[0].contains(c.warningHolds)) << logged[0].toStdString();
        EXPECT_FALSE(logged[0].contains("S3cr3t")) << logged[0].toStdString();
        EXPECT_FALSE(logged[0].contains("Pw@")) << logged[0].toStdString();
    }
}

TEST_F(SettingsFile, AWarningNamesTheFileAsItIsNamedWhateverItsFolderHolds) {
    QTemporaryDir odd(QDir::tempPath() + "/a%2b-XXXXXX");
    ASSERT_TRUE(odd.isValid());
    environment.set("XDG_CONFIG_HOME", odd.path().toUtf8());
    QDir().mkpath(odd.filePath("daypaper"));
    QFile file(odd.filePath("daypaper/daypaper.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[picture]\ncatch-up=%2 days\n");
    file.close();
    readSettings(kCompiledIn);
    EXPECT_EQ(logged, QStringList{file.fileName() +
                                  ":2: [picture] catch-up \"%2 days\" is not a number of days from 0 to 14; "
                                  "catching up none"});
}
