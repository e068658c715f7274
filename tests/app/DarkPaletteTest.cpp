// The window under a dark system palette: measured on a grab of the real window, every
// text stands out from its background as much as readable text must (4.5:1).
#include "app/PreferencesDialog.h"
#include "app/Style.h"
#include "tests/ui/WindowTest.h"
#include "ui/CatalogGrid.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>

using daypaper::test::child;

namespace {

double luminance(QRgb pixel) {
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in area of image: the commonest colour there is the
// background, the pixel that stands out most from it is the text.
double textContrast(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xFF000000];
        }
    }
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            background = colour;
            most = count;
        }
    }
    double best = 1;
    for (const auto& [colour, count] : counts) {
        best = std::max(best, contrast(colour, background));
    }
    return best;
}

QPalette darkPalette() {
    QPalette dark(QColor(53, 53, 53), QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return dark;
}

// A darker scheme, as qt6ct's "darker" has it: fields lighter than the window.
QPalette darkerPalette() {
    QPalette darker = darkPalette();
    darker.setColor(QPalette::Window, QColor(0x42, 0x42, 0x42));
    darker.setColor(QPalette::Button, QColor(0x42, 0x42, 0x42));
    darker.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    return darker;
}

class DarkPalette : public daypaper::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        previous = QApplication::palette();
    }
    void TearDown() override {
        qApp->setStyleSheet({});
        QApplication::setPalette(previous);
        WindowTest::TearDown();
    }
    QPalette previous;
};

}  // namespace

TEST_F(DarkPalette, EveryTextStandsOutFromItsBackgroundUnderLightAndDarkPalettes) {
    catalog.insert({"http://h/lighthouse.jpg", "Lighthouse", "A lighthouse by the sea", "2026-12-15"});
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"dark", darkPalette()}, {"darker", darkerPalette()}, {"light", previous}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        QApplication::setPalette(p.palette);
        ASSERT_TRUE(daypaper::app::applyStyle(QStringLiteral("Glossy")));
        daypaper::ui::MainWindow form(dm, strings, kNoService);
        dm.fullList();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const QImage shot = form.grab().toImage();
        const auto area = [&](const QWidget* widget, int inset) {
            return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size())
                .adjusted(inset, inset, -inset, -inset);
        };
        std::vector<std::pair<std::string, QRect>> areas;
        for (const char* name : {"lbl1", "lbl2", "lbl3", "lbl4", "lbl5", "lbl6", "lbl7", "lbl8", "lbl9"}) {
            areas.emplace_back(name, area(child<QLabel>(form, name), 0));
        }
        for (const char* name : {"btn2", "btn3"}) {
            areas.emplace_back(name, area(child<QPushButton>(form, name), 3));
        }
        for (const char* name : {"dbdthID", "dbdthcaption", "dbmhexplain", "dbdthimage", "edtdate"}) {
            areas.emplace_back(name, area(child<QWidget>(form, name), 3));
        }
        const QHeaderView* header = child<daypaper::ui::CatalogGrid>(form, "dbgrdh1")->horizontalHeader();
        const int column = header->logicalIndex(1);
        areas.emplace_back("header",
                           QRect(header->mapTo(&form, QPoint(header->sectionViewportPosition(column), 0)),
                                 QSize(header->sectionSize(column), header->height()))
                               .adjusted(2, 2, -2, -2));
        for (const auto& [what, where] : areas) {
            EXPECT_GE(textContrast(shot, where), 4.5) << what;
        }
        qApp->setStyleSheet({});
    }
}

// The Preferences dialog's lines saying what each field does, on every page, read as
// well as any other text.
TEST_F(DarkPalette, PreferencesHelpLinesStandOutUnderLightAndDarkPalettes) {
    const QTemporaryDir config;
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"dark", darkPalette()}, {"light", previous}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        QApplication::setPalette(p.palette);
        ASSERT_TRUE(daypaper::app::applyStyle(QStringLiteral("Glossy")));
        daypaper::app::PreferencesDialog dialog(config.filePath("daypaper.conf"), "https://cn.bing.com");
        dialog.resize(dialog.sizeHint().expandedTo(QSize(600, 800)));  // every line in view
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* pages = child<QTabWidget>(dialog, "pages");
        int lines = 0;
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            const QImage shot = dialog.grab().toImage();
            for (const QLabel* help : dialog.findChildren<QLabel*>()) {
                if (!help->objectName().endsWith("Help") || !help->isVisible()) continue;
                ++lines;
                const QRect area(help->mapTo(&dialog, QPoint(0, 0)), help->size());
                EXPECT_GE(textContrast(shot, area.intersected(shot.rect())), 4.5)
                    << help->objectName().toStdString();
            }
        }
        EXPECT_GE(lines, 10);
    }
}
