// Test entry: the Qt application kind comes from DAYPAPER_TEST_APP, every window is
// drawn offscreen, and no notification reaches the desktop of whoever runs the tests.
#include "platform/Notifications.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    daypaper::platform::setNotificationsShown(false);
    DAYPAPER_TEST_APP application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
