// The window as assistive technology and every font, scale and language meet it: each
// field named by its label and reached by its mnemonic, the link a link, the grid and
// the picture named, changes of the status announced, and no control over another.
#include "app/Style.h"
#include "app/Translation.h"
#include "tests/support/Guards.h"
#include "tests/ui/WindowTest.h"
#include "ui/CatalogGrid.h"
#include "ui/ElidingLabel.h"
#include "ui/MainWindow.h"
#include "ui/PictureWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <vector>

using daypaper::test::child;

namespace {

const QLocale kChinese(QLocale::Chinese, QLocale::China);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

class Accessibility : public daypaper::test::WindowTest {
protected:
    void TearDown() override {
        form.reset();
        qDeleteAll(qApp->findChildren<QTranslator*>());
        QApplication::setFont(font);
        qApp->setStyleSheet({});
        WindowTest::TearDown();
    }

    // A window in locale's language, shown.
    void open(const QLocale& locale) {
        form.reset();
        qDeleteAll(qApp->findChildren<QTranslator*>());
        daypaper::app::installTranslation(*qApp, locale);
        form = std::make_unique<daypaper::ui::MainWindow>(dm, strings, kNoService);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    QAccessibleInterface* accessible(const char* name) {
        return QAccessible::queryAccessibleInterface(child<QWidget>(*form, name));
    }

    const QFont font = QApplication::font();
    QStringList opened;
    daypaper::test::AddressOpenerGuard opener{[this](const QUrl& url) { opened << url.toString(); }};
    std::unique_ptr<daypaper::ui::MainWindow> form;
};

// Every visible control of the panel, and what it shows: its text, or none.
std::vector<std::pair<QWidget*, QString>> panelControls(QWidget& form) {
    std::vector<std::pair<QWidget*, QString>> controls;
    for (QWidget* control :
         child<QWidget>(form, "pnl1")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisible()) {
            continue;
        }
        QString text;
        if (const auto* label = qobject_cast<QLabel*>(control)) {
            text = label->text();
        } else if (const auto* button = qobject_cast<QPushButton*>(control)) {
            text = button->text();
        }
        controls.emplace_back(control, text.remove(u'&'));
    }
    return controls;
}

}  // namespace

TEST_F(Accessibility, EveryFieldIsNamedByItsLabelAndReachedByItsMnemonic) {
    const struct {
        const char* label;
        const char* field;
        QString chinese;
        QString english;
        Qt::Key mnemonic;
    } fields[] = {{"lbl3", "dbdthID", "ID", "ID", Qt::Key_I},
                  {"lbl4", "dbdthcaption", "标题", "Title", Qt::Key_T},
                  {"lbl5", "dbmhexplain", "相关", "Info", Qt::Key_N},
                  {"lbl6", "dbdthimage", "图像", "URL", Qt::Key_U},
                  {"lbl7", "edtdate", "日期", "Date", Qt::Key_D}};
    for (const QLocale& locale : {kChinese, kEnglish}) {
        SCOPED_TRACE(locale.name().toStdString());
        open(locale);
        for (const auto& f : fields) {
            SCOPED_TRACE(f.field);
            auto* field = child<QWidget>(*form, f.field);
            EXPECT_EQ(child<QLabel>(*form, f.label)->buddy(), field);
            QAccessibleInterface* named = accessible(f.field);
            ASSERT_NE(named, nullptr);
            EXPECT_EQ(named->text(QAccessible::Name), locale == kChinese ? f.chinese : f.english);
            const auto labels = named->relations(QAccessible::Label);
            ASSERT_EQ(labels.size(), 1);
            EXPECT_EQ(labels.first().first->object(), child<QLabel>(*form, f.label));
        }
    }
    // In English, Alt and the marked letter move the focus to the field.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (const auto& f : fields) {
        QTest::keyClick(form.get(), f.mnemonic, Qt::AltModifier);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << f.field;
        EXPECT_TRUE(focused == child<QWidget>(*form, f.field) ||
                    focused->parentWidget()->objectName() == f.field)
            << f.field << " has not the focus but " << focused->objectName().toStdString();
    }
}

TEST_F(Accessibility, TheLinkIsALinkNamedByItsAddressThatAPressOpens) {
    open(kEnglish);
    QAccessibleInterface* link = accessible("lbl8");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), kNoService + "/");
    ASSERT_NE(link->actionInterface(), nullptr);
    EXPECT_TRUE(link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, QStringList{kNoService});
}

TEST_F(Accessibility, TheGridAndThePictureAreNamed) {
    for (const auto& [locale, name] : {std::pair(kChinese, "图片目录"), std::pair(kEnglish, "Catalog")}) {
        open(locale);
        EXPECT_EQ(accessible("dbgrdh1")->text(QAccessible::Name), name);
    }
    auto* pictures = new daypaper::ui::PictureWindow(form.get());
    pictures->setWindowTitle("A lighthouse by the sea");
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(child<QLabel>(*pictures, "img1"))->text(QAccessible::Name),
        "A lighthouse by the sea");

    // That a new status text is announced is read from outside, where a screen reader
    // reads it (tests/accessibility/screen_reader.py).
}

TEST_F(Accessibility, NothingOverlapsAndEveryTextFitsOrIsElidedWithTheWholeTextAside) {
    const QString address = "http://cn.bing.com/th?id=OHR.SomeVeryLongPictureName_ZH-CN1234567890_UHD.jpg";
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() + 2);
    for (const QFont& applicationFont : {font, larger}) {
        for (const QLocale& locale : {kChinese, kEnglish}) {
            SCOPED_TRACE(locale.name().toStdString() + " at " + std::to_string(applicationFont.pointSizeF()) +
                         "pt");
            QApplication::setFont(applicationFont);
            open(locale);
            using Label = daypaper::harvest::HarvestHost::Label;
            form->setHarvestLabel(Label::Status, "已存在" + address);
            form->setHarvestLabel(Label::File, "OHR.SomeVeryLongPictureName_ZH-CN1234567890_UHD.jpg");
            form->setHarvestLabel(Label::Date, "今天：2026-12-16 and a long tail of words");
            QCoreApplication::processEvents();
            const auto controls = panelControls(*form);
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const auto& [control, text] = controls[i];
                const std::string name = control->objectName().toStdString();
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    EXPECT_FALSE(control->geometry().intersects(controls[j].first->geometry()))
                        << name << " and " << controls[j].first->objectName().toStdString();
                }
                if (text.isEmpty()) {
                    continue;
                }
                if (const auto* button = qobject_cast<QPushButton*>(control)) {
                    // Room for the text and a few pixels of frame and margin on each side.
                    EXPECT_LE(button->fontMetrics().horizontalAdvance(text), button->width() - 8) << name;
                    continue;
                }
                const auto* label = static_cast<QLabel*>(control);
                const bool fits =
                    label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width();
                const auto* eliding = qobject_cast<const daypaper::ui::ElidingLabel*>(label);
                EXPECT_TRUE(fits || (eliding && eliding->isElided())) << name;
                if (!fits && eliding) {
                    EXPECT_EQ(label->toolTip(), text) << name;
                    EXPECT_EQ(label->accessibleDescription(), text) << name;
                }
                EXPECT_GE(label->height(), label->fontMetrics().height()) << name;
            }
            EXPECT_TRUE(child<daypaper::ui::ElidingLabel>(*form, "lbl1")->isElided())
                << "a known picture's whole address is longer than the window";
        }
    }
}

// In the program's own style, whose buttons have wider margins than the plain one, at
// any scale the test runs with: every button keeps its whole text.
TEST_F(Accessibility, EveryButtonKeepsItsWholeTextInTheProgramsStyle) {
    ASSERT_TRUE(daypaper::app::applyStyle(QStringLiteral("Glossy")));
    for (const QLocale& locale : {kChinese, kEnglish}) {
        SCOPED_TRACE(locale.name().toStdString());
        open(locale);
        for (const char* name : {"btn2", "btn3", "btnPreferences"}) {
            const auto* button = child<QPushButton>(*form, name);
            EXPECT_GE(button->width(), button->sizeHint().width())
                << name << ": " << button->text().toStdString();
        }
    }
}
