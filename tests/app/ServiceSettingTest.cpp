// The service's address from the settings file, or the compiled-in one.
#include "app/ServiceSetting.h"
#include "tests/support/Guards.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using daypaper::app::serviceBaseAddress;

namespace {

const QString kCompiledIn = QStringLiteral("http://cn.bing.com");

QStringList* warnings = nullptr;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (warnings && type == QtWarningMsg) *warnings << text;
}

class ServiceSetting : public ::testing::Test {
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

TEST_F(ServiceSetting, WithoutTheFileOrTheKeyTheCompiledInAddressIsUsed) {
    EXPECT_EQ(serviceBaseAddress(kCompiledIn), kCompiledIn);
    writeSettings("[wallpaper]\ncommand=feh --bg-fill\n");
    EXPECT_EQ(serviceBaseAddress(kCompiledIn), kCompiledIn);
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(config.filePath("daypaper/daypaper.conf.lock")));
}

TEST_F(ServiceSetting, AValidAddressIsUsedAndTheFileIsNotWritten) {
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

TEST_F(ServiceSetting, AnInvalidAddressIsIgnoredWithAWarning) {
    for (const char* address :
         {"ftp://host", "https://host/", "cn.bing.com", "https://", "http://user@host", "http://host?x=1"}) {
        logged.clear();
        writeSettings(QByteArray("[service]\naddress=") + address + "\n");
        EXPECT_EQ(serviceBaseAddress(kCompiledIn), kCompiledIn) << address;
        ASSERT_EQ(logged.size(), 1) << address;
        EXPECT_TRUE(logged[0].contains(QLatin1String(address))) << logged[0].toStdString();
    }
}
