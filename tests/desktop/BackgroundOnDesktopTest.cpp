// The program as the daily timer runs it, on a desktop: the new picture reaches the
// desktop's own settings, although the run ends right after the download.
#include "tests/desktop/DesktopSettings.h"
#include "tests/program/EndToEnd.h"
#include "tests/support/EventLoop.h"

#include <QProcess>
#include <QUrl>

using daypaper::test::gsetting;
using daypaper::test::setGsetting;
using daypaper::test::waitFor;
using daypaper::test::xfconfProperty;

namespace {

class BackgroundOnDesktop : public daypaper::test::EndToEnd {
protected:
    // A run of the program with --background on desktop; it must end with 0.
    void runOn(const char* desktop, int exitCode = 0, const QByteArray& settingsBackEnd = "dconf") {
        QProcessEnvironment env = programEnvironment(home.path());
        env.insert("GSETTINGS_BACKEND", settingsBackEnd);
        env.insert("XDG_CURRENT_DESKTOP", desktop);
        // The session's settings folder, where its settings service stores and the
        // desktop's tools read back (and no wallpaper command there).
        env.insert("XDG_CONFIG_HOME", qEnvironmentVariable("XDG_CONFIG_HOME"));
        env.insert("DBUS_SESSION_BUS_ADDRESS", qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
        start(process, {"--background"}, env);
        ASSERT_TRUE(process.waitForFinished(20000));
        logged = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), exitCode) << logged.toStdString();
    }

    // A first run whose picture GNOME did not take: its settings service keeps nothing
    // of what that run sets (a back end in the run's own memory), so the run fails.
    void runRefusedOnGnome() {
        // The desktop as new, whatever a test before this one in the session left.
        ASSERT_EQ(QProcess::execute("gsettings", {"reset", background, "picture-uri"}), 0);
        serveTheDay();
        runOn("GNOME", 1, "memory");
        ASSERT_TRUE(logged.contains("picture-uri was not stored")) << logged.toStdString();
        servePages();
    }

    const char* const background = "org.gnome.desktop.background";
    QString uri() const { return QString::fromLatin1(QUrl::fromLocalFile(storedPicture()).toEncoded()); }
};

}  // namespace

TEST_F(BackgroundOnDesktop, GnomeShowsThePictureByItsFileUri) {
    serveTheDay();
    runOn("GNOME");
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(storedPicture()).toEncoded());
    EXPECT_TRUE(waitFor([&] { return gsetting("org.gnome.desktop.background", "picture-uri") == uri; }))
        << gsetting("org.gnome.desktop.background", "picture-uri").toStdString();
}

TEST_F(BackgroundOnDesktop, XfceShowsThePictureOnItsMonitor) {
    const QString property = "/backdrop/screen0/monitorVirtual1/workspace0/last-image";
    ASSERT_TRUE(xfconfProperty(property, {"-n", "-t", "string", "-s", "/usr/share/backgrounds/old.jpg"}));
    serveTheDay();
    runOn("XFCE");
    EXPECT_TRUE(waitFor([&] { return xfconfProperty(property) == storedPicture(); }))
        << xfconfProperty(property)->toStdString();
}

TEST_F(BackgroundOnDesktop, TheNextRunShowsThePictureTheDesktopRefused) {
    ASSERT_NO_FATAL_FAILURE(runRefusedOnGnome());
    runOn("GNOME");
    EXPECT_TRUE(logged.contains("an earlier run could not show it")) << logged.toStdString();
    EXPECT_EQ(gsetting(background, "picture-uri"), uri());
}

TEST_F(BackgroundOnDesktop, APictureTheUserPutOnTheDesktopSinceIsLeftAlone) {
    ASSERT_NO_FATAL_FAILURE(runRefusedOnGnome());
    const QString mine = "file:///home/u/mine.jpg";
    ASSERT_TRUE(setGsetting(background, "picture-uri", mine.toUtf8().constData()));
    runOn("GNOME");
    EXPECT_TRUE(logged.contains("the wallpaper was changed since: /home/u/mine.jpg")) << logged.toStdString();
    EXPECT_EQ(gsetting(background, "picture-uri"), mine);
    // Forgotten: a later run does not try again.
    servePages();
    runOn("GNOME");
    EXPECT_FALSE(logged.contains("the wallpaper was changed since")) << logged.toStdString();
    EXPECT_EQ(gsetting(background, "picture-uri"), mine);
}
