// The wallpaper handed to the desktops' real tools, started headless (sway with its
// background process; the pcmanfm-qt and pcmanfm desktops and feh on a virtual X
// display), and judged by what the desktop then holds. The pictures lie in a folder
// whose name holds what a shell or sway could take for syntax.
#include "platform/DesktopTools.h"
#include "platform/DesktopWallpaper.h"
#include "platform/RunningProcesses.h"
#include "tests/support/CiSkip.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Guards.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>

using daypaper::platform::applyDesktopWallpaper;
using daypaper::test::waitFor;

namespace {

// Every character the issue of paths handed to tools is about, and a sway variable.
const QString kAwkwardFolder =
    QString::fromUtf8("a b'c\"d$(touch${IFS}pwned)`touch${IFS}pwned2`;e\\*f(g)ü$mod,h");

bool installed(const char* program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// A program the test runs for as long as it lasts.
class Background {
public:
    // Kills and then waits, so that the process is gone before members declared earlier, such as
    // the temporary folders it works in, are destroyed.
    ~Background() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Returns without waiting for the program to come up; callers wait for a sign of their own.
    // The default environment is evaluated at each call, so variables set just before a start
    // reach the program. The null device as input keeps a program from waiting for someone to
    // type.
    QProcess& start(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                    const QString& folder = {}) {
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(folder);
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.start(program, arguments);
        return process_;
    }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

// The base of the desktop fixtures: one picture in the awkward folder, a temporary HOME, and
// helpers that start a display and a desktop. XDG_CONFIG_HOME and XDG_RUNTIME_DIR are not
// redirected here, so files below them belong to the session the tests run in.
class DesktopTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "run through in-session.sh";
        ASSERT_TRUE(QDir(root.path()).mkpath(kAwkwardFolder));
        folder = root.filePath(kAwkwardFolder);
        picture = folder + "/OHR.Day_1920x1080.jpg";
        // One flat colour, so that a screenshot can be recognised by a single pixel; GnomeShell's
        // checks compare with this same darkCyan.
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture, "JPEG"));
        environment.set("HOME", home.path().toUtf8());
        // Otherwise a tool could reach the compositor of the session the tests were started from.
        environment.unset("SWAYSOCK");
        environment.unset("WAYLAND_DISPLAY");
    }

    // A virtual X display, made the test's DISPLAY.
    void startDisplay() {
        if (!installed("Xvfb")) DAYPAPER_SKIP_OR_FAIL_ON_CI("Xvfb is not installed");
        // With -displayfd 1 the server picks a free display number itself and writes it to its
        // standard output once it is ready. Reading that line therefore both names the display and
        // ends the wait.
        QProcess& x =
            xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        ASSERT_TRUE(x.waitForReadyRead(20000)) << "Xvfb names its display";
        // Kept without the colon, since the name of pcmanfm's socket needs the bare number: "99\n"
        // gives display "99" and DISPLAY ":99".
        display = x.readLine().trimmed();
        environment.set("DISPLAY", (":" + display).toUtf8());
    }

    // pcmanfm-qt's desktop with profile, its settings first set as given.
    void startLxqtDesktop(const char* mode) {
        QSettings settings(lxqtSettings(), QSettings::IniFormat);
        settings.setValue("Desktop/Wallpaper", "/usr/share/backgrounds/old.png");
        settings.setValue("Desktop/WallpaperMode", mode);
        // QSettings may hold changes back in memory; they must be in the file before the desktop
        // starts and reads it.
        settings.sync();
        desktop.start("pcmanfm-qt", {"--desktop", "--profile=lxqt"});
        ASSERT_TRUE(waitFor([] { return busNameOwned("org.pcmanfm.PCManFM"); }, 20000))
            << "pcmanfm-qt's desktop takes its name on the session bus";
    }
    // The folder "lxqt" is the profile given to pcmanfm-qt at its start; the two must change
    // together.
    QString lxqtSettings() const {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + "/pcmanfm-qt/lxqt/settings.conf";
    }
    static bool busNameOwned(const QString& name) {
        QProcess ask;
        ask.start("gdbus", {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                            "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name});
        // gdbus prints "(true,)" or "(false,)". A call that fails or takes over five seconds
        // counts as not owned, so a caller that polls simply asks again.
        return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("true");
    }

    // Members are destroyed in reverse order: the desktop ends first, then the X display it draws
    // on, then the folders go, and the environment guard is last. Keep the processes below the
    // folders and the guard.
    daypaper::test::EnvironmentGuard environment;
    QTemporaryDir root;
    QTemporaryDir home;
    QString folder;
    QString picture;
    QString display;
    Background xvfb;
    Background desktop;
};

// sway, headless; as root it must run as another user, which then reads the pictures.
class Sway : public DesktopTools {
protected:
    void SetUp() override {
        DesktopTools::SetUp();
        if (!installed("sway") || !installed("swaybg") || !installed("swaymsg"))
            DAYPAPER_SKIP_OR_FAIL_ON_CI("sway, swaybg or swaymsg is not installed");
        QFile config(swayHome.filePath("config"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // The awkward folder's name holds "$mod". With the variable defined, sway would put "Mod4"
        // in its place if the path reached it unescaped, and the picture would not be found.
        config.write("set $mod Mod4\n");
        config.close();
        // Starts empty instead of from the system's environment, so sway sees just what is listed
        // here. The runtime folder of its own means that the socket found there later is this
        // sway's.
        QProcessEnvironment env;
        env.insert("PATH", qEnvironmentVariable("PATH"));
        env.insert("HOME", swayHome.path());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        // Headless outputs, no input devices and rendering in software let sway run on a machine
        // without a screen or a graphics card.
        env.insert("WLR_BACKENDS", "headless");
        env.insert("WLR_LIBINPUT_NO_DEVICES", "1");
        env.insert("WLR_RENDERER", "pixman");
        QString program = "sway";
        QStringList arguments{"-c", config.fileName()};
        if (::getuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            ASSERT_NE(nobody, nullptr);
            for (const QString& path : {swayHome.path(), runtime.path()}) {
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
            }
            // QTemporaryDir makes its folder for the owner alone, and another user needs the
            // execute right on each folder along the path. With root /tmp/x the loop opens
            // /tmp/x/<awkward name>, then /tmp/x, and stops at /tmp, which no longer starts with
            // the root's path.
            for (QString path = folder; path.startsWith(root.path()); path = QFileInfo(path).path()) {
                QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther | QFile::ExeOther);
            }
            QFile::setPermissions(picture, QFile::permissions(picture) | QFile::ReadOther);
            // setpriv replaces itself with sway after changing the user, so the process that
            // Background kills is sway itself and not a wrapper around it.
            arguments =
                QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", program} + arguments;
            program = "setpriv";
        }
        // The working folder matters to the test: a command run from the picture's name would
        // leave its file in swayHome, where the test looks.
        compositor.start(program, arguments, env, swayHome.path());
        QString socket;
        ASSERT_TRUE(waitFor(
            [&] {
                // QDir::System is needed because a socket is neither a regular file nor a folder
                // and would not be listed without it. The file alone does not end the wait:
                // socketPeerUser must also give a value for it.
                const QStringList found = QDir(runtime.path()).entryList({"sway-ipc.*.sock"}, QDir::System);
                socket = found.isEmpty() ? QString() : runtime.filePath(found.first());
                return !socket.isEmpty() && daypaper::platform::socketPeerUser(socket).has_value();
            },
            20000))
            << "sway listens on its socket";
        environment.set("SWAYSOCK", socket.toUtf8());
        environment.set("XDG_CURRENT_DESKTOP", "sway");
    }

    // The pictures sway's background processes show.
    QList<QByteArray> shown() {
        // Judged from the command lines of the running swaybg processes: the argument after "-i"
        // is the picture. The entries are raw bytes, so compare them with QFile::encodeName of a
        // path.
        QList<QByteArray> pictures;
        for (const auto& process : daypaper::platform::runningProcesses()) {
            if (daypaper::platform::programName(process) != "swaybg") continue;
            // The bound leaves out the last argument, so an "-i" without a value is not followed
            // past the end; an empty list gives no round at all.
            for (qsizetype i = 0; i + 1 < process.arguments.size(); ++i) {
                if (process.arguments[i] == "-i") pictures.append(process.arguments[i + 1]);
            }
        }
        return pictures;
    }

    QTemporaryDir swayHome;
    QTemporaryDir runtime;
    Background compositor;
};

}  // namespace

TEST_F(Sway, ShowsThePictureOfAnyFolderAndRunsNothingItsNameSpells) {
    EXPECT_EQ(applyDesktopWallpaper(picture), std::nullopt);
    EXPECT_TRUE(shown().contains(QFile::encodeName(picture))) << shown().join('\n').toStdString();
    // A shell expands ${IFS} to white space, so the folder's $(touch${IFS}pwned) would run as
    // "touch pwned" without the name holding a space there. The backquoted part would make pwned2
    // in the same way.
    for (const char* planted : {"pwned", "pwned2"}) {
        EXPECT_FALSE(QFile::exists(swayHome.filePath(planted))) << planted;
    }

    // sway answers success for a file its background cannot show: that is no success.
    const QString missing = folder + "/missing.jpg";
    const auto failure = applyDesktopWallpaper(missing);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains("sway started no background showing the picture"))
        << failure->toStdString();

    // A line break no sway command can carry: said, never handed over.
    const auto broken = applyDesktopWallpaper(folder + "/two\nlines.jpg");
    ASSERT_TRUE(broken.has_value());
    EXPECT_TRUE(broken->startsWith("swaymsg cannot take a path holding the character U+000A"))
        << broken->toStdString();
}

TEST_F(DesktopTools, LxqtCountsOnlyWhatItsDesktopHolds) {
    if (!installed("pcmanfm-qt")) DAYPAPER_SKIP_OR_FAIL_ON_CI("pcmanfm-qt is not installed");
    ASSERT_NO_FATAL_FAILURE(startDisplay());
    environment.set("XDG_CURRENT_DESKTOP", "LXQt");

    // Before the desktop is up (a timer run at login): a failure, said at once.
    QElapsedTimer clock;
    clock.start();
    // startDisplay has run but no desktop has, so the failure is about the missing desktop and not
    // about a missing display.
    const auto early = applyDesktopWallpaper(picture);
    ASSERT_TRUE(early.has_value());
    EXPECT_TRUE(early->startsWith("pcmanfm-qt's desktop is not running")) << early->toStdString();
    EXPECT_LT(clock.elapsed(), 5000);

    ASSERT_NO_FATAL_FAILURE(startLxqtDesktop("stretch"));
    EXPECT_EQ(applyDesktopWallpaper(picture), std::nullopt);
    // Opened after the call, so that it reads the file as it is now.
    const QSettings settings(lxqtSettings(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("Desktop/Wallpaper").toString(), picture);
    EXPECT_EQ(settings.value("Desktop/WallpaperMode").toString(), "stretch") << "the user's mode stays";
    EXPECT_EQ(daypaper::platform::shownWallpaper(), picture);

    // A FIFO planted in place of its settings is refused, never waited on.
    ASSERT_TRUE(QFile::remove(lxqtSettings()));
    // Opening a FIFO to read blocks until something opens it to write. Nothing does here, so a
    // plain open of the settings would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(lxqtSettings()).constData(), 0600), 0);
    EXPECT_EQ(daypaper::platform::shownWallpaper(), std::nullopt);
}

TEST_F(DesktopTools, LxqtShowingAColourOnlyIsNoSuccess) {
    if (!installed("pcmanfm-qt")) DAYPAPER_SKIP_OR_FAIL_ON_CI("pcmanfm-qt is not installed");
    ASSERT_NO_FATAL_FAILURE(startDisplay());
    environment.set("XDG_CURRENT_DESKTOP", "LXQt");
    // The one difference from the test before is the stored mode: with "none" the desktop paints
    // its colour and no picture, so a stored path would say nothing about what is seen.
    ASSERT_NO_FATAL_FAILURE(startLxqtDesktop("none"));
    const auto failure = applyDesktopWallpaper(picture);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith("pcmanfm-qt's desktop shows a colour only")) << failure->toStdString();
}

TEST_F(DesktopTools, LxdeCountsOnlyWhatItsDesktopHolds) {
    if (!installed("pcmanfm")) DAYPAPER_SKIP_OR_FAIL_ON_CI("pcmanfm is not installed");
    ASSERT_NO_FATAL_FAILURE(startDisplay());
    environment.set("XDG_CURRENT_DESKTOP", "LXDE");

    const auto early = applyDesktopWallpaper(picture);
    ASSERT_TRUE(early.has_value());
    EXPECT_TRUE(early->startsWith("pcmanfm's desktop is not running")) << early->toStdString();

    desktop.start("pcmanfm", {"--desktop", "--profile", "LXDE"});
    // pcmanfm makes this socket once its desktop runs; for display "99" the name ends in
    // "pcmanfm-socket--99". Without the wait the next call could still meet the failure checked
    // above.
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/pcmanfm-socket--" + display;
    ASSERT_TRUE(waitFor([&] { return QFile::exists(socket); }, 20000)) << "pcmanfm's desktop is up";
    EXPECT_EQ(applyDesktopWallpaper(picture), std::nullopt);
    QFile items(qEnvironmentVariable("XDG_CONFIG_HOME") + "/pcmanfm/LXDE/desktop-items-0.conf");
    ASSERT_TRUE(items.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = items.readAll().split('\n');
    // The list is searched for a whole line, so the path must be stored byte for byte, with no
    // quoting or escaping added and nothing cut off.
    EXPECT_TRUE(lines.contains("wallpaper=" + QFile::encodeName(picture)));
    EXPECT_TRUE(lines.contains("wallpaper_mode=crop"));
    EXPECT_EQ(daypaper::platform::shownWallpaper(), picture);

    // A link to a device without end planted in place of its settings is refused, not
    // read until the memory runs out.
    items.close();
    ASSERT_TRUE(items.remove());
    ASSERT_TRUE(QFile::link("/dev/zero", items.fileName()));
    EXPECT_EQ(daypaper::platform::shownWallpaper(), std::nullopt);

    // The desktop is still running, so this refusal comes from the path and not from a desktop
    // that is down.
    const auto broken = applyDesktopWallpaper(folder + "/two\nlines.jpg");
    ASSERT_TRUE(broken.has_value());
    EXPECT_TRUE(broken->startsWith("pcmanfm cannot take a path holding the character U+000A"));
}

// KDE Plasma's real shell: the picture of a folder whose name Plasma's own tool would
// paste into its script as it is (a fragment, a query, an escape, a quote) is set on
// every desktop through the shell's script interface, read back, and still shown after
// the shell starts again.
class Plasma : public DesktopTools {
protected:
    void SetUp() override {
        DesktopTools::SetUp();
        if (!installed("plasmashell")) DAYPAPER_SKIP_OR_FAIL_ON_CI("plasmashell is not installed");
        // A second folder, as this name tries the syntax of URLs and scripts where the first tries
        // that of shells. The inherited picture is pointed at the copy, so the tests below use it
        // without further change.
        ASSERT_TRUE(QDir(root.path()).mkpath(kPlasmaFolder));
        picture = root.filePath(kPlasmaFolder) + "/OHR.Day_1920x1080.jpg";
        ASSERT_TRUE(QFile::copy(folder + "/OHR.Day_1920x1080.jpg", picture));
        ASSERT_NO_FATAL_FAILURE(startDisplay());
        environment.set("XDG_CURRENT_DESKTOP", "KDE");
        environment.set("KDE_FULL_SESSION", "true");
        environment.set("QT_QPA_PLATFORM", "xcb");  // the tests' own is offscreen, without screens
        // The services the shell has the bus start (its activity manager) draw on the
        // display too.
        QProcess update;
        // Services that the bus starts inherit the bus's environment, not the test's, and the bus
        // was running before this display existed. The argument is a GVariant dictionary in text
        // form, such as {'DISPLAY': ':99', 'HOME': '/tmp/x'}.
        update.start("gdbus",
                     {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                      "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.UpdateActivationEnvironment",
                      "{'DISPLAY': ':" + display + "', 'HOME': '" + home.path() + "'}"});
        ASSERT_TRUE(update.waitForFinished(10000) && update.exitCode() == 0)
            << update.readAllStandardError().toStdString();
    }
    void startShell() {
        desktop.start("plasmashell", {"--no-respawn"});
        // Asked a few times a second: each question starts a process.
        ASSERT_TRUE(waitFor(
            [] {
                QThread::msleep(100);
                return !desktopsHeld().isEmpty();
            },
            60000))
            << "the shell shows its desktops: "
            << desktop.process().readAllStandardError().right(3000).toStdString();
    }
    void stopShell() {
        // Asks the shell to end instead of killing it, which leaves it the chance to finish its
        // own work. The wait is needed as well: startShell uses the same QProcess again, and Qt
        // refuses to start one that is still running.
        desktop.process().terminate();
        ASSERT_TRUE(desktop.process().waitForFinished(20000));
    }
    // What the shell's desktops hold, asked with Plasma's own D-Bus tool; none before
    // the shell has loaded them.
    static QStringList desktopsHeld() {
        QProcess ask;
        ask.start("qdbus", {"org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                            "var all = desktops(); var held = [];"
                            "for (var i = 0; i < all.length; ++i) {"
                            " all[i].currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];"
                            " held.push(all[i].readConfig('Image')); }"
                            "print(JSON.stringify(held));"});
        if (!ask.waitForFinished(20000)) return {};
        QStringList held;
        // Output that is not JSON, such as an error text, parses to a null document, whose array
        // is empty. The caller then gets an empty list, just as when the tool could not run, and
        // startShell keeps waiting.
        for (const QJsonValue image : QJsonDocument::fromJson(ask.readAllStandardOutput()).array())
            held << image.toString();
        return held;
    }

    // Pasted into a URL unencoded, this name would end at "C", since "#" starts the fragment.
    // Decoded once too often, "100%25done" would turn into "100%done". The backslash and the quote
    // do the same for a script's string literal.
    inline static const QString kPlasmaFolder = QString::fromUtf8("C#data?x=1 100%25done\\it's ü");
};

TEST_F(Plasma, EveryDesktopShowsThePictureOfAnyFolderAndKeepsItAfterARestart) {
    // Not running: a failure within its bound that names the shell.
    QElapsedTimer clock;
    clock.start();
    const auto early = applyDesktopWallpaper(picture);
    ASSERT_TRUE(early.has_value());
    EXPECT_TRUE(early->contains("Plasma shell (plasmashell)")) << early->toStdString();
    EXPECT_LT(clock.elapsed(), 15000);

    ASSERT_NO_FATAL_FAILURE(startShell());
    EXPECT_EQ(applyDesktopWallpaper(picture), std::nullopt);
    const QStringList held = desktopsHeld();
    // Without this check an empty list would let the loop below pass without having compared
    // anything.
    ASSERT_FALSE(held.isEmpty());
    for (const QString& image : held) {
        // Plasma holds a URL, so it is decoded before the comparison: "C%23data" becomes "C#data"
        // again, and "100%2525done" becomes "100%25done".
        EXPECT_EQ(QUrl(image).toLocalFile(), picture) << image.toStdString();
    }
    EXPECT_EQ(daypaper::platform::shownWallpaper(), picture) << "Plasma can be asked";

    ASSERT_NO_FATAL_FAILURE(stopShell());
    // A new process has nothing in memory from the call above, so what it shows must come from its
    // stored configuration.
    ASSERT_NO_FATAL_FAILURE(startShell());
    EXPECT_EQ(daypaper::platform::shownWallpaper(), picture) << "stored as Plasma reads it at its start";
}

// GNOME Shell itself, headless on a virtual monitor, with a stand-in system bus: what it
// shows, light and dark, is judged from its own screenshot.
class GnomeShell : public DesktopTools {
protected:
    void SetUp() override {
        DesktopTools::SetUp();
        if (!installed("gnome-shell")) DAYPAPER_SKIP_OR_FAIL_ON_CI("gnome-shell is not installed");
        ASSERT_TRUE(QDir(root.path()).mkpath(kShellFolder));
        picture = root.filePath(kShellFolder) + "/OHR.Day_1920x1080.jpg";
        ASSERT_TRUE(QFile::copy(folder + "/OHR.Day_1920x1080.jpg", picture));
        QFile config(bus.filePath("system.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(
            "<busconfig><type>system</type><listen>unix:path=" + bus.filePath("socket").toUtf8() +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
            "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>");
        config.close();
        // With --nofork the daemon stays the direct child of the test, so Background can end it; a
        // forked one would outlive the fixture.
        systemBus.start("dbus-daemon", {"--config-file=" + config.fileName(), "--nofork"});
        ASSERT_TRUE(waitFor([&] { return QFile::exists(bus.filePath("socket")); }, 10000));
        // Set before the shell starts, because the shell takes its environment from the test at
        // that moment. The same holds for DISPLAY, which is removed so that no X display is
        // involved.
        environment.set("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + bus.filePath("socket")).toUtf8());
        environment.set("XDG_CURRENT_DESKTOP", "GNOME");
        environment.unset("DISPLAY");
        // The checks rest on the Eval and Screenshot methods, which GNOME Shell refuses to
        // ordinary callers unless its unsafe mode is on.
        desktop.start("gnome-shell", {"--headless", "--wayland", "--no-x11", "--virtual-monitor", "640x480",
                                      "--unsafe-mode"});
        // Eval answers with a success flag and a result, such as (true, '1'). A refused call
        // carries false and a shell that is not up yet gives no output, so both keep the wait
        // going.
        ASSERT_TRUE(waitFor([] { return shell("org.gnome.Shell.Eval", {"'1'"}).contains("true"); }, 60000))
            << "GNOME Shell answers: " << desktop.process().readAllStandardError().right(2000).toStdString();
        // GNOME Shell opens its overview at the start, which would cover the middle of the screen
        // that shownColour looks at.
        shell("org.gnome.Shell.Eval", {"'Main.overview.hide()'"});
    }
    static QByteArray shell(const QString& method, const QStringList& arguments,
                            const QString& path = "/org/gnome/Shell") {
        QProcess call;
        call.start("gdbus", QStringList{"call", "--session", "--dest", "org.gnome.Shell", "--object-path",
                                        path, "--method", method} +
                                arguments);
        // gdbus reports errors on its other output, so a failed call gives an empty array just as
        // a time-out does. Arguments are read as GVariant text, which is why strings passed to
        // Eval carry their own single quotes.
        return call.waitForFinished(20000) ? call.readAllStandardOutput() : QByteArray();
    }
    // The colour GNOME Shell shows in the middle of its screen: now, or once it is the
    // picture's, within a few seconds.
    QColor shownColour(bool waitForPicture = true) {
        const QString shot = root.filePath("shot.png");
        QColor colour;
        // The result of the wait is dropped on purpose: after a time-out the last colour seen is
        // returned, so the caller's check fails and its message can name a colour.
        waitFor(
            [&] {
                // Without this a failed screenshot would leave the previous picture to be read
                // again. With the file gone the image is null and the colour invalid; its parts
                // count as 0, a distance of 256 from darkCyan, so it is not taken for the picture.
                QFile::remove(shot);
                shell("org.gnome.Shell.Screenshot.Screenshot", {"false", "false", shot},
                      "/org/gnome/Shell/Screenshot");
                const QImage image(shot);
                colour = image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
                return !waitForPicture || near(colour, Qt::darkCyan);
            },
            10000);
        return colour;
    }
    static bool near(const QColor& a, const QColor& b) {
        // Adds up the differences of the three channels, which leaves room for JPEG loss and
        // scaling. Against darkCyan (0, 128, 128), the colour (3, 126, 131) is 3 + 2 + 3 = 8 away
        // and near; a sum of exactly 40 is not.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <
               40;
    }

    inline static const QString kShellFolder = QString::fromUtf8("C#data?x=1 100%25done it's ü");
    QTemporaryDir bus;
    Background systemBus;
};

TEST_F(GnomeShell, ShowsThePictureOfAnyFolderInLightAndDarkStyle) {
    const QColor before = shownColour(false);
    ASSERT_TRUE(before.isValid()) << "GNOME Shell takes a screenshot";
    // If the screen had this colour from the start, the checks after the call would prove nothing.
    EXPECT_FALSE(near(before, Qt::darkCyan)) << "GNOME's own background first";
    EXPECT_EQ(applyDesktopWallpaper(picture), std::nullopt);
    EXPECT_TRUE(near(shownColour(), Qt::darkCyan)) << "shown: " << shownColour().name().toStdString();
    // GNOME keeps a separate background for the dark style, so a picture set for the light one
    // alone would disappear with this switch.
    ASSERT_EQ(
        QProcess::execute("gsettings", {"set", "org.gnome.desktop.interface", "color-scheme", "prefer-dark"}),
        0);
    EXPECT_TRUE(near(shownColour(), Qt::darkCyan)) << "dark style: " << shownColour().name().toStdString();
    EXPECT_EQ(daypaper::platform::shownWallpaper(), picture);
}

TEST_F(DesktopTools, AWindowManagerGetsFehAndAnUnknownDesktopItsHint) {
    if (!installed("feh")) DAYPAPER_SKIP_OR_FAIL_ON_CI("feh is not installed");
    ASSERT_NO_FATAL_FAILURE(startDisplay());
    // feh writes this script into HOME when it sets a background, so its presence also tells
    // whether feh was run at all.
    const QString restore = home.filePath(".fehbg");

    // A desktop daypaper does not know paints its own background over the root window.
    environment.set("XDG_CURRENT_DESKTOP", "Deepin");
    const auto unknown = applyDesktopWallpaper(picture);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_TRUE(unknown->contains("the desktop \"Deepin\" is not one daypaper can set"))
        << unknown->toStdString();
    EXPECT_TRUE(unknown->contains("[wallpaper] command=")) << unknown->toStdString();
    EXPECT_FALSE(QFile::exists(restore)) << "feh was not run";

    // The empty name is a session that does not say which desktop it is; like i3, it gets feh.
    for (const char* desktopName : {"i3", ""}) {
        SCOPED_TRACE(desktopName);
        // Otherwise the script of the first round would satisfy the check of the second.
        QFile::remove(restore);
        environment.set("XDG_CURRENT_DESKTOP", desktopName);
        EXPECT_EQ(applyDesktopWallpaper(picture), std::nullopt);
        ASSERT_TRUE(QFile::exists(restore)) << "feh writes what it restores at login";
        // The login's shell runs that script: it must show the picture and nothing else.
        QProcess shell;
        // Names planted in the path would be created in the working folder, so the shell runs in
        // the folder that is searched below.
        shell.setWorkingDirectory(home.path());
        shell.start("sh", {restore});
        ASSERT_TRUE(shell.waitForFinished(20000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        for (const char* planted : {"pwned", "pwned2"}) {
            EXPECT_FALSE(QFile::exists(home.filePath(planted))) << planted;
        }
    }
}

TEST(DesktopToolWaits, EndWithTheRun) {
    using daypaper::platform::runTool;
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    QTemporaryDir folder;
    const QString started = folder.filePath("started");
    // A tool that hangs is cut where the run ends, well before its own time-out.
    {
        // The block ends this guard before the next one sets its own deadline. The run has 300 ms
        // left while sleep asks for 60 s, so a wait shorter than kToolTimeoutMs shows that the
        // deadline cut it.
        const daypaper::test::RunDeadlineGuard runEnds(steady_clock::now() + milliseconds(300));
        QElapsedTimer waited;
        waited.start();
        const auto run = runTool("sleep", {"60"});
        ASSERT_TRUE(run.failure.has_value());
        EXPECT_TRUE(run.failure->startsWith("sleep did not end within")) << run.failure->toStdString();
        EXPECT_LT(waited.elapsed(), daypaper::platform::kToolTimeoutMs);
    }
    // Once it has ended, no tool is started at all.
    const daypaper::test::RunDeadlineGuard ended(steady_clock::now() - milliseconds(1));
    // Both ways of starting a program are tried with a deadline already 1 ms in the past. touch
    // leaves a file if it runs, so the missing file confirms what the message says.
    for (const auto& failure :
         {runTool("touch", {started}).failure, daypaper::platform::startCommand("touch", {started}, 3000)}) {
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->endsWith("not started: the run's time is up")) << failure->toStdString();
    }
    EXPECT_FALSE(QFile::exists(started));
}
