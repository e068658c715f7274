// The run's catalog entry: saved with the values its own run found, and a refused
// first insert's "." reaching the run-wide strings the window shows.
#include "catalog/CatalogModule.h"
#include "harvest/DayEntry.h"
#include "harvest/RunCatalogEntry.h"
#include "harvest/RunStrings.h"
#include "tests/support/TempCatalog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

using daypaper::catalog::CatalogModule;
using daypaper::harvest::DayEntry;
using daypaper::harvest::RunStrings;
using daypaper::harvest::saveRunCatalogEntry;
using daypaper::test::TempCatalog;

namespace {

class RunEntry : public ::testing::Test {
protected:
    void SetUp() override {
        strings->set(RunStrings::ImageUrl, "http://h/later-run.jpg");
        strings->set(RunStrings::ImageCaption, "later run");
        strings->set(RunStrings::ImageExplain, "later run's description");
    }
    QString column(const char* name) {
        return catalog.sharedQuery.value(0, catalog.sharedQuery.fieldIndex(QLatin1String(name))).toString();
    }

    TempCatalog file;
    CatalogModule catalog{file.path()};
    std::shared_ptr<RunStrings> strings = std::make_shared<RunStrings>();
    DayEntry entry = [] {
        DayEntry made;
        made.imageUrl = "http://h/this-run.jpg";
        made.caption = "this run";
        made.explain = "this run's description";
        return made;
    }();
};

}  // namespace

TEST_F(RunEntry, IsSavedWithItsOwnRunsValuesNotTheRunWideOnes) {
    saveRunCatalogEntry(catalog, strings, entry);
    ASSERT_EQ(catalog.sharedQuery.rowCount(), 1);
    EXPECT_EQ(column("image"), "http://h/this-run.jpg");
    EXPECT_EQ(column("caption"), "this run");
    EXPECT_EQ(column("explain"), "this run's description");
    EXPECT_EQ(strings->get(RunStrings::ImageExplain), "later run's description")
        << "nothing to tell the window";
}

TEST_F(RunEntry, ARefusedFirstInsertLeavesAFullStopInTheRowAndTheRunWideStrings) {
    ASSERT_EQ(file.exec("CREATE TRIGGER no_first BEFORE INSERT ON image WHEN NEW.explain <> '.' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    saveRunCatalogEntry(catalog, strings, entry);
    ASSERT_EQ(catalog.sharedQuery.rowCount(), 1);
    EXPECT_EQ(column("image"), "http://h/this-run.jpg");
    EXPECT_EQ(column("explain"), ".");
    EXPECT_EQ(strings->get(RunStrings::ImageExplain), ".");
    EXPECT_EQ(strings->get(RunStrings::ImageUrl), "http://h/later-run.jpg");
}
