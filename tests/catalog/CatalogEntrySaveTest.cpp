// The catalog entry save: one insert, one retry with ".", then the newest-first list.
#include "catalog/CatalogEntrySave.h"
#include "catalog/CatalogInUse.h"
#include "catalog/CatalogModule.h"
#include "platform/Error.h"
#include "tests/support/TempCatalog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using daypaper::Error;
using daypaper::catalog::CatalogModule;
using daypaper::catalog::EntryValues;
using daypaper::catalog::saveCatalogEntry;
using daypaper::test::TempCatalog;

namespace {

// Runs saveCatalogEntry on a temporary catalog. The fields below stand for the window's inputs: a
// test sets them before the save and reads explain afterwards, where the "." of a retry shows.
class EntrySave : public ::testing::Test {
protected:
    // Each function reads its field when it is called, not when values() is, so a field changed
    // between two saves takes effect. They hold this, so they must not outlive the fixture.
    EntryValues values() {
        return {.imageUrl = [this] { return url; },
                .caption = [this] { return caption; },
                .explain = [this] { return explain; },
                .setExplain = [this](const QString& text) { explain = text; },
                .today = [this] { return days.at(std::min<std::size_t>(clockReads++, days.size() - 1)); }};
    }
    // The first insert of an entry whose description is not "." fails.
    void refuseFirstAttempts() {
        // Judges by description, not by count: "说明" is refused each time, while a retry that
        // brings "." goes through.
        ASSERT_EQ(catalog.exec("CREATE TRIGGER no_first BEFORE INSERT ON image WHEN NEW.explain <> '.' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                  SQLITE_OK);
    }
    // Reads row 0, whichever row is current.
    QString column(const char* name) {
        return dm.sharedQuery.value(0, dm.sharedQuery.fieldIndex(QLatin1String(name))).toString();
    }

    TempCatalog catalog;
    // Declared after catalog because it needs its path; being destroyed first, it closes its
    // connection before the temporary catalog goes.
    CatalogModule dm{catalog.path()};
    QString url = "http://cn.bing.com/th?id=OHR.It's_\"1\".jpg";
    QString caption = "海边的灯塔 (© 'x'; \"y\")";
    QString explain = "说明";
    // The days that successive clock reads give; the last one repeats. With the 15th and 16th,
    // reads give 15, 16, 16. It must not be empty, or at() throws.
    std::vector<QDate> days{QDate(2026, 12, 15)};
    std::size_t clockReads = 0;
};

}  // namespace

TEST_F(EntrySave, InsertsTheEntryAndShowsItFirstInTheNewestFirstList) {
    // Dated after the new entry's 2026-12-15: a list ordered by date would show this row first, so
    // the new entry on top proves the order by id.
    catalog.insert({"http://h/old.jpg", "old", "old", "2027-01-01"});
    dm.fullList();
    saveCatalogEntry(dm, values());
    EXPECT_EQ(dm.sharedQuery.sql(), "select * from image  order by id desc");
    EXPECT_EQ(dm.sharedQuery.rowCount(), 2);
    EXPECT_EQ(dm.sharedQuery.currentRow(), 0);
    EXPECT_EQ(column("image"), url);
    EXPECT_EQ(column("caption"), caption);
    EXPECT_EQ(column("explain"), "说明");
    EXPECT_EQ(column("date"), "2026-12-15");
    EXPECT_EQ(explain, "说明") << "no retry happened";
}

TEST_F(EntrySave, AnAddressAlreadyCataloguedIsNotAddedAgain) {
    // Two runs that both found the picture new both save it.
    saveCatalogEntry(dm, values());
    // Changed so that the caption found at the end tells which of the two saves supplied the row.
    caption = "the other run's caption";
    saveCatalogEntry(dm, values());
    EXPECT_EQ(dm.sharedQuery.sql(), "select * from image  order by id desc")
        << "the list is shown all the same";
    ASSERT_EQ(dm.sharedQuery.rowCount(), 1);
    EXPECT_EQ(column("caption"), "海边的灯塔 (© 'x'; \"y\")");
}

TEST_F(EntrySave, APictureCataloguedUnderTheOtherSchemeIsNotAddedAgain) {
    const QString http = "http://cn.bing.com/th?id=OHR.Same_1920x1080.jpg";
    catalog.insert({http, "stored over http", "", "2026-12-01"});
    url = "https://cn.bing.com/th?id=OHR.Same_1920x1080.jpg";
    saveCatalogEntry(dm, values());
    // group_concat joins rows with a comma, so this one comparison fails both on a second row and
    // on a rewritten address.
    EXPECT_EQ(daypaper::test::scalar(dm.connection.handle(), "select group_concat(image) from image"), http)
        << "the stored row is not rewritten";
    url = "ftp://cn.bing.com/other.jpg";
    saveCatalogEntry(dm, values());
    EXPECT_EQ(daypaper::test::scalar(dm.connection.handle(), "select count(*) from image"), "2")
        << "only http and https name one picture";
}

TEST_F(EntrySave, FailedFirstInsertIsRetriedOnceWithAFullStopAndTheLaterDate) {
    refuseFirstAttempts();
    // The first insert takes the 15th and fails, the retry takes the 16th; the date stored
    // therefore shows which clock read was used.
    days = {QDate(2026, 12, 15), QDate(2026, 12, 16)};
    saveCatalogEntry(dm, values());
    ASSERT_EQ(dm.sharedQuery.rowCount(), 1);
    EXPECT_EQ(column("explain"), ".");
    EXPECT_EQ(column("caption"), caption);
    EXPECT_EQ(column("date"), "2026-12-16") << "the retry reads the clock again";
    EXPECT_EQ(explain, ".");
}

TEST_F(EntrySave, WhenTheRetryFailsItsErrorReachesTheCallerAndNothingIsAdded) {
    // No WHEN clause here, so the retry with "." is refused as well.
    ASSERT_EQ(catalog.exec("CREATE TRIGGER no_rows BEFORE INSERT ON image "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    // Opens the result set beforehand; otherwise its being closed after the failed save would
    // prove nothing.
    dm.recentList();
    try {
        saveCatalogEntry(dm, values());
        ADD_FAILURE() << "both inserts must fail";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("refused")) << e.what();
    }
    EXPECT_EQ(explain, ".");
    EXPECT_FALSE(dm.sharedQuery.isOpen()) << "the grid stays empty";
    dm.fullList();
    EXPECT_EQ(dm.sharedQuery.rowCount(), 0);
}

TEST_F(EntrySave, ACatalogAnotherDaypaperHoldsIsReportedAsInUseWithoutARetry) {
    // Another connection reading the catalog keeps the insert from committing; a retry
    // would only wait again, and store "." should the lock end meanwhile.
    CatalogModule reader(catalog.path());
    // In exclusive locking mode the reader keeps its shared lock after the read, for as long as
    // its connection lives.
    reader.recentList();
    dm.recentList();
    EXPECT_THROW(saveCatalogEntry(dm, values()), daypaper::catalog::CatalogInUse);
    EXPECT_EQ(explain, "说明") << "the description is kept for the next run";
    EXPECT_FALSE(dm.sharedQuery.isOpen()) << "the grid stays empty";
    // The connection that held the lock looks for itself: the refused insert left no row.
    reader.fullList();
    EXPECT_EQ(reader.sharedQuery.rowCount(), 0);
}

TEST_F(EntrySave, AnInsertThatReportsFailureButLandedIsNotMadeTwice) {
    // As an I/O error at the journal's last sync does: the row is committed, the insert
    // reports a failure.
    ASSERT_EQ(catalog.exec("CREATE TRIGGER landed_but_failed AFTER INSERT ON image WHEN NEW.explain <> '.' "
                           "BEGIN SELECT RAISE(FAIL, 'disk I/O error'); END"),
              SQLITE_OK);
    saveCatalogEntry(dm, values());
    EXPECT_EQ(dm.sharedQuery.sql(), "select * from image  order by id desc");
    // A retry made on the reported error alone would show here as a second row or as a "." in the
    // description.
    ASSERT_EQ(dm.sharedQuery.rowCount(), 1);
    EXPECT_EQ(column("explain"), "说明") << "the row that landed is the one kept";
    EXPECT_EQ(explain, "说明") << "no second insert was made";
}
