// Editing the shared query's rows through the data source: posting by id, discarding
// on replace, deleting by id.
#include "catalog/CatalogModule.h"
#include "platform/Error.h"
#include "tests/support/TempCatalog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QSet>

using daypaper::Error;
using daypaper::catalog::CatalogModule;
using daypaper::catalog::Dataset;
using daypaper::test::TempCatalog;

namespace {

// Each test starts with three stored rows and the list open on its first one, so an edit without a
// move concerns id 3.
class DatasetEdit : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 3; ++i) {
            catalog.insert({QStringLiteral("http://h/%1.jpg").arg(i), QStringLiteral("c%1").arg(i),
                            QStringLiteral("e%1").arg(i), "2026-12-01"});
        }
        // Row r now holds id 3 - r: row 0 is id 3 and row 2 is id 1. The row numbers in the tests
        // below rest on this order.
        dm.newestFirstList();  // ids 3, 2, 1
    }

    // What the catalog holds, read through the module's own connection: once it has
    // written, its exclusive lock keeps every other connection out.
    QString stored(int id, const char* column) {
        // A column name cannot be a bound parameter, so it is put into the SQL as text; callers
        // pass literals only.
        return daypaper::test::scalar(
            dm.connection.handle(),
            QStringLiteral("select %1 from image where id = %2").arg(QLatin1String(column)).arg(id));
    }

    QString storedIds() {
        QStringList ids;
        for (int id = 1; id <= 3; ++id) {
            // A deleted row reads back as an empty string, which is how it drops out of the list.
            if (!stored(id, "id").isEmpty()) ids << QString::number(id);
        }
        return ids.join(u',');
    }

    // Declared before the module, which needs its path to open; destruction runs in reverse, so
    // the module goes before the catalog it uses.
    TempCatalog catalog;
    CatalogModule dm{catalog.path()};
};

}  // namespace

TEST_F(DatasetEdit, TypingStartsAnEditThatIsPostedWhenTheRowMoves) {
    // The capital C checks that field names match in any case. The quotes and the non-ASCII
    // character would show an escaping or encoding mistake in the written value.
    dm.dataSource.setFieldValue("Caption", "it's \"新\"");
    EXPECT_EQ(dm.sharedQuery.state(), Dataset::State::Edit);
    EXPECT_EQ(dm.dataSource.fieldValue("caption"), "it's \"新\"");
    EXPECT_EQ(stored(3, "caption"), "c3") << "nothing is written before the post";

    // Leaving row 0 is what posts the edit; no explicit post() is called.
    dm.sharedQuery.setCurrentRow(1);
    EXPECT_EQ(dm.sharedQuery.state(), Dataset::State::Browse);
    EXPECT_EQ(stored(3, "caption"), "it's \"新\"");
    EXPECT_EQ(stored(3, "explain"), "e3") << "only changed columns are written";
    EXPECT_EQ(stored(2, "caption"), "c2") << "only the row with the current id";
    // The held row shows the new caption too, without the list being run again.
    EXPECT_EQ(dm.sharedQuery.value(0, 1), "it's \"新\"");
}

TEST_F(DatasetEdit, EditWithoutChangeWritesNothing) {
    // Another reader makes any write fail, so moving on proves nothing was written.
    CatalogModule reader(catalog.path());
    reader.recentList();
    dm.sharedQuery.edit();
    // The same text as stored, so no column counts as changed and the post has nothing to write.
    dm.dataSource.setFieldValue("caption", "c3");
    EXPECT_NO_THROW(dm.sharedQuery.setCurrentRow(2));
    EXPECT_EQ(dm.sharedQuery.state(), Dataset::State::Browse);
    EXPECT_EQ(dm.sharedQuery.currentRow(), 2);
}

TEST_F(DatasetEdit, ClosingTheDatasetItselfDropsAnUnpostedEdit) {
    dm.dataSource.setFieldValue("explain", "never stored");
    // Unlike a move to another row, closing does not post.
    dm.sharedQuery.close();
    EXPECT_EQ(stored(3, "explain"), "e3");
    EXPECT_EQ(dm.dataSource.fieldValue("explain"), QVariant()) << "closed: bound fields show nothing";
}

TEST_F(DatasetEdit, FailedPostKeepsTheEditAndTheCurrentRow) {
    // A second module on the same file holds a read lock too, so this one cannot write.
    CatalogModule reader(catalog.path());
    // The reader must come before any write by dm, whose exclusive lock would then keep it out.
    reader.recentList();
    dm.dataSource.setFieldValue("caption", "changed");
    try {
        dm.sharedQuery.setCurrentRow(1);
        ADD_FAILURE() << "the post must fail while another connection reads";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("locked")) << e.what();
    }
    // The post comes before the move, so its failure leaves row 0 current and the typed text in
    // place for another try.
    EXPECT_EQ(dm.sharedQuery.currentRow(), 0);
    EXPECT_EQ(dm.sharedQuery.state(), Dataset::State::Edit);
    EXPECT_EQ(dm.dataSource.fieldValue("caption"), "changed");
}

TEST_F(DatasetEdit, DeleteRemovesTheRowWithTheCurrentId) {
    dm.sharedQuery.setCurrentRow(1);
    dm.sharedQuery.deleteCurrent();
    EXPECT_EQ(storedIds(), "1,3");
    EXPECT_EQ(dm.sharedQuery.rowCount(), 2);
    // The row number stays and the next record slides into it: rows 3, 2, 1 become 3, 1, so row 1
    // is now id 1.
    EXPECT_EQ(dm.sharedQuery.currentRow(), 1);
    EXPECT_EQ(dm.currentSecondColumn(), "c1");

    // This deletes id 1, the last row, so the current row falls back to 0; the next call deletes
    // id 3 there.
    dm.sharedQuery.deleteCurrent();
    dm.sharedQuery.deleteCurrent();
    EXPECT_EQ(dm.sharedQuery.currentRow(), -1);
    dm.sharedQuery.deleteCurrent();  // empty: nothing happens
    EXPECT_EQ(storedIds(), "");
}

TEST_F(DatasetEdit, EmptyOrClosedResultSetCannotBeEdited) {
    // No address matches, so the result set is open but has no row; the second half repeats the
    // checks on a closed one.
    dm.imageLookup("http://h/none.jpg");
    EXPECT_FALSE(dm.dataSource.canModify("caption"));
    EXPECT_THROW(dm.dataSource.setFieldValue("caption", "x"), Error);
    dm.sharedQuery.close();
    EXPECT_FALSE(dm.dataSource.canModify("caption"));
    EXPECT_THROW(dm.dataSource.setFieldValue("caption", "x"), Error);
}

namespace {

// Column 0 is the id. Only rows fetched so far are listed, in their present order.
QStringList ids(const Dataset& dataset) {
    QStringList list;
    for (int row = 0; row < dataset.rowCount(); ++row)
        list << dataset.value(row, 0).toString();
    return list;
}

}  // namespace

TEST(DatasetFetch, AnEditedRowIsNotDeliveredAgainByALaterFetch) {
    TempCatalog catalog;
    catalog.insertNumbered(60);  // the full list delivers ids 60 down to 1
    CatalogModule dm(catalog.path());
    dm.fullList();
    ASSERT_EQ(dm.sharedQuery.rowCount(), 50);
    dm.dataSource.setFieldValue("date", "2000-01-01");  // moves id 60 behind every unread row
    dm.sharedQuery.post();
    dm.sharedQuery.fetchMore();
    const QStringList fetched = ids(dm.sharedQuery);
    // 50 held rows plus the 10 unread ones; id 60 delivered again would make 61. The set below
    // also catches a repeat that hides a missing row.
    EXPECT_EQ(fetched.size(), 60);
    EXPECT_EQ(QSet<QString>(fetched.begin(), fetched.end()).size(), fetched.size()) << "no id twice";
}

TEST(DatasetFetch, RowsFetchedAfterADeleteKeepTheirRecordsThroughSortAndUnsort) {
    TempCatalog catalog;
    catalog.insertNumbered(60);  // the full list delivers ids 60 down to 1
    CatalogModule dm(catalog.path());
    dm.fullList();
    dm.sharedQuery.deleteCurrent();  // id 60
    dm.sharedQuery.fetchMore();
    // 49 rows left of the first 50, plus the remaining 10.
    ASSERT_EQ(dm.sharedQuery.rowCount(), 59);
    dm.sharedQuery.setCurrentRow(49);
    // Rows 0 to 48 hold ids 59 to 11, so row 49 is the first one fetched after the delete, where a
    // row number and its place in the delivery differ by one.
    ASSERT_EQ(dm.sharedQuery.value(49, 0), 10);
    // Ascending order takes id 10 to row 9, descending order back to row 49; the current row has
    // to follow both times.
    dm.sharedQuery.sortRows(0, Qt::AscendingOrder);
    dm.sharedQuery.sortRows(0, Qt::DescendingOrder);
    EXPECT_EQ(dm.sharedQuery.value(dm.sharedQuery.currentRow(), 0), 10)
        << "the current row stays on its record";
    dm.sharedQuery.unsortRows();
    QStringList delivered;
    for (int id = 59; id >= 1; --id)
        delivered << QString::number(id);
    EXPECT_EQ(ids(dm.sharedQuery), delivered);
    EXPECT_EQ(dm.sharedQuery.value(dm.sharedQuery.currentRow(), 0), 10);
}

TEST(DatasetFetch, FetchingMoreAfterEveryHeldRowWasDeletedLeavesNoCurrentRow) {
    TempCatalog catalog;
    // Exactly one fetch's worth of rows: the first fetch is filled before the statement reports
    // its end, so another fetch is still possible.
    for (int i = 0; i < Dataset::kFetchSize; ++i) {
        catalog.insert({QStringLiteral("http://h/%1.jpg").arg(i), {}, {}, "2026-12-01"});
    }
    CatalogModule dm(catalog.path());
    dm.newestFirstList();
    while (dm.sharedQuery.rowCount() > 0) {
        dm.sharedQuery.deleteCurrent();
    }
    ASSERT_TRUE(dm.sharedQuery.canFetchMore()) << "the statement has not said it is done";
    // This fetch brings no rows, and must not make row 0 current in an empty set.
    dm.sharedQuery.fetchMore();
    EXPECT_EQ(dm.sharedQuery.rowCount(), 0);
    EXPECT_EQ(dm.sharedQuery.currentRow(), -1);
    EXPECT_FALSE(dm.sharedQuery.currentId().isValid());
    EXPECT_NO_THROW(dm.sharedQuery.deleteCurrent());
    // With no current row, deleting is a quiet no-op but starting an edit is an error.
    EXPECT_THROW(dm.sharedQuery.edit(), Error);
}
