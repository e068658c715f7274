// The main window at start-up: its workers, the exit timer, and the first list.
#include "harvest/ImageFolder.h"
#include "platform/DataPlaces.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/Guards.h"
#include "tests/support/HttpReplies.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestToday.h"
#include "tests/ui/WindowTest.h"
#include "ui/CatalogGrid.h"
#include "ui/DbControls.h"
#include "ui/ErrorBox.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowHost.h"
#include "ui/PictureWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

using daypaper::test::child;
using daypaper::test::FakeHttpServer;
using daypaper::test::htmlReply;
using daypaper::test::MessageBoxRecorder;
using daypaper::test::waitFor;
using daypaper::ui::CatalogGrid;
using daypaper::ui::DbMemo;
using MainForm = daypaper::ui::MainWindow;

namespace {

// Collects the workers' bodies instead of starting threads, or fails like a system
// out of threads.
class RecordingLauncher {
public:
    // The count goes up before the throw, so a failed launch is still counted although it leaves
    // no body behind. The callback holds this, so the recorder must stay where it was made.
    explicit RecordingLauncher(bool fail = false)
        : guard_([this, fail](std::function<void()> body) {
              ++launches;
              // EAGAIN is the code std::thread itself reports when the system cannot give it
              // another thread.
              if (fail) throw std::system_error(EAGAIN, std::generic_category());
              bodies.push_back(std::move(body));
          }) {}

    int launches = 0;
    std::vector<std::function<void()>> bodies;

private:
    // Declared last, so it is made after the counter and the vector its callback writes to, and is
    // gone before them.
    daypaper::test::LauncherGuard guard_;
};

// Runs a worker body on a thread of its own while the loop carries out its hand-offs.
bool runWorker(const std::function<void()>& body) {
    // The calling thread must keep its event loop turning while the body runs. Joining at once
    // would hang if the body waited for a hand-off to be carried out here.
    std::atomic<bool> done = false;
    std::thread worker([&] {
        body();
        done = true;
    });
    const bool finished = waitFor([&] { return done.load(); });
    // The join is needed even when the wait gave up: destroying a std::thread that is still
    // joinable ends the program, and the thread refers to locals of this function.
    worker.join();
    return finished;
}

class MainWindowStart : public daypaper::test::WindowTest {
protected:
    // WindowTest is set up first, because runWorkers() and the tests build on it. Tests that need
    // to hold the worker bodies back put a RecordingLauncher on top.
    void SetUp() override {
        WindowTest::SetUp();
        runWorkers();
    }
};

}  // namespace

TEST_F(MainWindowStart, CreationStartsTheHarvestWorkerThenTheListWorker) {
    RecordingLauncher launcher;
    MessageBoxRecorder boxes;
    MainForm form(dm, strings, kNoService);
    EXPECT_EQ(launcher.launches, 0) << "making the window starts nothing";
    form.startWorkers();
    ASSERT_EQ(launcher.launches, 2);
    // The second only lists the catalog; the first is the harvest, which dates the run.
    const QLabel* dateLabel = child<QLabel>(form, "lbl9");
    const QString undated = dateLabel->text();
    // The bodies run in the reverse of their launch order on purpose. With the list worker first
    // and the label unchanged, the date that appears afterwards can only come from the harvest
    // body.
    ASSERT_TRUE(runWorker(launcher.bodies[1]));
    EXPECT_EQ(dateLabel->text(), undated) << "the list worker harvests nothing";
    ASSERT_TRUE(runWorker(launcher.bodies[0]));
    EXPECT_EQ(dateLabel->text(), "今天：" + daypaper::test::testToday().toString("yyyy-MM-dd"))
        << "the harvest worker started first";
    EXPECT_EQ(form.windowTitle(), "Form1");
    const QTimer* exitTimer = child<QTimer>(form, "tmr1");
    // A harvest that is given kNoService still dates the run, but it arms no exit timer and raises
    // no message box. The one-second interval read below is what the exit timer tests further down
    // reckon with.
    EXPECT_FALSE(exitTimer->isActive());
    EXPECT_EQ(exitTimer->interval(), 1000);
    EXPECT_TRUE(boxes.boxes.empty());

    form.onHarvestAgain();
    // Two launches came from startWorkers() and one from this press. The third body is only
    // stored, so no further harvest runs here.
    EXPECT_EQ(launcher.launches, 3) << "each press starts one more harvest worker";
}

// The folder is made fresh and stays empty, so the module is given a path where no catalog exists.
// startWorkers() has to notice this before its first launch, which is why the count stays at zero.
TEST_F(MainWindowStart, WithoutACatalogFileItSaysSoOnceAndStartsNothing) {
    RecordingLauncher launcher;
    MessageBoxRecorder boxes;
    QTemporaryDir empty;
    daypaper::catalog::CatalogModule missing(empty.filePath("image.db"));
    MainForm form(missing, strings, kNoService);
    form.startWorkers();
    EXPECT_EQ(launcher.launches, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("此文件夹中没有数据库 image.db：" + empty.path() + "\n"))
        << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.contains(daypaper::platform::installedCatalogFolder()));
    // SQLite by default creates a file that it is asked to open and cannot find. This holds the
    // window to reporting the gap without leaving a new, empty catalog behind.
    EXPECT_FALSE(QFile::exists(empty.filePath("image.db")));
}

TEST_F(MainWindowStart, WhenNoThreadCanBeMadeTheErrorIsShownAndTheListWorkerIsNotStarted) {
    RecordingLauncher launcher(/*fail=*/true);
    MessageBoxRecorder boxes;
    MainForm form(dm, strings, kNoService);
    // startWorkers() lets the launch error out, and guarded() turns it into the box. The throw of
    // the first launch also ends startWorkers(), so the count is 1 and not 2.
    daypaper::ui::guarded([&] { form.startWorkers(); });
    EXPECT_EQ(launcher.launches, 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Only the two ends of the text are compared, because the middle is the system's own wording.
    // The closing stop is the one the error box adds.
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("Thread creation error: "));
    EXPECT_TRUE(boxes.boxes[0].text.endsWith(u'.'));

    // The same error by way of the button handler gives a second box; an earlier failure does not
    // silence later ones.
    daypaper::ui::guarded([&] { form.onHarvestAgain(); });
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(MainWindowStart, ListWorkerShowsTheRecentListInTheGrid) {
    for (int i = 0; i < 3; ++i) {
        catalog.insert({QStringLiteral("http://h/%1.jpg").arg(i), "c", "e", "2026-12-01"});
    }
    MainForm form(dm, strings, kNoService);
    // No RecordingLauncher here: the list worker really runs on a thread of its own, so the rows
    // arrive some time after this call and have to be waited for.
    form.startWorkers();
    CatalogGrid* grid = child<CatalogGrid>(form, "dbgrdh1");
    ASSERT_TRUE(waitFor([&] { return grid->model()->rowCount() == 3; }));
    EXPECT_EQ(grid->model()->columnCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // The link works in both directions: the query filled the grid, and now a move in the grid has
    // to carry the query along, since the bound fields read the query's current row.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    EXPECT_EQ(dm.sharedQuery.currentRow(), 2) << "the grid moves the query's current row";
}

TEST_F(MainWindowStart, ListWorkerFailureLeavesTheGridEmptyAndShowsNothing) {
    MessageBoxRecorder boxes;
    daypaper::test::LogRecorder log;
    // The rule must be in force before the workers start. The line waited for below is a debug
    // message, and with its category switched off it would never reach the recorder.
    const daypaper::test::LoggingRulesGuard rules(QStringLiteral("daypaper.worker.debug=true"));
    // Without its table, the list worker's query is bound to fail with "no such table".
    catalog.exec("drop table image");
    MainForm form(dm, strings, kNoService);
    form.startWorkers();
    // The list worker's end first; only then can nothing be said to have come of it.
    ASSERT_TRUE(waitFor([&] { return !log.matching("worker ended by an error: no such table").isEmpty(); }))
        << log.lines().join(u'\n').toStdString();
    // Carries out whatever the worker may have posted to this thread before it ended, so that a
    // late box or row would be there to be seen by the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(child<CatalogGrid>(form, "dbgrdh1")->model()->rowCount(), 0);
    EXPECT_FALSE(dm.sharedQuery.isOpen());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MainWindowStart, ArmingTheExitTimerAgainDoesNotRestartIt) {
    MainForm form(dm, strings, kNoService);
    const QTimer* exitTimer = child<QTimer>(form, "tmr1");
    form.armExitTimer();
    ASSERT_TRUE(exitTimer->isActive());
    // The timer runs for 1000 ms, so by now at least 200 ms have gone. Had the second arming
    // restarted it, the remaining time would be back near 1000 and above the limit of 800.
    ASSERT_TRUE(waitFor([&] { return exitTimer->remainingTime() <= 800; }));
    form.armExitTimer();
    EXPECT_LE(exitTimer->remainingTime(), 800);
}

TEST_F(MainWindowStart, FirstTickOfTheExitTimerEndsTheLoop) {
    MainForm form(dm, strings, kNoService);
    bool safetyNetFired = false;
    // A timer of the test's own: it goes with the test, never firing into a later one.
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [&] {
        safetyNetFired = true;
        QCoreApplication::quit();
    });
    // Twenty seconds against a first tick due after one: this only fires when the exit never
    // comes, and turns an endless loop into a failed test.
    safetyNet.start(20000);
    int ticks = 0;
    // quit() does not keep the other slots of the same signal from running, so the tick that ends
    // the loop is counted whichever slot comes first. A count of 2 would mean that the first tick
    // had been let pass.
    QObject::connect(child<QTimer>(form, "tmr1"), &QTimer::timeout, [&] { ++ticks; });
    form.armExitTimer();
    QCoreApplication::exec();
    EXPECT_FALSE(safetyNetFired);
    EXPECT_EQ(ticks, 1);
}

// The service's address changed in Preferences: the next harvest asks the new one,
// and the link shows it.
TEST_F(MainWindowStart, AHarvestAfterTheSettingsChangedAsksTheNewAddress) {
    FakeHttpServer moved;
    moved.enqueue({htmlReply("<i data-date=\"1\"></i>")});
    RecordingLauncher launcher;
    MessageBoxRecorder boxes;
    MainForm form(dm, strings, kNoService);
    // The window was made with another address, so both the label and the harvest have to take up
    // this one afterwards. The address is handed over without a path, and the label shows it with
    // the final slash.
    form.followSettings(moved.url({}));
    EXPECT_EQ(child<QLabel>(form, "lbl8")->text(), moved.url("/"));
    form.onHarvestAgain();
    // startWorkers() was not called in this test, so the button's harvest is the only body and
    // stands at index 0.
    ASSERT_EQ(launcher.bodies.size(), 1u);
    ASSERT_TRUE(runWorker(launcher.bodies[0]));
    ASSERT_FALSE(moved.requests().empty());
    // Only the first request matters: the harvest begins with the home page, and it must arrive at
    // the new server.
    EXPECT_TRUE(moved.requests().front().startsWith("GET / ")) << moved.requests().front().toStdString();
}

// Preferences or a message box opened in the first seconds: what the user does there
// is never cut off; the exit, still due, comes after it closes.
TEST_F(MainWindowStart, AnOpenDialogHoldsTheExitUntilItCloses) {
    MainForm form(dm, strings, kNoService);
    QDialog dialog(&form);
    bool closedByUser = false;
    QTimer user;
    user.setSingleShot(true);
    QObject::connect(&user, &QTimer::timeout, [&] {
        closedByUser = true;
        dialog.accept();
    });
    // The zero delay opens the dialog from inside the main loop, once exec() below is running.
    // dialog.exec() then nests its own loop there, as it would for a user.
    QTimer::singleShot(0, &dialog, [&] {
        // With ticks 1000 ms apart, about two of them fall due while the dialog is open. Each has
        // to leave it alone, and a later one has to end the program.
        user.start(2500);  // past the exit timer's first ticks
        dialog.exec();
    });
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [] { QCoreApplication::quit(); });
    safetyNet.start(20000);
    form.armExitTimer();
    QCoreApplication::exec();
    EXPECT_TRUE(closedByUser) << "the exit timer closed the dialog";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A single-shot timer is no longer active once it has fired. Still being active shows that the
    // exit timer ended the loop, not the twenty-second limit.
    EXPECT_TRUE(safetyNet.isActive()) << "the exit never came";
}

TEST_F(MainWindowStart, HarvestReachesTheLabelsMemoAndMessageBoxThroughTheHandOff) {
    FakeHttpServer service;
    // Replies are used in the order they are queued: the home page with its date id, an empty
    // snippet page, the image list, and the 404 for the picture, which is only asked for by the
    // download worker.
    service.enqueue({htmlReply("<i data-date=\"1\"></i>")});
    service.enqueue({htmlReply("")});
    service.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"},
                                              "{\"images\":[{\"url\":\"/gone.jpg\"}]}")});
    service.enqueue({FakeHttpServer::response("HTTP/1.1 404 Not Found", {}, "")});

    RecordingLauncher launcher;
    MessageBoxRecorder boxes;
    MainForm form(dm, strings, service.url({}));
    form.startWorkers();
    std::vector<int> waits;
    // Records the requested delay instead of sleeping through it. Setting it after startWorkers()
    // is early enough, because the launcher has only stored the bodies; it must be in place before
    // the harvest body runs.
    form.harvestHost().setWait([&](int ms) { waits.push_back(ms); });
    ASSERT_TRUE(runWorker(launcher.bodies[0]));
    const QLabel* statusLabel = child<QLabel>(form, "lbl1");
    EXPECT_TRUE(child<QTimer>(form, "tmr1")->isActive());
    EXPECT_EQ(waits, std::vector<int>{10000});
    EXPECT_EQ(child<QLabel>(form, "lbl9")->text(),
              "今天：" + daypaper::test::testToday().toString("yyyy-MM-dd"));
    EXPECT_EQ(statusLabel->text(), "");
    // The harvest body launched the third worker itself, so bodies[2] exists only after bodies[0]
    // has run.
    ASSERT_EQ(launcher.bodies.size(), 3u) << "harvest, list and download workers";

    ASSERT_TRUE(runWorker(launcher.bodies[2]));
    EXPECT_EQ(statusLabel->text(), "下载失败");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // This text ends in 'g' and still gets no full stop, unlike an error shown by the handler
    // boundary. It is the download's own message, which also carries no icon.
    EXPECT_EQ(boxes.boxes[0].text, "下载出错1 文件名：gone.jpg");
    EXPECT_EQ(boxes.boxes[0].title, daypaper::test::programTitle());
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The list gave only "/gone.jpg"; the memo shows it joined to the service's address.
    EXPECT_EQ(child<DbMemo>(form, "dbmhexplain")->toPlainText(), service.url("/gone.jpg"));
    EXPECT_EQ(child<QLabel>(form, "lbl2")->text(), "");
}

TEST_F(MainWindowStart, KnownPictureIsReportedInTheLabels) {
    FakeHttpServer service;
    // The catalog row must hold the full address, because the harvest joins the "/known.jpg" of
    // the list to the service's address before it looks for it.
    const QString known = service.url("/known.jpg");
    catalog.insert({known, "c", "e", "2026-12-01"});
    ASSERT_TRUE(QDir().mkpath(daypaper::harvest::imageFolder()));
    // The folder's path already ends in a separator, so the name is simply added. Opening the file
    // for writing creates it, and it stays empty: the picture counts as known without any content.
    QFile stored(daypaper::harvest::imageFolder() + "known.jpg");
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    // A home page without a date id or IG value: no snippet page is asked for.
    service.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {}, "home")});
    service.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"},
                                              "{\"images\":[{\"url\":\"/known.jpg\"}]}")});
    RecordingLauncher launcher;
    MainForm form(dm, strings, service.url({}));
    form.startWorkers();
    ASSERT_TRUE(runWorker(launcher.bodies[0]));
    const QLabel* statusLabel = child<QLabel>(form, "lbl1");
    EXPECT_EQ(child<QLabel>(form, "lbl2")->text(), "停止下载");
    EXPECT_EQ(statusLabel->text(), "已存在" + known);
    EXPECT_EQ(statusLabel->size(), statusLabel->sizeHint()) << "labels size themselves to their text";
    EXPECT_FALSE(child<QTimer>(form, "tmr1")->isActive());
    // The list worker's body was never run in this test, so the row in the grid can only come from
    // the harvest.
    EXPECT_EQ(child<CatalogGrid>(form, "dbgrdh1")->model()->rowCount(), 1) << "the recent list is reopened";
    // Harvest and list worker only. With a picture that is not yet known, as in the test before,
    // the harvest adds a third.
    EXPECT_EQ(launcher.bodies.size(), 2u) << "no download worker";
}

TEST_F(MainWindowStart, PictureWindowIsAHiddenWindowOfItsOwnWithItsTitle) {
    MainForm form(dm, strings, kNoService);
    daypaper::ui::PictureWindow pictureWindow(&form);
    EXPECT_EQ(pictureWindow.windowTitle(), "图片显示窗口");
    // A widget with a parent is normally drawn inside it. This one needs the window flag to stand
    // alone, while the parent still owns it and keeps it tied to the main window.
    EXPECT_TRUE(pictureWindow.isWindow());
    EXPECT_EQ(pictureWindow.parentWidget(), &form);
    EXPECT_FALSE(pictureWindow.isVisible());
    pictureWindow.show();
    // The window is a local object, so closing may only hide it. One that deleted itself on
    // closing could not be asked about on the next line.
    pictureWindow.close();
    EXPECT_FALSE(pictureWindow.isVisible());
}
