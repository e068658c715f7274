// The daily timer and the start at login, switched from the Preferences dialog: what
// systemd's unit files (read by the real systemctl, no user manager running) and the
// autostart folder then hold. The package test enables the timer for every user while
// it runs: the two never run at once.
#include "app/PreferencesDialog.h"
#include "app/StartSwitches.h"
#include "platform/Error.h"
#include "tests/app/PreferencesFixture.h"
#include "tests/support/CiSkip.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <utility>

using daypaper::app::PreferencesDialog;

using StartSwitches = daypaper::test::PreferencesFixture;

namespace {

// The daily timer's units in folder, as an install puts them.
void writeUnits(const QString& folder) {
    for (const auto& [unit, text] :
         {std::pair{"daypaper.service", "[Service]\nType=oneshot\nExecStart=/bin/true\n"},
          std::pair{"daypaper.timer", "[Timer]\nOnCalendar=daily\n[Install]\nWantedBy=timers.target\n"}}) {
        QFile file(folder + "/" + unit);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) > 0) << unit;
    }
}

}  // namespace

TEST_F(StartSwitches, TheDailyTimerAndTheStartAtLoginSwitchWhatSystemdAndTheAutostartFolderHold) {
    if (QStandardPaths::findExecutable("systemctl").isEmpty())
        DAYPAPER_SKIP_OR_FAIL_ON_CI("systemctl is not installed");
    // Units where an install by hand puts them, as systemctl reads them; no user
    // manager runs here.
    const QString units = config.filePath("systemd/user");
    ASSERT_TRUE(QDir().mkpath(units));
    ASSERT_NO_FATAL_FAILURE(writeUnits(units));
    QTemporaryDir runtime;
    environment.set("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const auto state = [] {
        QProcess systemctl;
        systemctl.start("systemctl", {"--user", "is-enabled", "daypaper.timer"});
        systemctl.waitForFinished(10000);
        return QString::fromUtf8(systemctl.readAllStandardOutput()).trimmed();
    };
    ASSERT_EQ(state(), "disabled");
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        PreferencesDialog dialog(path, "https://cn.bing.com");
        EXPECT_EQ(field<QCheckBox>(dialog, "dailyTimer")->isChecked(), !on) << "it shows the real state";
        EXPECT_EQ(field<QCheckBox>(dialog, "startAtLogin")->isChecked(), !on);
        field<QCheckBox>(dialog, "dailyTimer")->setChecked(on);
        field<QCheckBox>(dialog, "startAtLogin")->setChecked(on);
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted)
            << field<QLabel>(dialog, "problem")->text().toStdString();
        EXPECT_EQ(state(), on ? "enabled" : "disabled");
        EXPECT_EQ(QFile::exists(config.filePath("autostart/daypaper.desktop")), on);
        EXPECT_EQ(daypaper::app::startsAtLogin(), on);
        if (on) {
            QProcess validate;
            validate.setProcessChannelMode(QProcess::MergedChannels);
            validate.start("desktop-file-validate", {config.filePath("autostart/daypaper.desktop")});
            ASSERT_TRUE(validate.waitForFinished(10000));
            EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
        }
    }
}

TEST(StartAtLoginEntry, GlibStartsTheProgramOfAnyFolderAndNoFolderNameWritesAKey) {
    QTemporaryDir root;
    // A folder name that quotes, expands and holds field codes.
    const QString folder = root.filePath("bin%f x \"q\" $HOME `id` back\\slash 'it' ü");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + "/daypaper";
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\npwd > \"$0.started-in\"\n");
    }
    ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    const QString catalogFolder = root.filePath("catalog %d");
    ASSERT_TRUE(QDir().mkpath(catalogFolder));
    const QString entry = root.filePath("daypaper.desktop");
    {
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(daypaper::app::autostartEntry(program, catalogFolder));
    }
    // GLib reads the entry and starts it as a session starts it at login.
    QProcess launch;
    launch.setProcessChannelMode(QProcess::MergedChannels);
    launch.start("gio", {"launch", entry});
    ASSERT_TRUE(launch.waitForFinished(10000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAll().toStdString();
    QFile started(program + ".started-in");
    ASSERT_TRUE(daypaper::test::waitFor([&] { return started.exists(); }, 10000)) << "the program ran";
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(started.readAll()).trimmed(), catalogFolder) << "in the catalog's folder";

    // A line break in the folder's name would write keys of its own: refused.
    const QString injected =
        root.filePath("x\nExec=/bin/touch " + root.filePath("PWNED") + "\nX-Junk=") + "/daypaper";
    EXPECT_THROW(daypaper::app::autostartEntry(injected, catalogFolder), daypaper::Error);
    EXPECT_THROW(daypaper::app::autostartEntry(program, catalogFolder + "\n"), daypaper::Error);
}

// Start at login as the freedesktop autostart rules read it: the user's entry hides the
// system's of the same name, and an entry is off when hidden or when GNOME's own key
// turns it off.
TEST_F(StartSwitches, StartAtLoginFollowsTheAutostartRulesOfEveryFolder) {
    QTemporaryDir system;
    environment.set("XDG_CONFIG_DIRS", (system.path() + ":/nonexistent").toUtf8());
    const QString users = config.filePath("autostart/daypaper.desktop");
    const QString systems = system.filePath("autostart/daypaper.desktop");
    const auto write = [](const QString& file, const QByteArray& extra) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile entry(file);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=daypaper\nExec=daypaper\n" + extra);
    };
    struct Case {
        const char* what;
        const char* user;    // nullptr: no entry of the user's
        const char* system;  // nullptr: none in the system's folders
        bool on;
    };
    const Case cases[] = {
        {"none", nullptr, nullptr, false},
        {"the user's", "", nullptr, true},
        {"the user's, turned off by GNOME's tool", "X-GNOME-Autostart-enabled=false\n", nullptr, false},
        {"the user's, hidden", "Hidden=true\n", nullptr, false},
        {"the system's", nullptr, "", true},
        {"the system's, hidden by the user's", "Hidden=true\n", "", false},
        {"the system's, turned off itself", nullptr, "X-GNOME-Autostart-enabled=false\n", false},
    };
    for (const Case& c : cases) {
        QFile::remove(users);
        QFile::remove(systems);
        if (c.user) write(users, c.user);
        if (c.system) write(systems, c.system);
        EXPECT_EQ(daypaper::app::startsAtLogin(), c.on) << c.what;
    }

    // Turned off over the system's entry: the user's hides it, as GLib then reads it.
    QFile::remove(users);
    write(systems, "");
    ASSERT_EQ(daypaper::app::setStartAtLogin(false), std::nullopt);
    EXPECT_FALSE(daypaper::app::startsAtLogin());
    EXPECT_TRUE(QFile::exists(users)) << "an override of the user's";
    // Turned on again: the user's entry starts it.
    ASSERT_EQ(daypaper::app::setStartAtLogin(true), std::nullopt);
    EXPECT_TRUE(daypaper::app::startsAtLogin());
    // Turned off with no system entry: the user's goes.
    QFile::remove(systems);
    ASSERT_EQ(daypaper::app::setStartAtLogin(false), std::nullopt);
    EXPECT_FALSE(QFile::exists(users));
}

TEST_F(StartSwitches, ATimerThatIsNotInstalledSaysSoAndHowToInstallIt) {
    if (QStandardPaths::findExecutable("systemctl").isEmpty())
        DAYPAPER_SKIP_OR_FAIL_ON_CI("systemctl is not installed");
    QTemporaryDir runtime;
    environment.set("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    environment.set("XDG_DATA_HOME", config.filePath("data").toUtf8());
    if (daypaper::app::dailyTimerState() != daypaper::app::TimerState::NotInstalled)
        DAYPAPER_SKIP_OR_FAIL_ON_CI("daypaper.timer is installed for every user here");
    PreferencesDialog dialog(path, "https://cn.bing.com");
    EXPECT_FALSE(field<QCheckBox>(dialog, "dailyTimer")->isEnabled());
    const QLabel* reason = field<QLabel>(dialog, "timerState");
    EXPECT_FALSE(reason->isHidden());
    EXPECT_TRUE(reason->text().contains("--component timer")) << reason->text().toStdString();
}

// systemctl says only that the unit does not exist when it cannot write the user's
// unit folder: the real cause is said, and nothing else changes.
TEST_F(StartSwitches, AUnitFolderThatCannotBeWrittenIsNamedAndNothingIsHalfApplied) {
    if (QStandardPaths::findExecutable("systemctl").isEmpty())
        DAYPAPER_SKIP_OR_FAIL_ON_CI("systemctl is not installed");
    QTemporaryDir runtime;
    environment.set("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // The units where a package's data would be; the user's own unit folder is a file.
    environment.set("XDG_DATA_HOME", config.filePath("data").toUtf8());
    const QString units = config.filePath("data/systemd/user");
    ASSERT_TRUE(QDir().mkpath(units));
    ASSERT_NO_FATAL_FAILURE(writeUnits(units));
    QFile blocker(config.filePath("systemd"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        QFile settings(path);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[picture]\ncatch-up=1\n");
    }
    PreferencesDialog dialog(path, "https://cn.bing.com");
    ASSERT_TRUE(field<QCheckBox>(dialog, "dailyTimer")->isEnabled());
    field<QCheckBox>(dialog, "dailyTimer")->setChecked(true);
    field<QLineEdit>(dialog, "catchUp")->setText("5");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    const QString said = field<QLabel>(dialog, "problem")->text();
    EXPECT_TRUE(said.contains(config.filePath("systemd")) && said.contains("not a folder"))
        << said.toStdString();
    QFile settings(path);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), "[picture]\ncatch-up=1\n") << "catch-up is not written alone";
}
