// The catalog store: connection settings, the lists, the image look-up, reading the
// current row, and the engine's failures.
#include "catalog/CatalogInUse.h"
#include "catalog/CatalogModule.h"
#include "platform/Error.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Guards.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/TempCatalog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using daypaper::Error;
using daypaper::catalog::CatalogModule;
using daypaper::test::CatalogRow;
using daypaper::test::TempCatalog;

namespace {

// Asks over the module's own connection, since settings such as cache_size and foreign_keys belong
// to a connection and another one would answer with its own. The module must have run an operation
// first, as that is what opens the connection.
QString pragma(CatalogModule& dm, const char* name) {
    return daypaper::test::scalar(dm.connection.handle(), QStringLiteral("PRAGMA ") + QLatin1String(name));
}

// Gives the field's values for the rows fetched so far, not for the whole result: after a list of
// 60 rows that is 50 values until fetchMore is called.
QStringList column(CatalogModule& dm, const QString& field) {
    QStringList values;
    const int index = dm.sharedQuery.fieldIndex(field);
    for (int row = 0; row < dm.sharedQuery.rowCount(); ++row) {
        values << dm.sharedQuery.value(row, index).toString();
    }
    return values;
}

}  // namespace

TEST(CatalogModule, ConnectionOpensOnFirstOperationWithTheFiveSettings) {
    TempCatalog catalog;
    CatalogModule dm(catalog.path());
    // The constructor only notes the path. Opening waits for the first operation, so a module can
    // be made while the catalog is missing or locked.
    EXPECT_FALSE(dm.connection.isOpen());
    dm.recentList();
    ASSERT_TRUE(dm.connection.isOpen());
    EXPECT_EQ(pragma(dm, "cache_size"), "10000");
    EXPECT_EQ(pragma(dm, "locking_mode"), "exclusive");
    EXPECT_EQ(pragma(dm, "synchronous"), "2") << "FULL: a committed row survives a power cut";
    EXPECT_EQ(pragma(dm, "journal_mode"), "delete");
    // SQLite leaves foreign keys unenforced by default and forgets the setting with the
    // connection, so it has to be made at each open.
    EXPECT_EQ(pragma(dm, "foreign_keys"), "1");
    EXPECT_EQ(pragma(dm, "encoding"), "UTF-8");
}

TEST(CatalogModule, ListsOrderAndFetchFiftyAtATime) {
    TempCatalog catalog;
    // Sixty rows in pairs make thirty dates, 2026-01-01 to 2026-01-30; ids 59 and 60 share the
    // last.
    catalog.insertNumbered(60, 2);  // two rows per date: equal dates show the order between ids
    CatalogModule dm(catalog.path());

    dm.recentList();
    ASSERT_EQ(dm.sharedQuery.rowCount(), 50);
    // Latest date first; the two rows of one date by ascending id.
    EXPECT_EQ(column(dm, "id").mid(0, 4), (QStringList{"59", "60", "57", "58"}));
    // Ten more rows are stored, yet nothing is added: the recent list itself ends at fifty, while
    // the full list below merely fetches in steps of fifty.
    dm.sharedQuery.fetchMore();
    EXPECT_EQ(dm.sharedQuery.rowCount(), 50);
    EXPECT_EQ(dm.sharedQuery.currentRow(), 0);

    dm.fullList();
    EXPECT_EQ(dm.sharedQuery.rowCount(), 50);
    EXPECT_TRUE(dm.sharedQuery.canFetchMore());
    dm.sharedQuery.fetchMore();
    EXPECT_EQ(dm.sharedQuery.rowCount(), 60);
    EXPECT_FALSE(dm.sharedQuery.canFetchMore());
    const QStringList dates = column(dm, "date");
    EXPECT_EQ(dates.first(), "2026-01-30");
    EXPECT_EQ(dates.last(), "2026-01-01");

    dm.newestFirstList();
    EXPECT_EQ(dm.sharedQuery.rowCount(), 50);
    // The remaining ten rows must be fetched before the ids are read, or the last one would be 11
    // instead of 1.
    dm.sharedQuery.fetchMore();
    const QStringList ids = column(dm, "id");
    ASSERT_EQ(ids.size(), 60);
    EXPECT_EQ(ids.first(), "60");
    EXPECT_EQ(ids.last(), "1");
}

TEST(CatalogModule, EveryRowsAddressAndDateAreReadWithoutTouchingTheGrid) {
    TempCatalog catalog;
    catalog.insert({"http://h/a.jpg", "a", "", "2026-12-01"});
    // A date in another format comes back as it was stored: it is handed on as text.
    catalog.insert({"http://h/b.jpg", "b", "", "15.12.2026"});
    // Its image is NULL. cataloguedPictures leaves such a row out, while the grid counts it: two
    // rows below against a rowCount of three.
    ASSERT_EQ(catalog.exec("insert into image (caption, date) values ('no address', '2020-01-01')"),
              SQLITE_OK);
    CatalogModule dm(catalog.path());
    dm.fullList();
    // Moved off the first row, so that a query that reset the grid's position would be noticed.
    dm.sharedQuery.setCurrentRow(1);
    QStringList rows;
    for (const auto& row : dm.cataloguedPictures()) {
        rows << row.image + u'|' + row.date;
    }
    // Sorted here because the order of cataloguedPictures is not part of the check.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"http://h/a.jpg|2026-12-01", "http://h/b.jpg|15.12.2026"}));
    EXPECT_EQ(dm.sharedQuery.sql(), "select * from image   order by date desc  ");
    EXPECT_EQ(dm.sharedQuery.rowCount(), 3);
    EXPECT_EQ(dm.sharedQuery.currentRow(), 1);
}

TEST(CatalogModule, ACatalogAnotherConnectionHoldsIsWaitedForThenReportedAsInUse) {
    TempCatalog catalog;
    // As the window of another daypaper does: its reads keep the catalog locked.
    auto window = std::make_unique<CatalogModule>(catalog.path());
    window->recentList();
    CatalogModule run(catalog.path());
    EXPECT_EQ(run.imageLookup("http://h/a.jpg"), 0) << "reading is shared";
    try {
        // The look-up left its result set open; it is closed before the statement is replaced.
        run.sharedQuery.close();
        run.sharedQuery.setSql("insert into image (image) values ('http://h/a.jpg')");
        // The insert needs the catalog to itself, which the window's shared lock prevents. SQLite
        // waits out its busy time before the error comes, so this step takes a while.
        run.sharedQuery.execute({});
        ADD_FAILURE() << "the write must wait, then fail";
    } catch (const daypaper::catalog::CatalogInUse& e) {
        EXPECT_TRUE(e.message().contains("locked")) << e.what();
    }
    // Closes the window's connection, and its lock goes with it.
    window.reset();
    // The statement set before is still in place after the failure, so it can be executed again as
    // it is.
    run.sharedQuery.execute({});
    EXPECT_EQ(run.imageLookup("http://h/a.jpg"), 1) << "the lock's end lets it through";
}

// Differs from the case above in the lock held: after a write, exclusive locking mode keeps the
// exclusive lock, so even a look-up by another connection is refused.
TEST(CatalogModule, ACatalogAnotherConnectionHasWrittenIsInUseFromItsOpen) {
    TempCatalog catalog;
    // As the window of another daypaper after an edit: its write keeps the catalog
    // locked, so that the settings of a new connection already wait for it.
    CatalogModule window(catalog.path());
    window.recentList();
    window.sharedQuery.close();
    window.sharedQuery.setSql("insert into image (image) values ('http://h/a.jpg')");
    window.sharedQuery.execute({});
    CatalogModule run(catalog.path());
    EXPECT_THROW(run.imageLookup("http://h/a.jpg"), daypaper::catalog::CatalogInUse);
    // A connection whose settings could not be made is not left half open.
    EXPECT_FALSE(run.connection.isOpen());
}

TEST(CatalogModule, ColumnsComeInDeclaredOrderAndNamesMatchWithoutCase) {
    TempCatalog catalog;
    catalog.insert({"http://h/a.jpg", "标题", "相关", "2026-12-01"});
    CatalogModule dm(catalog.path());
    dm.recentList();
    EXPECT_EQ(dm.sharedQuery.fieldName(0), "id");
    EXPECT_EQ(dm.sharedQuery.fieldIndex("ID"), 0);
    EXPECT_EQ(dm.sharedQuery.fieldIndex("Id"), 0);
    // Taken by position, not by name: the second column in declared order is the caption.
    EXPECT_EQ(dm.currentSecondColumn(), "标题");
    EXPECT_EQ(dm.currentImage(), "http://h/a.jpg");
}

// Both the number returned and the rows left in sharedQuery count, since currentImage and
// currentSecondColumn read from the latter afterwards.
TEST(CatalogModule, ImageLookupCountsExactMatchesNewestFirst) {
    TempCatalog catalog;
    catalog.insert({"http://h/Twice.jpg", "old", "", "2026-12-01"});
    catalog.insert({"http://h/Twice.jpg", "new", "", "2026-12-02"});
    catalog.insert({"http://h/once.jpg", "", "", "2026-12-03"});
    CatalogModule dm(catalog.path());

    struct Case {
        const char* url;
        int rows;
    };
    // "Twice" is stored twice and "twice" not at all, so a comparison without regard to case would
    // give 2 for the second case. The empty address matches none of the rows.
    for (const Case& c : {Case{"http://h/Twice.jpg", 2}, Case{"http://h/twice.jpg", 0},
                          Case{"http://h/once.jpg", 1}, Case{"", 0}}) {
        EXPECT_EQ(dm.imageLookup(QString::fromUtf8(c.url)), c.rows) << c.url;
        EXPECT_EQ(dm.sharedQuery.rowCount(), c.rows) << "the look-up's rows are the current result set";
    }
    // Run again because the loop ended on the empty address, which left no rows. The later of the
    // two rows comes first and is the current one.
    dm.imageLookup("http://h/Twice.jpg");
    EXPECT_EQ(dm.currentSecondColumn(), "new");
}

TEST(CatalogModule, OutsideTextTravelsOnlyAsParameters) {
    TempCatalog catalog;
    // Each text would break or change a statement it was pasted into: a single quote, a double
    // quote, a second command, and characters outside ASCII.
    const QStringList texts{"http://h/it's.jpg", "http://h/\"q\".jpg",
                            "http://h/a.jpg'; drop table image; --", "http://h/必应壁纸.jpg"};
    for (const QString& text : texts) {
        catalog.insert({text, text, text, "2026-12-01"});
    }
    CatalogModule dm(catalog.path());
    for (const QString& text : texts) {
        ASSERT_EQ(dm.imageLookup(text), 1) << text.toStdString();
        EXPECT_EQ(dm.currentImage(), text);
        EXPECT_EQ(dm.currentSecondColumn(), text);
    }
    // The count also shows that the table is still there after the text with "drop table" was
    // looked up.
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "4");
}

// Two cases callers must tell apart: with no result set open, reading throws; with an open but
// empty one, it gives an empty string.
TEST(CatalogModule, ReadingTheCurrentRow) {
    TempCatalog catalog;
    CatalogModule dm(catalog.path());
    EXPECT_THROW(dm.currentImage(), Error) << "closed result set";
    EXPECT_THROW(dm.currentSecondColumn(), Error);
    dm.recentList();
    EXPECT_EQ(dm.currentImage(), "") << "empty result set";
    EXPECT_EQ(dm.currentSecondColumn(), "");
}

TEST(CatalogModule, AMissingFileIsNamedAndNotCreated) {
    QTemporaryDir dir;
    {
        // A module made without a path takes image.db in the current folder. The block ends the
        // module and the guard before the temporary folder is removed.
        const daypaper::test::CurrentFolderGuard inTheFolder(dir.path());
        // The temporary folder may be reached through a symbolic link, while the current path
        // comes back resolved; hence the canonical path.
        ASSERT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
        CatalogModule dm;
        EXPECT_FALSE(dm.connection.fileExists());
        EXPECT_EQ(dm.connection.path(), dir.filePath("image.db"));
        try {
            dm.recentList();
            ADD_FAILURE() << "the list must fail: there is no catalog";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), "There is no catalog at " + dir.filePath("image.db"));
        }
        EXPECT_FALSE(dm.sharedQuery.isOpen());
        EXPECT_FALSE(dm.connection.isOpen());
    }
    // By default SQLite creates a missing file when it opens one, which would leave an empty
    // catalog behind and hide the real problem at the next start.
    EXPECT_FALSE(QFile::exists(dir.filePath("image.db")));
}

TEST(CatalogModule, FileThatIsNotADatabaseFailsAndStaysClosed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("image.db");
    // Lacks the header every SQLite file begins with. SQLite reads that header at the first
    // access, not when the file is opened, so the failure comes from the first statement run.
    const QByteArray garbage(4096, 'x');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    CatalogModule dm(path);
    try {
        dm.recentList();
        ADD_FAILURE() << "a file that is not a database must fail";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("not a database")) << e.what();
    }
    EXPECT_FALSE(dm.connection.isOpen());
    EXPECT_FALSE(dm.sharedQuery.isOpen());
    // Read back byte by byte: the failed open must leave a foreign file as it was.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

// Shows both sides of the shared lock that recentList leaves behind: a second connection gets
// SQLITE_BUSY for an exclusive transaction, yet a second module can list the rows.
TEST(CatalogModule, OpenQueryKeepsOtherWritersOutButLetsOtherReadersIn) {
    TempCatalog catalog;
    catalog.insert({"http://h/a.jpg", "", "", "2026-12-01"});
    CatalogModule dm(catalog.path());
    dm.recentList();
    ASSERT_EQ(catalog.exec("BEGIN EXCLUSIVE"), SQLITE_BUSY)
        << "the program keeps its read lock: nobody else may write";
    catalog.disconnect();

    CatalogModule other(catalog.path());
    // Asked again with two readers present; the refusal must not stop either of them from reading.
    ASSERT_EQ(catalog.exec("BEGIN EXCLUSIVE"), SQLITE_BUSY);
    try {
        other.fullList();
    } catch (const Error&) {
        ADD_FAILURE() << "reading beside a reader must work";
    }
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "1") << "others can still read";
}

TEST(CatalogModule, WriterLockMakesEveryOperationFail) {
    TempCatalog catalog;
    catalog.insert({"http://h/a.jpg", "", "", "2026-12-01"});
    // Taken before the module's first operation, so that even its opening read meets the lock.
    // Unlike a reader's shared lock, this one keeps readers out as well.
    ASSERT_EQ(catalog.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    CatalogModule dm(catalog.path());
    try {
        dm.recentList();
        ADD_FAILURE() << "the list must fail while another connection writes";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("locked")) << e.what();
    }
    EXPECT_FALSE(dm.sharedQuery.isOpen());
    EXPECT_THROW(dm.imageLookup("http://h/a.jpg"), Error);
    catalog.exec("ROLLBACK");
    // The same module is used, not a new one: a failed open must leave it able to open later.
    EXPECT_EQ(dm.imageLookup("http://h/a.jpg"), 1) << "the next operation tries again";
}

TEST(CatalogModule, SqlWaitLastsUntilFiftyMillisecondsAfterTheLastStatement) {
    TempCatalog catalog;
    CatalogModule dm(catalog.path());
    std::vector<bool> changes;
    // Records each change, so that a signal sent twice or a short gap between the two lists would
    // show as extra entries.
    QObject::connect(&dm.sqlWait, &daypaper::catalog::SqlWaitSignal::waitingChanged,
                     [&](bool waiting) { changes.push_back(waiting); });
    dm.recentList();
    // Started before the last statement, so that it can only measure more than the hold.
    QElapsedTimer sinceTheLastStatement;
    sinceTheLastStatement.start();
    // Comes while the wait of the first list still runs and prolongs it, so waiting is reported
    // once, not twice.
    dm.fullList();
    EXPECT_TRUE(dm.sqlWait.isWaiting());
    EXPECT_EQ(changes, std::vector<bool>{true}) << "statements in quick succession make one wait";
    EXPECT_TRUE(daypaper::test::waitFor([&] { return !dm.sqlWait.isWaiting(); }));
    // Never shorter: a bound that holds however busy the machine is.
    EXPECT_GE(sinceTheLastStatement.elapsed(), 50);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST(CatalogModule, AFailedListSaysWhyOnStderr) {
    TempCatalog catalog;
    catalog.exec("drop table image");
    CatalogModule dm(catalog.path());
    // Made after the catalog is prepared and before the list fails, so that the one line expected
    // is the list's own.
    daypaper::test::LogRecorder log;
    EXPECT_THROW(dm.recentList(), Error);
    ASSERT_EQ(log.lines().size(), 1);
    // Start and end are checked apart, which leaves the rest of the statement's text free to
    // change.
    EXPECT_TRUE(log.lines()[0].startsWith("daypaper.catalog warning: list failed: select * from image"));
    EXPECT_TRUE(log.lines()[0].endsWith(": no such table: image")) << log.lines()[0].toStdString();
}

TEST(CatalogModule, AnEditUnderWayIsSavedBeforeTheRowsAreReplacedAndAFailedSaveIsReported) {
    TempCatalog catalog;
    catalog.insert({"http://h/1.jpg", "old", "", "2026-12-14"});
    // Changes to a caption starting with "refuse" are not allowed.
    ASSERT_EQ(catalog.exec("CREATE TRIGGER no_refuse BEFORE UPDATE ON image WHEN NEW.caption GLOB 'refuse*' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    // Ends the test's own connection, so that it cannot stand in the way of the module's writes.
    catalog.disconnect();
    daypaper::test::LogRecorder log;
    CatalogModule dm(catalog.path());
    QStringList notSaved;
    QObject::connect(&dm, &CatalogModule::editNotSaved, [&](const QString& reason) { notSaved << reason; });
    // The column's index can be asked for once a result set is open, hence the list first. It
    // stays valid later on, because the look-up and the list return the same columns.
    const int caption = [&] {
        dm.recentList();
        return dm.sharedQuery.fieldIndex("caption");
    }();

    dm.sharedQuery.edit();
    dm.sharedQuery.setValue(caption, "typed");
    // Saves the pending edit, then reads. In the other order the look-up would bring back "old"
    // and the typed text would be lost.
    EXPECT_EQ(dm.imageLookup("http://h/1.jpg"), 1) << "the look-up replaces the rows";
    EXPECT_EQ(column(dm, "caption"), QStringList{"typed"}) << "after the edit was saved";
    EXPECT_TRUE(notSaved.isEmpty());

    dm.sharedQuery.edit();
    // "refused text" matches the trigger's 'refuse*', "typed" did not. The row therefore keeps
    // "typed" while the list is read anew.
    dm.sharedQuery.setValue(caption, "refused text");
    dm.recentList();
    EXPECT_EQ(column(dm, "caption"), QStringList{"typed"}) << "the list is replaced all the same";
    // A list cannot return the reason, so it goes out by signal and to the log; savePendingEdit
    // below returns it to its caller.
    EXPECT_EQ(notSaved, QStringList{"refused"});
    EXPECT_EQ(log.matching("daypaper.catalog warning: edit not saved: refused").size(), 1);

    // No value means that no edit failed: either nothing was pending, as here, or the save went
    // through, as at the end of the next test.
    EXPECT_EQ(dm.savePendingEdit(), std::nullopt) << "nothing pending";
    dm.sharedQuery.edit();
    dm.sharedQuery.setValue(caption, "refuse again");
    EXPECT_EQ(dm.savePendingEdit(), "refused");
    EXPECT_EQ(dm.sharedQuery.state(), daypaper::catalog::Dataset::State::Browse)
        << "the failed edit is dropped";
}

TEST(CatalogModule, EarlierDaysAreLookedUpAndAddedOnceWithoutTouchingTheGridOrAnEditBeingTyped) {
    TempCatalog catalog;
    catalog.insert({"http://h/1.jpg", "one", "", "2026-12-14"});
    catalog.insert({"http://h/2.jpg", "two", "", "2026-12-15"});
    catalog.disconnect();
    CatalogModule dm(catalog.path());
    dm.fullList();
    // Latest date first puts id 2 in row 0 and id 1 in row 1, so the edit below is made to the
    // caption "one".
    dm.sharedQuery.setCurrentRow(1);
    dm.sharedQuery.edit();
    dm.sharedQuery.setValue(dm.sharedQuery.fieldIndex("caption"), "typ");

    // Unlike imageLookup, this must neither save the pending edit nor replace the rows: "typ" is a
    // half-typed word.
    EXPECT_TRUE(dm.isCatalogued("http://h/1.jpg"));
    EXPECT_FALSE(dm.isCatalogued("http://h/0.jpg"));
    EXPECT_TRUE(dm.isCatalogued("https://h/1.jpg")) << "one picture under either scheme";
    // Already stored under http, so false is returned and the caption "two" stays, as the final
    // query shows.
    EXPECT_FALSE(dm.addEarlierDay("https://h/2.jpg", "two again", "", QDate(2026, 12, 15)));
    EXPECT_TRUE(dm.addEarlierDay("http://h/0.jpg", "zero", "its story", QDate(2026, 12, 13)));
    // Another catch-up, here or in another daypaper, found the day missing as well.
    EXPECT_FALSE(dm.addEarlierDay("http://h/0.jpg", "zero again", "", QDate(2026, 12, 13)));

    EXPECT_EQ(dm.sharedQuery.state(), daypaper::catalog::Dataset::State::Edit) << "the edit goes on";
    EXPECT_EQ(dm.sharedQuery.currentRow(), 1);
    EXPECT_EQ(dm.currentSecondColumn(), "typ");
    // Three rows are stored by now; the new one appears in the grid when a list is next read.
    EXPECT_EQ(dm.sharedQuery.rowCount(), 2) << "the grid shows what it showed";
    // Saved now so that the query below sees it: id 1 reads "typ", id 2 is unchanged, and id 3 is
    // the added day with the values of the first call.
    EXPECT_EQ(dm.savePendingEdit(), std::nullopt);
    EXPECT_EQ(daypaper::test::scalar(
                  dm.connection.handle(),
                  "select group_concat(caption || '|' || explain || '|' || date, ';') from image "
                  "order by id"),
              "typ||2026-12-14;two||2026-12-15;zero|its story|2026-12-13");
}

TEST(CatalogModule, ALockReleasedWithinTheWaitLetsTheWriteThrough) {
    TempCatalog catalog;
    catalog.disconnect();
    // A plain SQLite connection, since the lock has to be taken here and released from another
    // thread. The two threads use it one after the other, not at once.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(catalog.path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::atomic<bool> released = false;
    // Another daypaper lets go of the catalog a moment later, well within the wait.
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Nothing was written; the commit is there to end the transaction and with it the
        // exclusive lock.
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        released = true;
    });
    CatalogModule run(catalog.path());
    // Blocks for about the half second until the lock ends. Catching a throw here matters for the
    // thread as well: leaving the test before join() would destroy a running std::thread, which
    // ends the whole program.
    EXPECT_NO_THROW(run.addEarlierDay("http://h/a.jpg", "a", "", QDate(2026, 12, 1)));
    // The thread uses other and released by reference, so it must finish before they go out of
    // scope.
    letGo.join();
    EXPECT_TRUE(released.load());
    EXPECT_TRUE(run.isCatalogued("http://h/a.jpg"));
}
