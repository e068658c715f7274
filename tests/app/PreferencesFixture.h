#pragma once

// A Preferences dialog's world of its own: settings, autostart and unit folders in a
// temporary home, and the dialog's fields found by their object names.
#include "app/PreferencesDialog.h"
#include "tests/support/Guards.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace daypaper::test {

class PreferencesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        environment.set("XDG_CONFIG_HOME", config.path().toUtf8());
        environment.set("HOME", config.path().toUtf8());
    }
    template <class T>
    T* field(app::PreferencesDialog& dialog, const char* name) {
        T* found = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    EnvironmentGuard environment;
    QTemporaryDir config;
    const QString path = config.filePath("daypaper.conf");
};

}  // namespace daypaper::test
