// The wallpaper applied for real: each desktop's own settings store (dconf through
// gsettings, xfconfd), in the private D-Bus session tests/desktop/in-session.sh gives
// this program, reads the picture back after setWallpaper.
#include "harvest/Wallpaper.h"
#include "tests/desktop/DesktopSettings.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Guards.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using daypaper::harvest::setWallpaper;
using daypaper::test::gsetting;
using daypaper::test::setGsetting;
using daypaper::test::waitFor;
using daypaper::test::xfconfProperty;

namespace {

class DesktopBackEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "run through in-session.sh";
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xD8\xFF");
    }

    daypaper::test::EnvironmentGuard environment;
    QTemporaryDir folder;
    // A name that needs quoting in a GVariant and encoding in a URI.
    const QString picture = folder.filePath("今日 it's a \"picture\".jpg");
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(picture).toEncoded());
};

}  // namespace

TEST_F(DesktopBackEnd, GsettingsDesktopsShowThePicture) {
    struct Case {
        const char* desktop;
        const char* schema;
        std::vector<std::pair<const char*, QString>> keys;
    };
    const Case cases[] = {
        {"ubuntu:GNOME",
         "org.gnome.desktop.background",
         {{"picture-uri", uri}, {"picture-uri-dark", uri}, {"picture-options", "zoom"}}},
        {"X-Cinnamon",
         "org.cinnamon.desktop.background",
         {{"picture-uri", uri}, {"picture-options", "zoom"}}},
        {"MATE", "org.mate.background", {{"picture-filename", picture}, {"picture-options", "zoom"}}},
    };
    for (const Case& c : cases) {
        // Start from another look, so that the default cannot pass for the result.
        ASSERT_TRUE(setGsetting(c.schema, "picture-options", "centered")) << c.schema << " is not installed";
        environment.set("XDG_CURRENT_DESKTOP", c.desktop);
        setWallpaper(picture);
        for (const auto& [key, expected] : c.keys) {
            EXPECT_TRUE(waitFor([&] { return gsetting(c.schema, key) == expected; }))
                << c.schema << " " << key << ": " << gsetting(c.schema, key).toStdString();
        }
    }
}

TEST_F(DesktopBackEnd, XfceSetsTheLastImageOfEveryMonitorAndNothingElse) {
    const QString monitors[] = {"/backdrop/screen0/monitorVirtual1/workspace0/last-image",
                                "/backdrop/screen0/monitorHDMI-1/workspace0/last-image"};
    const QString style = "/backdrop/screen0/monitorVirtual1/workspace0/image-style";
    // As the desktop creates them when it first shows a background.
    for (const QString& property : monitors) {
        ASSERT_TRUE(xfconfProperty(property, {"-n", "-t", "string", "-s", "/usr/share/backgrounds/old.jpg"}));
    }
    ASSERT_TRUE(xfconfProperty(style, {"-n", "-t", "int", "-s", "5"}));

    environment.set("XDG_CURRENT_DESKTOP", "XFCE");
    setWallpaper(picture);
    for (const QString& property : monitors) {
        EXPECT_TRUE(waitFor([&] { return xfconfProperty(property) == picture; }))
            << property.toStdString() << ": " << xfconfProperty(property)->toStdString();
    }
    EXPECT_EQ(xfconfProperty(style), "5");
}
