/*
 * Checks that applyStyle finds a stored style whatever the case of its name and then puts a style
 * sheet on the application, and that an unknown name shows one message box, returns false and
 * leaves the sheet empty.
 */
#include "app/Style.h"
#include "tests/support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

TEST(Style, StoredStyleIsFoundWithoutRegardToCase) {
    daypaper::test::MessageBoxRecorder boxes;
    for (const char* name : {"Glossy", "glossy", "GLOSSY"}) {
        // Cleared on each pass, or the sheet of the previous name would satisfy the check below.
        qApp->setStyleSheet({});
        EXPECT_TRUE(daypaper::app::applyStyle(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(qApp->styleSheet().isEmpty()) << name;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(Style, MissingStyleShowsTheErrorWithOneCloseButtonAndGoesOn) {
    daypaper::test::MessageBoxRecorder boxes(QMessageBox::Close);
    qApp->setStyleSheet({});
    EXPECT_FALSE(daypaper::app::applyStyle(QStringLiteral("Matte")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Style 'Matte' not found");
    EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Close));
    EXPECT_EQ(boxes.boxes[0].title, daypaper::test::programTitle());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}
