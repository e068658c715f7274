// The catalog grid: its columns, title-click sorting in memory, find, confirmed
// delete, and which clicks count as a click on a data cell.
#include "catalog/CatalogModule.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TempCatalog.h"
#include "ui/CatalogGrid.h"
#include "ui/DatasetModel.h"
#include "ui/ErrorBox.h"
#include "ui/FindDialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

using daypaper::catalog::CatalogModule;
using daypaper::test::MessageBoxRecorder;
using daypaper::test::TempCatalog;
using daypaper::ui::CatalogGrid;
using daypaper::ui::SortMarker;

namespace {

class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        // Delivered by the newest-first list as ids 4, 3, 2, 1.
        catalog.insert({"http://h/1.jpg", "banana", "b", "2026-12-01"});
        catalog.insert({"http://h/2.jpg", "apple", "d", "2026-12-02"});
        catalog.insert({"http://h/3.jpg", "cherry", "a", "2026-12-03"});
        catalog.insert({"http://h/4.jpg", "apple", "c", "2026-12-04"});
        dm.newestFirstList();
        grid.resize(491, 208);
    }

    QStringList ids() {
        QStringList list;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            list << grid.model()->index(row, 0).data().toString();
        return list;
    }
    QString currentId() { return grid.model()->index(dm.sharedQuery.currentRow(), 0).data().toString(); }

    TempCatalog catalog;
    CatalogModule dm{catalog.path()};
    CatalogGrid grid{dm.sharedQuery, nullptr};
};

}  // namespace

TEST_F(Grid, ShowsIdCaptionAndExplainWithTheirTitlesAndWidths) {
    const QAbstractItemModel* model = grid.model();
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "id") << "the name the catalog reports";
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "标题");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "相关");
    EXPECT_EQ(grid.columnWidth(0), 40);
    EXPECT_EQ(grid.columnWidth(1), 330);
    EXPECT_EQ(grid.columnWidth(2), 80);
    EXPECT_EQ(model->index(0, 1).data().toString(), "apple");
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "▶") << "the indicator marks the current row";
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), "");
    EXPECT_TRUE(grid.horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(Grid, TitleClicksSortTheFetchedRowsInMemory) {
    struct Step {
        int column;
        bool ctrl;
        QStringList order;
    };
    const std::vector<Step> steps{
        {1, false, {"3", "1", "4", "2"}},  // caption, first direction: highest first;
                                           // equal captions keep their delivery order
        {1, false, {"4", "2", "1", "3"}},  // reversed
        {0, false, {"1", "2", "3", "4"}},  // Id, first direction: lowest first
        {0, false, {"4", "3", "2", "1"}},
        {2, false, {"2", "4", "1", "3"}},  // explain: d, c, b, a
    };
    for (const Step& step : steps) {
        grid.titleClicked(step.column, step.ctrl);
        EXPECT_EQ(ids(), step.order) << "column " << step.column;
    }
    EXPECT_EQ(grid.sortMarker(), (SortMarker{2, SortMarker::First}));
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 2);
}

TEST_F(Grid, CtrlClicksWaitForCtrlToBeReleasedAndNoMarkerRestoresDelivery) {
    grid.titleClicked(0, false);
    grid.titleClicked(0, false);
    EXPECT_EQ(ids(), (QStringList{"4", "3", "2", "1"}));
    grid.titleClicked(0, true);
    EXPECT_EQ(grid.sortMarker(), SortMarker{}) << "the marker goes at once";
    grid.titleClicked(1, true);
    EXPECT_EQ(ids(), (QStringList{"4", "3", "2", "1"})) << "the rows wait for Ctrl";
    QTest::keyRelease(&grid, Qt::Key_Control);
    EXPECT_EQ(ids(), (QStringList{"3", "1", "4", "2"}));
    grid.titleClicked(1, true);
    grid.titleClicked(1, true);
    grid.ctrlReleased();
    EXPECT_EQ(ids(), (QStringList{"4", "3", "2", "1"})) << "delivery order";
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), -1);
}

TEST_F(Grid, CurrentRowAndBoundValuesStayOnTheirRecordWhileSorted) {
    dm.sharedQuery.setCurrentRow(2);  // id 2
    grid.titleClicked(0, false);
    EXPECT_EQ(currentId(), "2");
    EXPECT_EQ(grid.currentIndex().row(), dm.sharedQuery.currentRow());
    EXPECT_EQ(dm.dataSource.fieldValue("caption"), "apple");
    dm.dataSource.setFieldValue("caption", "zucchini");
    grid.titleClicked(1, false);  // posts the edit, then sorts
    EXPECT_EQ(ids().first(), "2");
    EXPECT_EQ(currentId(), "2");
    dm.recentList();
    EXPECT_EQ(grid.sortMarker(), SortMarker{}) << "a new result set starts unsorted";
}

TEST_F(Grid, FindMakesTheNextMatchingRowCurrentAndWraps) {
    EXPECT_TRUE(grid.findNext("APPLE"));
    EXPECT_EQ(currentId(), "2");
    EXPECT_TRUE(grid.findNext("apple"));
    EXPECT_EQ(currentId(), "4") << "wrapped round to the first row";
    EXPECT_TRUE(grid.findNext("cher"));
    EXPECT_EQ(currentId(), "3");
    EXPECT_FALSE(grid.findNext("durian"));
    EXPECT_EQ(currentId(), "3");
}

TEST_F(Grid, CtrlFOpensTheFindDialog) {
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    auto* dialog = grid.findChild<daypaper::ui::FindDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->text->setText("banana");
    dialog->findNext();
    EXPECT_EQ(currentId(), "1");
    MessageBoxRecorder boxes;
    dialog->text->setText("durian");
    dialog->findNext();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "'durian' not found");
}

TEST_F(Grid, CtrlDeleteAsksAndDeletesOnlyOnOk) {
    {
        MessageBoxRecorder cancel(QMessageBox::Cancel);
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(cancel.boxes.size(), 1u);
        EXPECT_EQ(cancel.boxes[0].text, "Delete record?");
        EXPECT_EQ(cancel.boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
    EXPECT_EQ(ids().size(), 4);
    MessageBoxRecorder ok(QMessageBox::Ok);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ids(), (QStringList{"3", "2", "1"}));
    dm.imageLookup("none");
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ok.boxes.size(), 1u) << "an empty grid asks nothing";
}

TEST_F(Grid, OnlyALeftClickReleasedOverADataCellCounts) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicks(&grid, &CatalogGrid::cellClicked);
    const QPoint cell = grid.visualRect(grid.model()->index(1, 1)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(dm.sharedQuery.currentRow(), 1) << "the press made the row current";
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(10, grid.viewport()->height() - 3));
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseClick(grid.verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(clicks.size(), 1);
}

namespace {

// What Qt's model checker found wrong, collected from its warnings while one is set.
QStringList* modelFailures = nullptr;
void collectModelFailures(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (modelFailures && type == QtWarningMsg && qstrcmp(context.category, "qt.modeltest") == 0) {
        *modelFailures << text;
    }
}

}  // namespace

TEST(GridModel, StaysAConsistentModelThroughOpenFetchSortAndDelete) {
    TempCatalog catalog;
    for (int i = 1; i <= 60; ++i) {
        catalog.insert({QStringLiteral("http://h/%1.jpg").arg(i), QStringLiteral("c%1").arg(i % 7), "e",
                        QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate)});
    }
    CatalogModule dm(catalog.path());
    CatalogGrid grid(dm.sharedQuery, nullptr);
    QStringList failures;
    modelFailures = &failures;
    const QtMessageHandler previous = qInstallMessageHandler(collectModelFailures);
    dm.newestFirstList();
    EXPECT_EQ(grid.model()->rowCount(), 50);
    {
        // Made after the first open: Qt 6.4's checker fetches from inside its own reset
        // handler, before it marks the reset finished, and takes the rows that arrive for
        // a fault of the model. Made here, it fetches the rest itself.
        QAbstractItemModelTester tester(grid.model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        while (grid.model()->canFetchMore({})) {
            grid.model()->fetchMore({});
        }
        EXPECT_EQ(grid.model()->rowCount(), 60);
        grid.titleClicked(1, false);
        grid.titleClicked(1, true);
        grid.ctrlReleased();
        MessageBoxRecorder ok(QMessageBox::Ok);
        grid.confirmDelete();
        EXPECT_EQ(grid.model()->rowCount(), 59);
        dm.recentList();
        dm.imageLookup("none");
        EXPECT_EQ(grid.model()->rowCount(), 0);
    }
    qInstallMessageHandler(previous);
    modelFailures = nullptr;
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

TEST_F(Grid, ARefusedRowChangeKeepsTheGridOnTheQuerysRowAndASortThatFailedShowsNoMarker) {
    MessageBoxRecorder boxes;
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    dm.dataSource.setFieldValue("ID", "not a number");  // its post fails: datatype mismatch
    for (const auto& move : std::vector<std::function<void()>>{
             [&] { grid.setCurrentIndex(grid.model()->index(2, 1)); },
             [&] { QTest::keyClick(&grid, Qt::Key_Down); },
             [&] {
                 QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                                   grid.visualRect(grid.model()->index(3, 1)).center());
             }}) {
        move();
        QCoreApplication::processEvents();
        EXPECT_EQ(dm.sharedQuery.currentRow(), 0);
        EXPECT_EQ(grid.currentIndex().row(), 0) << "the highlighted row is the query's row";
        EXPECT_EQ(grid.selectionModel()->selectedRows().value(0).row(), 0);
    }
    EXPECT_EQ(boxes.boxes.size(), 3u) << "each refusal is shown";

    daypaper::ui::guarded([&] { grid.titleClicked(1, false); });
    EXPECT_EQ(boxes.boxes.size(), 4u);
    EXPECT_EQ(grid.sortMarker(), SortMarker{}) << "the sort failed on the same post";
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), -1);
    EXPECT_EQ(ids(), (QStringList{"not a number", "3", "2", "1"}))
        << "the rows kept their order and the edit";
}

TEST_F(Grid, DeleteRemovesOnlyTheRecordThatWasCurrentWhenItAsked) {
    // While the box is open, a harvest replaces the rows: its look-up shows id 3 alone.
    {
        const daypaper::test::MessageBoxAnswererGuard answerer([&](const daypaper::ui::MessageBoxRequest&) {
            dm.imageLookup("http://h/3.jpg");
            return QMessageBox::Ok;
        });
        grid.confirmDelete();
    }
    EXPECT_EQ(daypaper::test::scalar(dm.connection.handle(), "select count(*) from image"), "4")
        << "id 4 was asked about and is no longer shown: nothing is deleted";
    EXPECT_EQ(ids(), QStringList{"3"});
}

TEST(GridSort, RowsFetchedIntoASortedGridKeepTheViewWhereItWas) {
    TempCatalog catalog;
    for (int i = 1; i <= 120; ++i) {
        catalog.insert({QStringLiteral("http://h/%1.jpg").arg(i),
                        QStringLiteral("c%1").arg(i, 3, 10, QChar(u'0')), "e", "2026-12-01"});
    }
    CatalogModule dm(catalog.path());
    CatalogGrid grid(dm.sharedQuery, nullptr);
    dm.newestFirstList();
    grid.titleClicked(1, false);
    const QPersistentModelIndex kept = grid.model()->index(30, 1);
    const QString record = kept.data().toString();
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    grid.model()->fetchMore({});
    EXPECT_EQ(grid.model()->rowCount(), 100);
    EXPECT_EQ(resets.size(), 0) << "a reset sends the view back to the top";
    ASSERT_TRUE(kept.isValid());
    EXPECT_EQ(kept.data().toString(), record) << "the index follows its record";
}
