// The program run by the daily timer on Xfce: the desktop's wallpaper properties are
// set before the process ends, although the run ends right after the download.
#include "tests/desktop/DesktopSettings.h"
#include "tests/program/EndToEnd.h"
#include "tests/support/EventLoop.h"

using daypaper::test::waitFor;
using daypaper::test::xfconfProperty;
using BackgroundOnXfce = daypaper::test::EndToEnd;

TEST_F(BackgroundOnXfce, TheNewPictureReachesTheDesktop) {
    const QString property = "/backdrop/screen0/monitorVirtual1/workspace0/last-image";
    ASSERT_TRUE(xfconfProperty(property, {"-n", "-t", "string", "-s", "/usr/share/backgrounds/old.jpg"}));
    serveTheDay();
    QProcessEnvironment env = daypaper::test::programEnvironment(home.path());
    env.insert("XDG_CURRENT_DESKTOP", "XFCE");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(catalog.folder());
    process.start(program, {"--background"});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    const QString picture = bin.filePath("image/OHR.Lighthouse_1920x1080.jpg");
    EXPECT_TRUE(waitFor([&] { return xfconfProperty(property) == picture; }))
        << xfconfProperty(property)->toStdString();
}
