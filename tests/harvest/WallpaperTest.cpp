// setWallpaper: the two values under "Control Panel\Desktop", and the desktop tools
// it starts (stand-in scripts on PATH that record their arguments).
#include "harvest/Wallpaper.h"
#include "platform/DesktopWallpaper.h"
#include "platform/Error.h"
#include "platform/ExitGuard.h"
#include "platform/Registry.h"
#include "tests/support/CiSkip.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/Guards.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/SyncCounter.h"
#include "tests/support/WallpaperValues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

using daypaper::Error;
using daypaper::harvest::setWallpaper;
using daypaper::platform::RegistryKey;

namespace {

class Wallpaper : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry values live below this folder, under daypaper/registry/HKEY_CURRENT_USER,
        // so a test starts with none stored. It must be set before anything asks for the hive's
        // path.
        environment.set("XDG_CONFIG_HOME", config.path().toUtf8());
        environment.unset("XDG_CURRENT_DESKTOP");
        // Neither a compositor nor a display to fall back on, unless a test says so.
        for (const char* name : {"SWAYSOCK", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.unset(name);
        // Only the desktops' own tools exist from the start. A test that needs feh or another
        // window manager's tool adds it itself, with writeTool or placeTool.
        for (const char* tool : {"gsettings", "xfconf-query", "pcmanfm-qt", "pcmanfm", "swaymsg"}) {
            writeTool(tool);
        }
        environment.prependPath(tools.path());
    }

    // A tool that logs one line per call: its name and its arguments, each in <>. It
    // uses no other program, so that it runs with PATH set to its folder alone. Xfce's
    // lists two monitors; gsettings keeps what it sets (unless NAME.forgets exists) and
    // prints it on get; a tool ends with 3 when NAME.fails exists.
    void writeTool(const char* name) {
        // The folder is written into the script's text, so a copy started from another folder
        // still logs, stores and looks for its markers here.
        const QByteArray folder = tools.path().toUtf8();
        QFile script(tools.filePath(QLatin1String(name)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // "gsettings set org.mate.background picture-options 'zoom'" stores its fourth argument in
        // gsettings.org.mate.background.picture-options, and the matching get prints it again.
        // printf and read -r keep the backslash of an escaped apostrophe, without which a
        // read-back would differ from what was set. The check for NAME.fails comes last, so a
        // failing call is logged too.
        script.write(
            "#!/bin/sh\n"
            "name=\"${0##*/}\"\n"
            "line=\"$name\"\n"
            "for a in \"$@\"; do line=\"$line <$a>\"; done\n"
            "echo \"$line\" >> \"" +
            folder +
            "/calls.log\"\n"
            "if [ \"$1 $2 $3\" = \"-c xfce4-desktop -l\" ]; then\n"
            "  echo /backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
            "  echo /backdrop/screen0/monitorHDMI-1/workspace0/image-style\n"
            "  echo /backdrop/screen0/monitoreDP-1/workspace0/last-image\n"
            "fi\n"
            "store=\"" +
            folder +
            "/$name.$2.$3\"\n"
            "if [ \"$1\" = set ] && [ ! -e \"" +
            folder +
            "/$name.forgets\" ]; then printf '%s\\n' \"$4\" > \"$store\"; fi\n"
            "if [ \"$1\" = get ]; then if [ -e \"$store\" ]; then IFS= read -r v < \"$store\"; "
            "printf '%s\\n' \"$v\"; else echo \"''\"; fi; fi\n"
            "if [ -e \"" +
            folder +
            "/$name.fails\" ]; then echo \"$name: Permission denied\" >&2; echo \"try again\" >&2; exit 3; "
            "fi\n");
        // Closed before any test starts it: the text must have left the buffer, and Linux refuses
        // to execute a file that is still open for writing.
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    // The stand-in tool name in folder: a copy of one writeTool made, which logs under
    // the name it is started by.
    void placeTool(const QTemporaryDir& folder, const QString& name) {
        // The copy keeps the executable permission. QFile::copy does not overwrite, so a name can
        // be placed only once in a folder.
        ASSERT_TRUE(QFile::copy(tools.filePath("pcmanfm"), folder.filePath(name))) << name.toStdString();
    }
    // A case's set-up that takes tool off PATH.
    std::function<void(daypaper::test::EnvironmentGuard&)> without(const char* tool) {
        // PATH is replaced rather than extended, as a real tool installed on the machine would be
        // found otherwise. The scripts still start, because their first line names /bin/sh in
        // full. The returned function keeps only the pointer to the name, so pass a string
        // literal.
        return [this, tool](daypaper::test::EnvironmentGuard& path) {
            QFile::remove(tools.filePath(QLatin1String(tool)));
            path.set("PATH", tools.path().toUtf8());
        };
    }
    void mark(const QString& marker) {
        // An empty file is enough, since the scripts test only whether it exists.
        QFile file(tools.filePath(marker));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The calls that change something (a read-back is not one).
    QStringList calls() {
        QFile log(tools.filePath("calls.log"));
        // The first call of a tool creates the log, so no file means that no tool ran.
        if (!log.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Only gsettings' read-backs are dropped. The call by which xfconf-query lists its
        // properties stays and must be among the expected calls.
        lines.removeIf([](const QString& line) { return line.startsWith("gsettings <get>"); });
        return lines;
    }

    QString value(const QString& name) { return daypaper::test::wallpaperValue(name); }

    daypaper::test::EnvironmentGuard environment;
    QTemporaryDir config;
    QTemporaryDir tools;
};

}  // namespace

TEST_F(Wallpaper, WritesBothValuesAndUntilesEvenForAMissingFile) {
    const QString hive = RegistryKey::currentUserHive();
    // An earlier "1" that the call has to replace, not merely a value it has to create. The open
    // makes no folders, so it relies on currentUserHive() for the key's.
    QFile tiled(hive + "/Control Panel/Desktop/TileWallPaper");
    ASSERT_TRUE(tiled.open(QIODevice::WriteOnly));
    tiled.write("1");
    tiled.close();
    const QString path = "/nowhere/图片 it's.jpg";
    setWallpaper(path);
    // The second call finds both values present and must leave the same result as the first.
    setWallpaper(path);
    EXPECT_EQ(value("TileWallPaper"), "0");
    EXPECT_EQ(value("Wallpaper"), path);
    // Exactly these two names: writing the values twice leaves no other visible file in the key.
    EXPECT_EQ(QDir(hive + "/Control Panel/Desktop").entryList(QDir::Files),
              (QStringList{"TileWallPaper", "Wallpaper"}));
}

TEST_F(Wallpaper, AHalfMadeHiveHealsAndAKeyThatCannotBeMadeSaysWhy) {
    // What a failed mkdir or a kill between the two levels leaves behind.
    const QString hive = config.path() + "/daypaper/registry/HKEY_CURRENT_USER";
    // Only the hive's folder exists, without Control Panel and Desktop below it. Its path is
    // spelled out because other tests rely on currentUserHive() to provide the key's folders,
    // which would complete the half-made state.
    ASSERT_TRUE(QDir().mkpath(hive));
    setWallpaper("/x.jpg");
    EXPECT_EQ(value("Wallpaper"), "/x.jpg") << "the key is made again";

    // A file where the key's folder should be: no mkdir can succeed, as root neither.
    ASSERT_TRUE(QDir(hive + "/Control Panel").removeRecursively());
    QFile inTheWay(hive + "/Control Panel");
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    daypaper::test::LogRecorder log;
    try {
        setWallpaper("/y.jpg");
        // Reached only when the call returns instead of throwing; without this line a missing
        // exception would go unnoticed.
        ADD_FAILURE() << "the key cannot be made";
    } catch (const Error& e) {
        // Only the start is compared, because the text after the colon is the reason for this
        // particular failure.
        EXPECT_TRUE(e.message().startsWith("Cannot make the key Control Panel\\Desktop: ")) << e.what();
    }
    // The failure is reported both ways: thrown to the caller and logged once, with the picture's
    // path.
    EXPECT_EQ(log.matching("wallpaper not set: /y.jpg: Cannot make the key").size(), 1)
        << log.lines().join(u'\n').toStdString();
}

TEST_F(Wallpaper, FailedWallpaperWriteKeepsTileWallPaperAndAppliesNothing) {
    // A desktop whose tool is present and would work, so that an empty call log shows the failed
    // write held it back.
    environment.set("XDG_CURRENT_DESKTOP", "GNOME");
    const QString key = RegistryKey::currentUserHive() + "/Control Panel/Desktop";
    // A folder cannot be opened or replaced as a file, not even by root, so this write fails
    // whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(key + "/Wallpaper"));  // a folder where the value should be
    daypaper::test::LogRecorder log;
    try {
        setWallpaper("/x.jpg");
        ADD_FAILURE() << "the value cannot be written";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Failed to set data for 'Wallpaper'");
    }
    EXPECT_EQ(log.lines(),
              QStringList{"daypaper.wallpaper warning: wallpaper not set: /x.jpg: Failed to set data "
                          "for 'Wallpaper'"});
    // TileWallPaper is written before Wallpaper and is not taken back when the second write fails.
    EXPECT_EQ(value("TileWallPaper"), "0");
    // The desktop's tools run within the call, which has ended: none ran.
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(Wallpaper, EachKnownDesktopGetsItsToolWithAnArgumentVector) {
    const QString path = "/home/u/image/it's a \"pic\".jpg";
    // The path as a file address inside a single-quoted settings string: each space becomes %20
    // and each double quote %22, while the apostrophe stays and gets a backslash. The doubled
    // backslash in this literal is a single one in the argument.
    const QString uri = "'file:///home/u/image/it\\'s%20a%20%22pic%22.jpg'";
    struct Case {
        const char* desktop;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"ubuntu:GNOME",
         {"gsettings <set> <org.gnome.desktop.background> <picture-uri> <" + uri + ">",
          "gsettings <set> <org.gnome.desktop.background> <picture-uri-dark> <" + uri + ">",
          "gsettings <set> <org.gnome.desktop.background> <picture-options> <'zoom'>"}},
        // Each name in order: the first daypaper knows is the desktop.
        {"Budgie:GNOME",
         {"gsettings <set> <org.gnome.desktop.background> <picture-uri> <" + uri + ">",
          "gsettings <set> <org.gnome.desktop.background> <picture-uri-dark> <" + uri + ">",
          "gsettings <set> <org.gnome.desktop.background> <picture-options> <'zoom'>"}},
        {"Unknown:X-Cinnamon:GNOME",
         {"gsettings <set> <org.cinnamon.desktop.background> <picture-uri> <" + uri + ">",
          "gsettings <set> <org.cinnamon.desktop.background> <picture-options> <'zoom'>"}},
        {"X-Cinnamon",
         {"gsettings <set> <org.cinnamon.desktop.background> <picture-uri> <" + uri + ">",
          "gsettings <set> <org.cinnamon.desktop.background> <picture-options> <'zoom'>"}},
        {"mate",
         {"gsettings <set> <org.mate.background> <picture-filename> <'/home/u/image/it\\'s a \"pic\".jpg'>",
          "gsettings <set> <org.mate.background> <picture-options> <'zoom'>"}},
        {"XFCE",
         {"xfconf-query <-c> <xfce4-desktop> <-l>",
          "xfconf-query <-c> <xfce4-desktop> <-p> </backdrop/screen0/monitorHDMI-1/workspace0/last-image> "
          "<-s> <" +
              path + ">",
          "xfconf-query <-c> <xfce4-desktop> <-p> </backdrop/screen0/monitoreDP-1/workspace0/last-image> "
          "<-s> <" +
              path + ">"}},
    };
    for (const Case& c : cases) {
        // The scripts only ever append, so the calls of the previous desktop would be counted
        // again.
        QFile::remove(tools.filePath("calls.log"));
        environment.set("XDG_CURRENT_DESKTOP", c.desktop);
        EXPECT_TRUE(setWallpaper(path)) << c.desktop << ": the tools have run when the call returns";
        QStringList got = calls();
        // Both lists are sorted, so the test fixes which calls are made but not their order.
        got.sort();
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(got, expected) << c.desktop;
    }
}

TEST_F(Wallpaper, TheUsersCommandTakesThePlaceOfTheDesktopsToolsWithThePictureLast) {
    writeTool("feh");
    // "two words" must arrive as one argument and "$HOME" unexpanded, which shows that no shell
    // splits or interprets the user's command.
    const daypaper::test::WallpaperCommandGuard command(
        {tools.filePath("feh"), "--bg-fill", "two words", "$HOME"});
    // GNOME would have gsettings called, so a log holding feh alone shows that the command
    // replaces the desktop's tool instead of joining it.
    environment.set("XDG_CURRENT_DESKTOP", "GNOME");
    const QString path = "/home/u/image/it's a picture.jpg";
    EXPECT_TRUE(setWallpaper(path)) << "the command has run when the call returns";
    EXPECT_EQ(calls(), QStringList{"feh <--bg-fill> <two words> <$HOME> <" + path + ">"});
    EXPECT_EQ(value("Wallpaper"), path);
}

TEST_F(Wallpaper, AToolThatCannotBeStartedIsLoggedAndTheValuesStay) {
    const daypaper::test::WallpaperCommandGuard command({tools.filePath("no-such-tool")});
    daypaper::test::LogRecorder log;
    // Unlike a value that cannot be written, a tool that cannot be started does not throw: by then
    // the values are stored and only the desktop lags behind.
    EXPECT_NO_THROW(setWallpaper("/x.jpg"));
    EXPECT_EQ(value("Wallpaper"), "/x.jpg");
    const QStringList warnings = log.matching("daypaper.wallpaper warning:");
    ASSERT_EQ(warnings.size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(tools.filePath("no-such-tool"))) << warnings[0].toStdString();
}

TEST_F(Wallpaper, UnknownDesktopRunsNoTool) {
    // Not a plain X11 session: no window manager's tool either.
    environment.unset("DISPLAY");
    // An empty name, and two that have no tool of their own here. Without DISPLAY there is no
    // fallback to the X11 setters either, so the call returns false without starting anything.
    for (const char* desktop : {"", "Hyprland", "i3"}) {
        environment.set("XDG_CURRENT_DESKTOP", desktop);
        QFile::remove(tools.filePath("calls.log"));
        EXPECT_FALSE(setWallpaper("/x.jpg")) << desktop;
        EXPECT_TRUE(calls().isEmpty()) << desktop;
    }
}

TEST_F(Wallpaper, TheDesktopCountsAsUpdatedOnlyWhenItsToolSucceeded) {
    writeTool("feh");
    const QString feh = tools.filePath("feh");
    const QString conf = config.path() + "/daypaper/daypaper.conf";
    struct Case {
        const char* what;
        const char* desktop;
        QStringList command;
        std::function<void(daypaper::test::EnvironmentGuard&)> prepare;
        // The expected return value follows from this field: true when it is empty, false
        // otherwise.
        QString warning;  // empty: the desktop shows the picture
    };
    const Case cases[] = {
        {"GNOME", "GNOME", {}, [](auto&) {}, {}},
        {"GNOME whose settings service is not reached",
         "GNOME",
         {},
         [&](auto&) { mark("gsettings.forgets"); },
         "org.gnome.desktop.background picture-uri was not stored"},
        // The tool's own reason comes with its status.
        {"MATE's tool fails",
         "MATE",
         {},
         [&](auto&) { mark("gsettings.fails"); },
         "gsettings ended with status 3: gsettings: Permission denied / try again"},
        // Plasma is asked over the session bus, which the tests' environment lacks.
        {"KDE without its shell",
         "KDE",
         {},
         [](auto&) {},
         "the Plasma shell (plasmashell) could not be asked"},
        // Their tools say success without a desktop to take the picture.
        {"LXQt without its desktop", "LXQt", {}, [](auto&) {}, "pcmanfm-qt's desktop is not running"},
        {"LXDE without its desktop", "LXDE", {}, [](auto&) {}, "pcmanfm's desktop is not running"},
        {"sway that is not there",
         "sway",
         {},
         [&](daypaper::test::EnvironmentGuard& session) {
             session.set("SWAYSOCK", tools.filePath("no-sway.sock").toUtf8());
         },
         "sway cannot be reached through SWAYSOCK"},
        {"Xfce without xfconf-query",
         "XFCE",
         {},
         without("xfconf-query"),
         "xfconf-query could not be started"},
        {"sway",
         "sway",
         {},
         [](auto&) {},
         "the desktop \"sway\" is not one daypaper can set; name a command that "
         "sets the wallpaper in [wallpaper] command= of " +
             conf},
        {"no desktop", "", {}, [](auto&) {}, "no desktop is named in XDG_CURRENT_DESKTOP; name a command"},
        {"the user's command", "sway", {feh, "--bg-fill"}, [](auto&) {}, {}},
        {"the user's command fails",
         "",
         {feh},
         [&](auto&) { mark("feh.fails"); },
         feh + " ended with status 3; check [wallpaper] command= in " + conf},
        {"the user's command is missing",
         "",
         {tools.filePath("no-such-tool")},
         [](auto&) {},
         tools.filePath("no-such-tool") + " could not be started: No such file or directory"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that what prepare sets, such as SWAYSOCK, does not reach the
        // next one: the later plain "sway" case expects a different warning.
        daypaper::test::EnvironmentGuard path;
        c.prepare(path);
        const daypaper::test::WallpaperCommandGuard command(c.command);
        environment.set("XDG_CURRENT_DESKTOP", c.desktop);
        daypaper::test::LogRecorder log;
        // A false result is no exception: the next check finds the values stored in the failing
        // cases as well.
        EXPECT_EQ(setWallpaper("/x.jpg"), c.warning.isEmpty()) << c.what;
        EXPECT_EQ(value("Wallpaper"), "/x.jpg") << "the values are written all the same: " << c.what;
        if (c.warning.isEmpty()) {
            EXPECT_EQ(log.lines(), QStringList{"daypaper.wallpaper info: wallpaper set: /x.jpg"}) << c.what;
        } else {
            // The test stops here if the count is wrong, since the next check reads the first
            // line.
            ASSERT_EQ(log.lines().size(), 1) << c.what;
            EXPECT_TRUE(log.lines()[0].startsWith(
                "daypaper.wallpaper warning: desktop not updated: /x.jpg: " + c.warning))
                << c.what << ": " << log.lines()[0].toStdString();
        }
        // Markers, and what gsettings stored, go before the next case.
        for (const QString& marker : QDir(tools.path()).entryList({"*.fails", "*.forgets", "gsettings.*"})) {
            QFile::remove(tools.filePath(marker));
        }
        // The Xfce case deletes this script to take it off PATH, so it is put back here.
        writeTool("xfconf-query");
        writeTool("pcmanfm");
    }
}

TEST_F(Wallpaper, PlainWindowManagersGetTheirOwnTools) {
    const QString path = "/home/u/image/a \"pic\".jpg";
    struct Case {
        const char* what;
        QMap<QByteArray, QByteArray> variables;
        QStringList installed;  // of the window managers' tools
        QStringList command;    // the user's
        QStringList expected;
    };
    writeTool("own-setter");
    const QString own = tools.filePath("own-setter");
    // The installed lists fix the order of preference: feh wins over all the others, xwallpaper
    // over hsetroot although named after it, and hsetroot over nitrogen. The second case also
    // shows that "i3", a name without a tool of its own, does not block the fallback when DISPLAY
    // is set.
    const Case cases[] = {
        {"a window manager with feh",
         {{"DISPLAY", ":5"}},
         {"feh", "xwallpaper", "hsetroot", "nitrogen"},
         {},
         {"feh <--bg-fill> <" + path + ">"}},
        {"without feh",
         {{"DISPLAY", ":5"}, {"XDG_CURRENT_DESKTOP", "i3"}},
         {"hsetroot", "xwallpaper"},
         {},
         {"xwallpaper <--zoom> <" + path + ">"}},
        {"hsetroot alone",
         {{"DISPLAY", ":5"}},
         {"hsetroot", "nitrogen"},
         {},
         {"hsetroot <-fill> <" + path + ">"}},
        {"nitrogen alone",
         {{"DISPLAY", ":5"}},
         {"nitrogen"},
         {},
         {"nitrogen <--set-zoom-fill> <--save> <" + path + ">"}},
        {"the user's command first", {{"DISPLAY", ":5"}}, {"feh"}, {own}, {"own-setter <" + path + ">"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        daypaper::test::EnvironmentGuard session;
        for (auto variable = c.variables.cbegin(); variable != c.variables.cend(); ++variable) {
            session.set(variable.key().constData(), variable.value());
        }
        // A fresh folder for each case, so a tool installed for one case cannot be chosen in the
        // next.
        QTemporaryDir installed;
        for (const QString& tool : c.installed) {
            // An ASSERT inside a helper leaves only that helper; this wrapper ends the test as
            // well, instead of going on with a tool missing.
            ASSERT_NO_FATAL_FAILURE(placeTool(installed, tool));
        }
        // Only these tools, and the shell the stand-ins are written in.
        session.set("PATH", (installed.path() + ":" + tools.path()).toUtf8());
        const daypaper::test::WallpaperCommandGuard command(c.command);
        QFile::remove(tools.filePath("calls.log"));
        daypaper::test::LogRecorder log;
        EXPECT_TRUE(setWallpaper(path)) << log.lines().join(u'\n').toStdString();
        // Exactly one call: once a tool has succeeded, no other is tried.
        EXPECT_EQ(calls(), c.expected);
        // The log says which window manager's tool was taken.
        const QString tool = c.expected.first().section(u' ', 0, 0);
        // The tool's name is the first word of the expected call, "feh" out of "feh <--bg-fill>
        // ...". With a user's command the fallback is never reached, so the line must be absent
        // although DISPLAY is set.
        const bool windowManager = c.variables.contains("DISPLAY") && c.command.isEmpty();
        EXPECT_EQ(log.matching("no desktop recognised, setting the wallpaper with " + tool).size(),
                  windowManager ? 1 : 0)
            << log.lines().join(u'\n').toStdString();
    }
}

TEST_F(Wallpaper, AWindowManagerWithoutAnyOfTheToolsIsToldWhatToInstallOrSet) {
    daypaper::test::EnvironmentGuard session;
    session.set("DISPLAY", ":5");
    // The folder holds only the five desktop tools from SetUp. Replacing PATH hides any setter
    // that is really installed on the machine.
    session.set("PATH", tools.path().toUtf8());
    daypaper::test::LogRecorder log;
    EXPECT_FALSE(setWallpaper("/x.jpg"));
    ASSERT_EQ(log.lines().size(), 1);
    // One single line has to name all four tools and the setting, so that the user can choose
    // between installing and configuring.
    for (const char* named : {"feh", "xwallpaper", "hsetroot", "nitrogen", "[wallpaper] command="}) {
        EXPECT_TRUE(log.lines()[0].contains(named)) << named << ": " << log.lines()[0].toStdString();
    }
    // A Wayland session without a compositor daypaper knows: no X11 tool is tried.
    session.set("WAYLAND_DISPLAY", "wayland-0");
    // DISPLAY is still set and feh can now be found, so nothing but WAYLAND_DISPLAY can keep the
    // tool from running.
    writeTool("feh");
    QFile::remove(tools.filePath("calls.log"));
    EXPECT_FALSE(setWallpaper("/x.jpg"));
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(Wallpaper, TheLockScreenGetsThePictureOnlyWhenAskedAndOnlyWhereItHasItsOwn) {
    // The tail of a logged call. The cases put the tool's name and " <" in front, which is why it
    // begins in the middle of the first argument. The space in the picture's name becomes %20.
    const QString writes =
        "--file> <kscreenlockerrc> <--group> <Greeter> <--group> <Wallpaper> <--group> "
        "<org.kde.image> <--group> <General> <--key> <Image> <file:///home/u/a%20b.jpg>";
    struct Case {
        const char* what;
        const char* desktop;
        bool asked;
        QStringList installed;
        bool fails;
        QStringList lockScreenCalls;
        QString warning;
    };
    // With both writers installed only kwriteconfig6 runs; kwriteconfig5 is taken when it is the
    // only one. A failing or missing writer gives one warning, and without being asked, or on
    // GNOME, none is started.
    const Case cases[] = {
        {"KDE, asked",
         "KDE",
         true,
         {"kwriteconfig6", "kwriteconfig5"},
         false,
         {"kwriteconfig6 <" + writes},
         {}},
        {"KDE 5, asked", "KDE", true, {"kwriteconfig5"}, false, {"kwriteconfig5 <" + writes}, {}},
        {"KDE, not asked", "KDE", false, {"kwriteconfig6"}, false, {}, {}},
        {"GNOME, asked: its lock screen shows the desktop's",
         "GNOME",
         true,
         {"kwriteconfig6"},
         false,
         {},
         {}},
        {"KDE, the writer fails",
         "KDE",
         true,
         {"kwriteconfig6"},
         true,
         {"kwriteconfig6 <" + writes},
         "lock screen not set: kwriteconfig6 ended with status 3"},
        {"KDE, no writer",
         "KDE",
         true,
         {},
         false,
         {},
         "lock screen not set: neither kwriteconfig6 nor kwriteconfig5 is installed"},
    };
    // The desktop itself takes the picture through a command of the user's, so that only
    // the lock screen is at stake; the lock screen follows the desktop all the same.
    daypaper::platform::setWallpaperCommand({"/bin/true"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        daypaper::test::EnvironmentGuard session;
        session.set("XDG_CURRENT_DESKTOP", c.desktop);
        QTemporaryDir installed;
        for (const QString& tool : c.installed) {
            ASSERT_NO_FATAL_FAILURE(placeTool(installed, tool));
            // The marker belongs in the tools folder, not beside the copy, since the copied script
            // still looks there.
            if (c.fails) mark(tool + ".fails");
        }
        session.set("PATH", (installed.path() + ":" + tools.path()).toUtf8());
        daypaper::platform::setLockScreenFollows(c.asked);
        QFile::remove(tools.filePath("calls.log"));
        daypaper::test::LogRecorder log;
        // The return value speaks for the desktop alone, so a lock screen that could not be set
        // still gives true.
        EXPECT_TRUE(setWallpaper("/home/u/a b.jpg")) << "the desktop shows the picture all the same";
        daypaper::platform::setLockScreenFollows(false);
        // Filtered by name, so that only the lock screen's writers are compared.
        EXPECT_EQ(calls().filter("kwriteconfig"), c.lockScreenCalls);
        const QStringList warnings = log.matching("warning");
        EXPECT_EQ(warnings.size(), c.warning.isEmpty() ? 0 : 1) << log.lines().join(u'\n').toStdString();
        if (!c.warning.isEmpty() && !warnings.isEmpty()) {
            EXPECT_TRUE(warnings[0].contains(c.warning)) << warnings[0].toStdString();
        }
        for (const QString& marker : QDir(tools.path()).entryList({"*.fails"}))
            QFile::remove(tools.filePath(marker));
    }
    daypaper::platform::setWallpaperCommand({});
}

// Budgie's window manager decodes the address once too often and shows another file (a
// black desktop) while GNOME's keys hold the picture: such a path is said, not set.
TEST_F(Wallpaper, BudgieIsNeverHandedAPathItWouldOpenAsAnotherFile) {
    environment.set("XDG_CURRENT_DESKTOP", "Budgie:GNOME");
    // One path for each character that matters: "#" has to be written as %23 in a file address and
    // "%" as %25, so decoding once more than needed changes the path.
    for (const char* path : {"/home/u/C#data/x.jpg", "/home/u/100%done/x.jpg"}) {
        SCOPED_TRACE(path);
        QFile::remove(tools.filePath("calls.log"));
        daypaper::test::LogRecorder log;
        EXPECT_FALSE(setWallpaper(path));
        // The refusal comes before any key is written, so the desktop's settings are not left
        // pointing to a picture it cannot show.
        EXPECT_TRUE(calls().isEmpty()) << calls().join(u'\n').toStdString();
        ASSERT_EQ(log.matching("warning").size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(log.matching("warning")[0].contains("Budgie cannot show a picture whose path holds"));
    }
    // The same desktop takes a path without these characters, so the refusal depends on the path
    // and not on Budgie itself.
    EXPECT_TRUE(setWallpaper("/home/u/plain/x.jpg"));
}

TEST_F(Wallpaper, ACommandThatStaysIsLeftRunningAndCountsAsDone) {
    // A setter such as swaybg holds the wallpaper for as long as it runs.
    const QString pidFile = tools.filePath("pid");
    QFile script(tools.filePath("stays"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The shell writes its own process number, and exec then turns that same process into sleep,
    // so the number in the file is that of the process that stays.
    script.write("#!/bin/sh\necho $$ > \"" + pidFile.toUtf8() + "\"\nexec sleep 60\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    const daypaper::test::WallpaperCommandGuard command({script.fileName()});
    // True although the command has not ended: staying alive counts as success, and the call does
    // not wait out the 60 seconds.
    EXPECT_TRUE(setWallpaper("/x.jpg"));
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const int stays = pid.readAll().trimmed().toInt();
    // Text that is not a number gives 0, and kill with 0 would reach the test's own process group,
    // so the test must stop here.
    ASSERT_GT(stays, 0);
    // Signal 0 delivers nothing and only tells whether the process exists.
    EXPECT_EQ(::kill(stays, 0), 0) << "still running after the call returned";
    ::kill(stays, SIGKILL);
}

TEST_F(Wallpaper, FullDiskKeepsTheOldValuesWhole) {
    daypaper::test::FullFileSystem disk;
    if (!disk.mounted())
        DAYPAPER_SKIP_OR_FAIL_ON_CI(
            "a small file system cannot be mounted here (it needs root and mount rights)");
    // Moves the hive onto the small disk. This has to come before currentUserHive() is asked for
    // the key below.
    environment.set("XDG_CONFIG_HOME", disk.path().toUtf8());
    const QString key = RegistryKey::currentUserHive() + "/Control Panel/Desktop/";
    // The old values are written while there is still room. Each file is closed at the end of its
    // round, so its data has left the buffer before the disk is filled.
    for (const auto& [name, old] : {std::pair{"TileWallPaper", "1"}, std::pair{"Wallpaper", "/old.jpg"}}) {
        QFile file(key + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    disk.fill();
    try {
        setWallpaper("/new.jpg");
        ADD_FAILURE() << "nothing can be written on a full disk";
    } catch (const Error& e) {
        // TileWallPaper is the first value written, so the error names it and Wallpaper is not
        // reached.
        EXPECT_EQ(e.message(), "Failed to set data for 'TileWallPaper'");
    }
    EXPECT_EQ(value("TileWallPaper"), "1");
    EXPECT_EQ(value("Wallpaper"), "/old.jpg");
    // Hidden files are listed too, as a temporary file whose name starts with a dot would not show
    // otherwise.
    EXPECT_EQ(QDir(key).entryList(QDir::Files | QDir::Hidden), (QStringList{"TileWallPaper", "Wallpaper"}))
        << "no temporary file stays";
}

TEST_F(Wallpaper, EachValueAndItsNameAreOnTheDiskWhenTheCallReturns) {
    const QString folder = RegistryKey::currentUserHive() + "/Control Panel/Desktop";
    // The list keeps growing while the process runs, so only the entries after this count belong
    // to the call below.
    const qsizetype before = daypaper::test::syncedPaths().size();
    setWallpaper("/x.jpg");
    const QStringList synced = daypaper::test::syncedPaths().mid(before);
    // Durable when the call returns: both values' data synced, and the folder, which
    // holds their names, synced after the last of it.
    const qsizetype lastFolderSync = synced.lastIndexOf(folder);
    ASSERT_GE(lastFolderSync, 0) << synced.join(u'\n').toStdString();
    const QStringList dataSynced =
        synced.mid(0, lastFolderSync)
            .filter(QRegularExpression("^" + QRegularExpression::escape(folder + "/")));
    // At least two, one for each value; further syncs before the folder's last one do no harm.
    EXPECT_GE(dataSynced.size(), 2) << synced.join(u'\n').toStdString();
    // (The desktop refuses here: what a later run must know is written after, elsewhere.)
    EXPECT_TRUE(synced.mid(lastFolderSync + 1).filter(folder).isEmpty())
        << "nothing written after the names were made durable";
    EXPECT_EQ(value("Wallpaper"), "/x.jpg");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"TileWallPaper", "Wallpaper"}));
}

// The exit held while one update is under way and another waits behind it: in a process
// of its own, as holding the exit is for good.
TEST_F(Wallpaper, AnExitHeldDuringQueuedUpdatesEndsOnceBothValuesAreWritten) {
    // In this style the child starts the test program afresh and runs this test up to the
    // statement below, instead of forking a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString started = tools.filePath("started");
    // The exit code tells what went wrong: 4 an update reported that it was not written, 5 the
    // slow tool never started, 6 the exit hangs, 7 the values are not those of the second update.
    // In the command, "sh" after the script fills $0 and the marker's path is $1; the picture's
    // path is appended after them and goes unused. Code 0 needs "/second.jpg", so holdExit() must
    // not return while the waiting update is still unwritten.
    EXPECT_EXIT(
        {
            // The first update's desktop tool stays a second, so that the exit comes
            // while it runs and the second update waits behind it.
            const daypaper::test::WallpaperCommandGuard slowTool(
                {"sh", "-c", "touch \"$1\"; sleep 1", "sh", started});
            const auto notWritten = [](const QString&) { std::_Exit(4); };
            daypaper::harvest::setWallpaperWithoutWaiting("/first.jpg", notWritten);
            daypaper::harvest::setWallpaperWithoutWaiting("/second.jpg", notWritten);
            for (int waited = 0; !QFile::exists(started); waited += 10) {
                // Counted in steps of 10 ms, so the child gives up after about ten seconds.
                if (waited > 10000) std::_Exit(5);
                QThread::msleep(10);
            }
            std::thread([] {
                // A watchdog on a thread of its own, since the main thread may be stuck in
                // holdExit(). Twenty seconds leave ample room for tools that sleep one second
                // each.
                std::this_thread::sleep_for(std::chrono::seconds(20));
                std::_Exit(6);  // the exit hangs
            }).detach();
            daypaper::platform::holdExit();
            std::_Exit(value("Wallpaper") == "/second.jpg" && value("TileWallPaper") == "0" ? 0 : 7);
        },
        ::testing::ExitedWithCode(0), "");
}
