// The program as the daily timer runs it, on a desktop: the new picture reaches the
// desktop's own settings, although the run ends right after the download.
#include "tests/desktop/DesktopSettings.h"
#include "tests/program/EndToEnd.h"
#include "tests/support/EventLoop.h"

#include <QUrl>

using daypaper::test::gsetting;
using daypaper::test::waitFor;
using daypaper::test::xfconfProperty;

namespace {

class BackgroundOnDesktop : public daypaper::test::EndToEnd {
protected:
    // A run of the program with --background on desktop; it must end with 0.
    void runOn(const char* desktop) {
        serveTheDay();
        QProcessEnvironment env = programEnvironment(home.path());
        env.insert("XDG_CURRENT_DESKTOP", desktop);
        // The session's settings folder, where its settings service stores and the
        // desktop's tools read back (and no wallpaper command there).
        env.insert("XDG_CONFIG_HOME", qEnvironmentVariable("XDG_CONFIG_HOME"));
        env.insert("DBUS_SESSION_BUS_ADDRESS", qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
        start(process, {"--background"}, env);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
};

}  // namespace

TEST_F(BackgroundOnDesktop, GnomeShowsThePictureByItsFileUri) {
    runOn("GNOME");
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(storedPicture()).toEncoded());
    EXPECT_TRUE(waitFor([&] { return gsetting("org.gnome.desktop.background", "picture-uri") == uri; }))
        << gsetting("org.gnome.desktop.background", "picture-uri").toStdString();
}

TEST_F(BackgroundOnDesktop, XfceShowsThePictureOnItsMonitor) {
    const QString property = "/backdrop/screen0/monitorVirtual1/workspace0/last-image";
    ASSERT_TRUE(xfconfProperty(property, {"-n", "-t", "string", "-s", "/usr/share/backgrounds/old.jpg"}));
    runOn("XFCE");
    EXPECT_TRUE(waitFor([&] { return xfconfProperty(property) == storedPicture(); }))
        << xfconfProperty(property)->toStdString();
}
