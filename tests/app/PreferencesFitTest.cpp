// The Preferences dialog on a small screen (1366x768), with a large font, in Chinese
// and in English, at the scale the test runs with (QT_SCALE_FACTOR): it can be made
// small enough to fit with OK and Cancel on screen, and it opens no larger than the
// screen; its pages scroll instead.
#include "app/PreferencesDialog.h"
#include "app/Translation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

// What a 1366x768 screen leaves a dialog at this scale, after a panel and a title bar.
QSize smallScreenRoom() {
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    return QSize(int(1366 / scale), int(768 / scale) - 64);
}

}  // namespace

TEST(PreferencesFit, FitsASmallScreenWithALargeFontInEveryLanguage) {
    const QFont previous = QApplication::font();
    QFont large = previous;
    large.setPointSize(14);
    QApplication::setFont(large);
    const QTemporaryDir config;
    for (const QLocale& locale : {QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::English)}) {
        SCOPED_TRACE(locale.name().toStdString());
        daypaper::app::installTranslation(*qApp, locale);
        daypaper::app::PreferencesDialog dialog(config.filePath("daypaper.conf"), "https://cn.bing.com");
        const QSize least = dialog.minimumSizeHint().expandedTo(dialog.minimumSize());
        EXPECT_LE(least.width(), smallScreenRoom().width()) << least.width();
        EXPECT_LE(least.height(), smallScreenRoom().height()) << least.height();
        const QSize screen = QGuiApplication::primaryScreen()->availableSize();
        EXPECT_LE(dialog.width(), screen.width());
        EXPECT_LE(dialog.height(), screen.height());
        // Made as small as it goes, its buttons are still whole.
        dialog.resize(least);
        dialog.show();
        const auto* buttons = dialog.findChild<QDialogButtonBox*>("buttons");
        ASSERT_NE(buttons, nullptr);
        EXPECT_TRUE(dialog.rect().contains(QRect(buttons->mapTo(&dialog, QPoint(0, 0)), buttons->size())));
        for (const QAbstractButton* button : buttons->buttons())
            EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
        qDeleteAll(qApp->findChildren<QTranslator*>());
    }
    QApplication::setFont(previous);
}
