// The main window as a user meets it: layout, keyboard order, bound fields, the
// buttons, the link label and the popup action.
#include "tests/support/EventLoop.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TempCatalog.h"
#include "tests/ui/WindowTest.h"
#include "ui/AddressOpener.h"
#include "ui/CatalogGrid.h"
#include "ui/DbControls.h"
#include "ui/LinkLabel.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <sqlite3.h>

using daypaper::test::MessageBoxRecorder;
using daypaper::test::waitFor;
using daypaper::ui::CatalogGrid;
using daypaper::ui::DbDateEdit;
using daypaper::ui::DbEdit;
using daypaper::ui::DbMemo;
namespace ui = daypaper::ui;

namespace {

// No worker runs: the tests drive the window themselves.
class MainWindow : public daypaper::test::WindowTest {
protected:
    // The module and the strings come from WindowTest, so they must be ready before the window is
    // built on them.
    void SetUp() override {
        WindowTest::SetUp();
        form = std::make_unique<ui::MainWindow>(dm, strings, kNoService);
    }
    // The window goes first, while the module it was given still stands; closing down the base
    // before it would leave the window with a dangling reference.
    void TearDown() override {
        form.reset();
        WindowTest::TearDown();
    }

    template <class T>
    T* the(const char* name) {
        return daypaper::test::child<T>(*form, name);
    }
    // The date editor keeps focus inside its own line edit; its name is the parent's.
    static QString focusName() {
        // Needs a widget that has the focus, so the window must be active. A focused widget
        // without a name is also reported as "edtdate", which holds as long as the other stops in
        // the tab order are named.
        const QString name = QApplication::focusWidget()->objectName();
        return name.isEmpty() || name == "qt_spinbox_lineedit" ? QStringLiteral("edtdate") : name;
    }

    // Rows are numbered from 1 and a higher number means a later date: row i is dated i days after
    // 1 January 2026, so row 3 has 4 January and row 60 has 2 March. Lists with the newest first
    // therefore begin with the last row inserted.
    void fill(int rows) {
        for (int i = 1; i <= rows; ++i) {
            catalog.insert({QStringLiteral("http://h/%1.jpg").arg(i), QStringLiteral("标题%1").arg(i),
                            QStringLiteral("说明%1").arg(i),
                            QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate)});
        }
    }

    // Reads the table itself and not the query or the editors, so an edit shows up here only once
    // it has been posted.
    QString stored(const char* sql) {
        return daypaper::test::scalar(dm.connection.handle(), QLatin1String(sql));
    }

    // Through the module's own connection: it keeps the catalog locked for others.
    void putOnlyRow(const QString& address) {
        // The query is closed before the table is emptied under it and stays closed afterwards;
        // the caller has to list the rows again before the window can use the new one.
        dm.sharedQuery.close();
        sqlite3_exec(dm.connection.handle(), "delete from image", nullptr, nullptr, nullptr);
        daypaper::test::insertRow(dm.connection.handle(), {address, {}, {}, {}});
    }

    // Declared before the guard whose callback adds to it, so the list outlives the guard. With
    // the guard in place, addresses are collected here and not handed to the desktop.
    QStringList opened;
    daypaper::test::AddressOpenerGuard opener{[this](const QUrl& url) { opened << url.toString(); }};
    std::unique_ptr<ui::MainWindow> form;
};

}  // namespace

TEST_F(MainWindow, ControlsStandWhereTheLayoutPutsThem) {
    form->show();
    EXPECT_EQ(form->windowTitle(), "Form1");
    EXPECT_EQ(form->size(), QSize(491, 497));
    EXPECT_EQ(form->font().pixelSize(), 11);
    struct Place {
        QWidget* control;
        QRect geometry;  // an empty size: a label sized to its text
    };
    const std::vector<Place> places{
        {the<QLabel>("lbl1"), {16, 12, 0, 0}},
        {the<QLabel>("lbl2"), {16, 31, 0, 0}},
        {the<QLabel>("lbl3"), {30, 62, 0, 0}},
        {the<QLabel>("lbl4"), {17, 85, 0, 0}},
        {the<QLabel>("lbl5"), {17, 134, 0, 0}},
        {the<QLabel>("lbl6"), {17, 230, 0, 0}},
        {the<QLabel>("lbl7"), {17, 258, 0, 0}},
        {the<QLabel>("lbl9"), {264, 258, 0, 0}},
        {the<QPushButton>("btn1"), {16, 175, 85, 25}},
        {the<QPushButton>("btn2"), {400, 26, 75, 25}},
        {the<QPushButton>("btn3"), {400, 256, 75, 25}},
        {the<DbDateEdit>("edtdate"), {48, 254, 193, 21}},
        {the<DbEdit>("dbdthimage"), {48, 226, 427, 21}},
        {the<DbMemo>("dbmhexplain"), {48, 111, 427, 109}},
        {the<DbEdit>("dbdthcaption"), {48, 84, 427, 21}},
        {the<DbEdit>("dbdthID"), {48, 57, 427, 21}},
    };
    for (const Place& p : places) {
        const QString name = p.control->objectName();
        EXPECT_EQ(p.control->parentWidget(), the<QFrame>("pnl1")) << name.toStdString();
        EXPECT_EQ(p.control->pos(), p.geometry.topLeft()) << name.toStdString();
        // For lbl1 the table gives {16, 12, 0, 0}: the position is compared as it stands, while
        // the size of 0 by 0 counts as empty and is replaced by the label's own size hint. btn1
        // with 85 by 25 is compared as written.
        const QSize size = p.geometry.size().isEmpty() ? p.control->sizeHint() : p.geometry.size();
        EXPECT_EQ(p.control->size(), size) << name.toStdString();
    }
    EXPECT_EQ(the<QFrame>("pnl1")->geometry(), QRect(0, 0, 491, 289));
    // The grid begins where the panel ends and takes the rest of the window: 289 + 208 = 497.
    EXPECT_EQ(the<CatalogGrid>("dbgrdh1")->geometry(), QRect(0, 289, 491, 208));
    EXPECT_FALSE(the<QPushButton>("btn1")->isVisible());
    // The link stands where it can end before the button beside it: left of its
    // stored place when its text would run under the button.
    const QRect link = the<QLabel>("lbl8")->geometry();
    EXPECT_EQ(link.y(), 31);
    EXPECT_LE(link.x(), 296);
    // The button starts at 400, so the link's last column may be 394 at most. At its stored place
    // of 296 that leaves room for a text 99 pixels wide (296 + 99 - 1 = 394); a wider one has to
    // move left.
    EXPECT_LE(link.right(), the<QPushButton>("btn2")->x() - 6);
    EXPECT_EQ(link.width(), the<QLabel>("lbl8")->sizeHint().width()) << "the whole address shows";
    EXPECT_EQ(the<QLabel>("lbl8")->text(), "http://127.0.0.1:1/");
    EXPECT_EQ(the<QLabel>("lbl8")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(the<QPushButton>("btn2")->text(), "重新下载");
    EXPECT_EQ(the<QPushButton>("btn3")->text(), "显示全部");

    // The extra width goes to panel and grid alike, the extra height to the grid alone: 600 - 289
    // = 311.
    form->resize(700, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(the<QFrame>("pnl1")->geometry(), QRect(0, 0, 700, 289));
    EXPECT_EQ(the<CatalogGrid>("dbgrdh1")->geometry(), QRect(0, 289, 700, 311));
    EXPECT_EQ(the<QPushButton>("btn2")->geometry(), QRect(400, 26, 75, 25)) << "controls keep their places";
}

TEST_F(MainWindow, FocusStartsOnDownloadAgainAndTabFollowsTheStoredOrder) {
    form->show();
    form->activateWindow();
    // Key presses are sent to the application's focus widget, and there is none until the window
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), the<QPushButton>("btn2"));
    QStringList visited;
    // Nine presses make one full round and end on the button they started from. btn1 is hidden and
    // so is no stop on the way.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName();
    }
    EXPECT_EQ(visited, (QStringList{"lbl8", "edtdate", "dbdthimage", "dbmhexplain", "dbdthcaption", "dbdthID",
                                    "btn3", "dbgrdh1", "btn2"}));
}

TEST_F(MainWindow, TabAndShiftTabLeaveAGridFullOfRows) {
    // Rows are what makes this test count: a Qt table view by default uses Tab to step from cell
    // to cell, so a grid with rows would hold the focus, cell after cell.
    fill(30);
    dm.fullList();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (const auto& [key, next] : {std::pair{Qt::Key_Tab, "btn2"}, std::pair{Qt::Key_Backtab, "btn3"}}) {
        // The key moves the focus away, so it is put back on the grid for both rounds. The
        // expected names are the grid's neighbours in the tab order: btn2 after it, btn3 before
        // it.
        the<CatalogGrid>("dbgrdh1")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(focusName(), next);
    }
}

TEST_F(MainWindow, TheServiceLinkTakesFocusAndOpensWithEnterOrSpace) {
    auto* link = the<ui::LinkLabel>("lbl8");
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Reached from the button beside it with Tab, as a keyboard user reaches it.
    the<QPushButton>("btn2")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(link->hasFocus());
    // Key_Return is the main Enter key and Key_Enter the one on the keypad; Qt reports them as
    // different keys, so both need handling. Opening the address must leave the focus on the link,
    // or the next key would go elsewhere.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    EXPECT_EQ(opened, QStringList(3, "http://127.0.0.1:1"));
}

TEST_F(MainWindow, BoundFieldsFollowTheCurrentRowAndPostEditsWhenItMoves) {
    // No list has been asked for yet, so there is no row to show and nothing that could be edited.
    EXPECT_TRUE(the<DbEdit>("dbdthcaption")->text().isEmpty()) << "closed query: empty fields";
    EXPECT_TRUE(the<DbEdit>("dbdthcaption")->isReadOnly());
    fill(3);
    dm.newestFirstList();
    EXPECT_EQ(the<DbEdit>("dbdthID")->text(), "3");
    EXPECT_EQ(the<DbEdit>("dbdthcaption")->text(), "标题3");
    EXPECT_EQ(the<DbMemo>("dbmhexplain")->toPlainText(), "说明3");
    EXPECT_EQ(the<DbEdit>("dbdthimage")->text(), "http://h/3.jpg");
    EXPECT_EQ(the<DbDateEdit>("edtdate")->date(), QDate(2026, 1, 4));

    the<DbEdit>("dbdthcaption")->setFocus();
    the<DbEdit>("dbdthcaption")->selectAll();
    // The quotes in the typed text would break an UPDATE put together from plain strings, so they
    // check that the value reaches the table intact.
    QTest::keyClicks(the<DbEdit>("dbdthcaption"), "new 'title'");
    the<DbDateEdit>("edtdate")->setDate(QDate(2026, 12, 15));
    EXPECT_EQ(stored("select caption from image where id = 3"), "标题3") << "not posted yet";

    // Choosing the second line moves the query's current row. The edits to row 3 have to be posted
    // before the fields take the values of row 2; otherwise they would be lost or land in the
    // wrong row.
    the<CatalogGrid>("dbgrdh1")->setCurrentIndex(the<CatalogGrid>("dbgrdh1")->model()->index(1, 0));
    EXPECT_EQ(the<DbEdit>("dbdthID")->text(), "2");
    // Asks for row 3 although the fields now show row 2. Caption and date were changed in two
    // separate editors and are both saved by the one move.
    EXPECT_EQ(stored("select caption from image where id = 3"), "new 'title'");
    EXPECT_EQ(stored("select date from image where id = 3"), "2026-12-15");
}

TEST_F(MainWindow, WhatTheUserTypedIsSavedWhenTheRowsAreReplacedOrTheWindowCloses) {
    fill(2);
    dm.newestFirstList();
    the<DbMemo>("dbmhexplain")->setFocus();
    // Puts the cursor behind the existing text, so that the typed word is added to "说明2".
    the<DbMemo>("dbmhexplain")->moveCursor(QTextCursor::End);
    QTest::keyClicks(the<DbMemo>("dbmhexplain"), "typed");
    QTest::keyClick(the<DbMemo>("dbmhexplain"), Qt::Key_Return);
    EXPECT_EQ(the<DbMemo>("dbmhexplain")->toPlainText(), "说明2typed\n") << "Enter inserts a line break";
    // The harvest's catalog work replaces the rows while the user types.
    dm.recentList();
    EXPECT_EQ(stored("select explain from image where id = 2"), "说明2typed\n");

    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    the<DbEdit>("dbdthcaption")->setFocus();
    QTest::keyClicks(the<DbEdit>("dbdthcaption"), " closing");
    form->close();
    // Closing only hides the window here: form and module both still exist, so the saved value can
    // be read through the module's connection.
    EXPECT_EQ(stored("select caption from image where id = 2"), "标题2 closing");
}

TEST_F(MainWindow, AnEditThatCannotBeSavedIsShownInTheErrorBox) {
    fill(1);
    // The trigger makes SQLite refuse each update of the table with the message "refused", while
    // listing rows goes on working. The error box then adds the full stop.
    ASSERT_EQ(catalog.exec(
                  "CREATE TRIGGER no_edit BEFORE UPDATE ON image BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    // The test's own connection lets go of the file before the module lists its rows.
    catalog.disconnect();
    dm.recentList();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    MessageBoxRecorder boxes;
    // Covers the two ways in which a pending edit gets posted without a move in the grid: first
    // the list is replaced, then the window closes. Both must report the failure and not swallow
    // it.
    for (const bool closing : {false, true}) {
        the<DbEdit>("dbdthcaption")->setFocus();
        QTest::keyClicks(the<DbEdit>("dbdthcaption"), "x");
        if (closing) {
            form->close();
        } else {
            dm.recentList();
        }
        // The box may only come once the event loop has run, so it is waited for. The recorder
        // keeps the first round's box, hence 1 and then 2.
        ASSERT_TRUE(waitFor([&] { return boxes.boxes.size() == (closing ? 2u : 1u); })) << closing;
        EXPECT_EQ(boxes.boxes.back().text, "refused.");
        EXPECT_EQ(boxes.boxes.back().title, daypaper::test::programTitle());
    }
    EXPECT_EQ(stored("select caption from image"), "标题1");
}

TEST_F(MainWindow, ShowAllListsEveryRowOrShowsTheErrorWithEmptyFields) {
    fill(60);
    QTest::mouseClick(the<QPushButton>("btn3"), Qt::LeftButton);
    // Of the 60 rows only the first 50 are fetched at once; the other 10 come when the grid is
    // scrolled to its end.
    ASSERT_EQ(dm.sharedQuery.rowCount(), 50);
    EXPECT_EQ(the<CatalogGrid>("dbgrdh1")->model()->rowCount(), 50);
    EXPECT_EQ(the<DbEdit>("dbdthcaption")->text(), "标题60") << "the latest date first";
    // The grid has to be on the screen with its real size before scrolling to the bottom can ask
    // for more rows.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    the<CatalogGrid>("dbgrdh1")->scrollToBottom();
    EXPECT_TRUE(waitFor([&] { return the<CatalogGrid>("dbgrdh1")->model()->rowCount() == 60; }))
        << "scrolling fetches the rest";

    MessageBoxRecorder boxes;
    // SQLite refuses to drop a table while a statement on the same connection is still reading
    // from it, so the query is closed first.
    dm.sharedQuery.close();
    ASSERT_EQ(sqlite3_exec(dm.connection.handle(), "drop table image", nullptr, nullptr, nullptr), SQLITE_OK);
    // The old 60 rows must not stay behind when the list fails: the error goes to the box, and
    // grid and fields are left empty.
    QTest::mouseClick(the<QPushButton>("btn3"), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "no such table: image.");
    EXPECT_EQ(the<CatalogGrid>("dbgrdh1")->model()->rowCount(), 0);
    EXPECT_TRUE(the<DbEdit>("dbdthcaption")->text().isEmpty());
}

TEST_F(MainWindow, LinkLabelOpensTheServiceWithoutItsFinalSlash) {
    form->show();
    QTest::mouseClick(the<QLabel>("lbl8"), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{"http://127.0.0.1:1"});
}

TEST_F(MainWindow, PopupActionOpensOnlyWebAddresses) {
    EXPECT_EQ(the<QAction>("act1")->text(), "重新打开图片");
    EXPECT_EQ(the<QAction>("act1")->icon().availableSizes(), (QList<QSize>{{24, 24}, {48, 48}}))
        << "the picture in both sizes made at build time";
    EXPECT_EQ(the<QMenu>("pm1")->actions(), QList<QAction*>{the<QAction>("act1")});

    MessageBoxRecorder boxes;
    // With the query closed there is no row to read, and the handler boundary shows that as a box.
    // This one box is the baseline: the count is still 1 at the end, so the refused addresses
    // below bring up no message.
    the<QAction>("act1")->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u) << "closed query: reading the row fails";
    dm.recentList();

    const std::vector<std::pair<QString, bool>> cases{
        {"http://cn.bing.com/th?id=OHR.X_1920x1080.jpg", true},
        {"https://example.org/a.jpg", true},
        {"http://h/a picture|with^odd{chars}.jpg", true},
        {"", false},
        {"/home/user/.bashrc", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
    };
    // What decides is the scheme: http and https are opened, while file, javascript and smb, a
    // bare path and an empty text are passed over in silence.
    for (const auto& [address, opens] : cases) {
        opened.clear();
        putOnlyRow(address);
        dm.recentList();
        the<QAction>("act1")->trigger();
        // The recorded address went through QUrl, which may write odd characters such as '|' or
        // '^' in another form, so the expected one is sent through it as well.
        EXPECT_EQ(opened, opens ? QStringList{QUrl(address).toString()} : QStringList{})
            << address.toStdString();
    }
    // The lookup matches no row, which leaves the query open but empty. Unlike the closed query
    // above, this is no error, and the action simply does nothing.
    dm.imageLookup("nothing");
    opened.clear();
    the<QAction>("act1")->trigger();
    EXPECT_TRUE(opened.isEmpty()) << "empty grid";
    EXPECT_EQ(boxes.boxes.size(), 1u) << "and no message";
}

TEST_F(MainWindow, WaitPointerShowsWhileTheCatalogWaits) {
    dm.recentList();
    // The pointer is set by the list call itself and taken back only when the event loop runs, so
    // it can still be seen here.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(waitFor([] { return QGuiApplication::overrideCursor() == nullptr; }));

    dm.fullList();
    // The override pointer belongs to the whole application, not to the window. If the window went
    // without taking it back, it would stay on for whatever runs next. The later reset in
    // TearDown() then finds nothing to do.
    form.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr)
        << "a window gone during a wait puts the pointer back";
}

TEST_F(MainWindow, EnterPressesTheFocusedButton) {
    // Must come before the first press, because btn2 launches a harvest on each click.
    runWorkers();  // the harvests the button starts
    form->show();
    for (const char* name : {"btn2", "btn3"}) {
        QPushButton* button = the<QPushButton>(name);
        QSignalSpy clicks(button, &QPushButton::clicked);
        button->setFocus();
        // Qt's push buttons react to Space by themselves, but to Enter only when they are
        // auto-default, as in a dialog. In this window both Enter keys have to be provided for;
        // together with Space that makes three clicks.
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicks.size(), 3) << name;
    }
}
