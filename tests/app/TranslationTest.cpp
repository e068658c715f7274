// The window's texts in the user's language: English for every language but Chinese,
// the program's own texts for Chinese and the C locale; the log's texts never change.
#include "app/Settings.h"
#include "app/Translation.h"
#include "harvest/DayNotifications.h"
#include "harvest/ShownText.h"
#include "tests/ui/WindowTest.h"
#include "ui/CatalogGrid.h"
#include "ui/MainWindow.h"
#include "ui/PictureWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QXmlStreamReader>

using daypaper::test::child;

namespace {

// Reads the texts of a window built under a given locale. Translators are installed on qApp, which
// outlives each test, so the fixture takes them away again both between locales and after a test.
class Translation : public daypaper::test::WindowTest {
protected:
    void TearDown() override {
        // Deleting a QTranslator also uninstalls it from the application, so the next test starts
        // with the texts as written in the program.
        qDeleteAll(qApp->findChildren<QTranslator*>());
        WindowTest::TearDown();
    }

    // The window's own texts, in the order of the table below.
    QStringList windowTexts(const QLocale& locale) {
        // A test may call this once per locale: translators left from the call before would still
        // answer, and the Chinese case after the German one would show English.
        qDeleteAll(qApp->findChildren<QTranslator*>());
        daypaper::app::installTranslation(*qApp, locale);
        // Built after the translators are installed, so that texts set during construction are
        // looked up in them.
        daypaper::ui::MainWindow form(dm, strings, kNoService);
        auto* pictures = new daypaper::ui::PictureWindow(&form);
        QStringList texts;
        for (const char* name : {"lbl3", "lbl4", "lbl5", "lbl6", "lbl7"}) {
            texts << child<QLabel>(form, name)->text();
        }
        for (const char* name : {"btn1", "btn2", "btn3"}) {
            texts << child<QPushButton>(form, name)->text();
        }
        texts << child<QAction>(form, "act1")->text();
        const auto* grid = child<daypaper::ui::CatalogGrid>(form, "dbgrdh1");
        // The headers of columns 1 and 2 are the tenth and eleventh texts of the lists below;
        // column 0 is left out.
        for (int column = 1; column <= 2; ++column) {
            texts << grid->model()->headerData(column, Qt::Horizontal).toString();
        }
        texts << pictures->windowTitle();
        // Puts its message, with the file name, into img1, so it has to come before that label is
        // read.
        pictures->showNotStored("a.jpg");
        texts << child<QLabel>(*pictures, "img1")->text();
        // QT_TRANSLATE_NOOP only marks the literal for extraction and returns it unchanged; the
        // look-up happens in translated(), and the date follows the translated text.
        texts << daypaper::harvest::ShownText(QT_TRANSLATE_NOOP("daypaper", "今天："), "2026-12-15")
                     .translated();
        texts << daypaper::harvest::failureNotification(daypaper::harvest::kDownloadFailed, "x").summary;
        return texts;
    }
};

// Compared as a whole with what windowTexts returns, so number and order count: five labels, three
// buttons, one action, two headers, then four single texts, fifteen together. A text added there
// needs an entry at the same place in both lists.
const QStringList kOwnTexts{"ID",
                            "标题",
                            "相关",
                            "图像",
                            "日期",
                            "保存到数据库",
                            "重新下载",
                            "显示全部",
                            "重新打开图片",
                            "标题",
                            "相关",
                            "图片显示窗口",
                            "此图片已不再保存：a.jpg",
                            "今天：2026-12-15",
                            "图片下载失败"};
// The fields' labels mark their mnemonics.
const QStringList kEnglishLabels{"&ID",
                                 "&Title",
                                 "I&nfo",
                                 "&URL",
                                 "&Date",
                                 "Save to catalog",
                                 "Retry",
                                 "Show all",
                                 "Open picture address",
                                 "Title",
                                 "Info",
                                 "Picture",
                                 "This picture is no longer stored: a.jpg",
                                 "Today: 2026-12-15",
                                 "Could not download the picture"};

}  // namespace

// German stands for a language without texts of its own and falls back to English. Taiwan beside
// China shows that the language decides, not the country.
TEST_F(Translation, EnglishForEveryLanguageButChineseWhichKeepsTheProgramsOwnTexts) {
    const struct {
        QLocale locale;
        const QStringList& texts;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), kEnglishLabels},
                 {QLocale(QLocale::German, QLocale::Germany), kEnglishLabels},
                 {QLocale(QLocale::Chinese, QLocale::China), kOwnTexts},
                 {QLocale(QLocale::Chinese, QLocale::Taiwan), kOwnTexts},
                 {QLocale::c(), kOwnTexts}};
    for (const auto& c : cases) {
        EXPECT_EQ(windowTexts(c.locale), c.texts) << c.locale.name().toStdString();
    }
}

TEST_F(Translation, UnderEnglishNoTextAtAllNeedsAChineseFont) {
    // Every translation the program carries, not only the window's texts pinned above:
    // the boxes', the notifications' and the labels' a run sets.
    QFile file(QStringLiteral(DAYPAPER_TRANSLATIONS_TS));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader ts(&file);
    int translations = 0;
    // atEnd() is also true after a parse error, so a malformed file ends the loop early;
    // hasError() below tells that from a real end.
    while (!ts.atEnd()) {
        ts.readNext();
        if (!ts.isStartElement() || ts.name() != QLatin1String("translation")) {
            continue;
        }
        // A finished translation has no type attribute, so its mere presence is enough to fail.
        EXPECT_FALSE(ts.attributes().hasAttribute("type"))
            << "unfinished or obsolete at line " << ts.lineNumber();
        // A plural's forms are read as one text.
        const QString text = ts.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        ++translations;
        EXPECT_FALSE(text.isEmpty());
        for (const QChar c : text) {
            // Compared by UTF-16 unit: "é" (0x00E9) and "…" (0x2026) pass, "图" (0x56FE) and the
            // full-width colon "：" (0xFF1A) fail. A character outside the basic plane comes as
            // surrogates from 0xD800 up and fails too.
            EXPECT_LT(c.unicode(), 0x2E80) << text.toStdString();
        }
    }
    EXPECT_FALSE(ts.hasError()) << ts.errorString().toStdString();
    // Without a lower bound, a file with no translation elements would pass, as the loop would
    // have checked nothing.
    EXPECT_GT(translations, 20);
}

TEST_F(Translation, WhatTheLogSaysKeepsTheProgramsOwnText) {
    // Called for its side effect: the English translators stay installed after its window is gone.
    windowTexts(QLocale(QLocale::English, QLocale::UnitedStates));
    const daypaper::harvest::ShownText text(QT_TRANSLATE_NOOP("daypaper", "下载出错1 文件名："), "a.jpg");
    EXPECT_EQ(text.translated(), "Download error 1, file name: a.jpg");
    EXPECT_EQ(text.original(), "下载出错1 文件名：a.jpg");
}

// Qt's own texts follow the user's language too (Chinese included), and so do the
// reasons a setting is refused for.
TEST_F(Translation, QtsOwnTextsAndTheSettingsReasonsAreInTheUsersLanguage) {
    struct Case {
        QLocale locale;
        const char* ok;
        const char* cancel;
        const char* reason;
    };
    const Case cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), "确定", "取消", "不是从 1 起的天数"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "OK", "Cancel", "not a number of days from 1 on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The translators of the previous case must go first, or Chinese texts could answer in the
        // English case.
        qDeleteAll(qApp->findChildren<QTranslator*>());
        daypaper::app::installTranslation(*qApp, c.locale);
        // Made anew in each case, after the translators, because the standard buttons get their
        // texts when they are created.
        const QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The platform's theme or style may put a mnemonic mark into the text, so it is removed
        // before comparing.
        EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text().remove(u'&'), c.ok);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), c.cancel);
        EXPECT_EQ(daypaper::app::settingProblem("picture", "keep-days", "-1"), QString(c.reason));
    }
}
