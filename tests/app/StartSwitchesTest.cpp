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
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <utility>

using daypaper::app::PreferencesDialog;

using StartSwitches = daypaper::test::PreferencesFixture;

TEST_F(StartSwitches, TheDailyTimerAndTheStartAtLoginSwitchWhatSystemdAndTheAutostartFolderHold) {
    if (QStandardPaths::findExecutable("systemctl").isEmpty())
        DAYPAPER_SKIP_OR_FAIL_ON_CI("systemctl is not installed");
    // Units where an install by hand puts them, as systemctl reads them; no user
    // manager runs here.
    const QString units = config.filePath("systemd/user");
    ASSERT_TRUE(QDir().mkpath(units));
    for (const auto& [unit, text] :
         {std::pair{"daypaper.service", "[Service]\nType=oneshot\nExecStart=/bin/true\n"},
          std::pair{"daypaper.timer", "[Timer]\nOnCalendar=daily\n[Install]\nWantedBy=timers.target\n"}}) {
        QFile file(units + "/" + unit);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) > 0) << unit;
    }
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
