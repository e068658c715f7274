// The error box of the handler boundary: title, full-stop rule, and that no error
// leaves a handler.
#include "platform/Error.h"
#include "platform/ProgramFile.h"
#include "tests/support/MessageBoxRecorder.h"
#include "ui/ErrorBox.h"

#include <gtest/gtest.h>

using daypaper::platform::applicationTitle;
using daypaper::ui::errorBoxText;

// The stop is added when the last character has a code above that of '.' itself (46). So '2' (50),
// ':' (58), '?' (63) and the Chinese character gain one, while ' ' (32), '!' (33), ',' (44), '-'
// (45), '.' and an empty text stay as they are.
TEST(ErrorBox, FullStopIsAppendedAfterCharactersAboveIt) {
    const std::vector<std::pair<QString, QString>> cases{
        {"no such table: image", "no such table: image."},
        {"code 42", "code 42."},
        {"ends with colon:", "ends with colon:."},
        {"what?", "what?."},
        {"下载出错", "下载出错."},
        {"already.", "already."},
        {"blank ", "blank "},
        {"bang!", "bang!"},
        {"comma,", "comma,"},
        {"dash-", "dash-"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(errorBoxText(text), shown) << text.toStdString();
    }
}

TEST(ErrorBox, ApplicationTitleIsTheFileNameUpToItsFirstFullStop) {
    // Cutting at the first stop comes before the change of case: "DayPaper.bin.old" becomes
    // "DayPaper", then "Daypaper". The first character keeps its case and the rest is lowered, so
    // "daypaper" is not capitalised, and a name that starts with a stop gives an empty title.
    const std::vector<std::pair<QString, QString>> cases{
        {"/opt/x/daypaper", "daypaper"},
        {"/opt/x/DayPaper.bin.old", "Daypaper"},
        {"/opt/x/ABC", "Abc"},
        {"/opt/x/.hidden", ""},
    };
    for (const auto& [file, title] : cases) {
        EXPECT_EQ(applicationTitle(file), title) << file.toStdString();
    }
}

TEST(ErrorBox, GuardedHandlerShowsTheEscapingErrorAndReturns) {
    daypaper::test::MessageBoxRecorder boxes;
    daypaper::ui::guarded([] { throw daypaper::Error(QStringLiteral("no such table: image")); });
    // A plain standard exception is caught like the program's own Error.
    daypaper::ui::guarded([] { throw std::runtime_error("plain"); });
    daypaper::ui::guarded([] {});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "no such table: image.");
    EXPECT_EQ(boxes.boxes[0].title, daypaper::test::programTitle());
    EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(boxes.boxes[1].text, "plain.");
}
