// A click on a grid row shows the row's stored picture in the picture window beside
// the main window and makes it the wallpaper again.
#include "harvest/ImageFolder.h"
#include "harvest/Wallpaper.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Guards.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/SyncCounter.h"
#include "tests/support/WallpaperValues.h"
#include "tests/ui/WindowTest.h"
#include "ui/CatalogGrid.h"
#include "ui/MainWindow.h"
#include "ui/PictureWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using daypaper::harvest::imageFolder;
using daypaper::test::child;
using daypaper::test::MessageBoxRecorder;
using daypaper::test::waitFor;
using daypaper::ui::CatalogGrid;
using MainForm = daypaper::ui::MainWindow;
namespace ui = daypaper::ui;

namespace {

// Opens the main window over a catalog of five rows, whose dates fall from 12-15 to 12-11 so that
// clickRow(0) to clickRow(4) meet them in the order they are inserted: a stored picture, an
// address without a file name, a file that is gone, an unknown kind and a picture that is too
// large. Decoding and setting the wallpaper end after the click has returned, so the tests wait
// for their results.
class PictureWindow : public daypaper::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Settings go below the temporary folder, whose path the first test also uses to pick out
        // the files that were synced.
        environment.set("XDG_CONFIG_HOME", config.path().toUtf8());
        environment.unset("XDG_CURRENT_DESKTOP");
        QDir().mkpath(imageFolder());
        // The name is the id parameter of the first row's address, cut at the ampersand; a file
        // under another name would count as no longer stored.
        daypaper::test::writeRedRaster(imageFolder() + "Lighthouse_1920x1080.jpg", "jpeg");

        catalog.insert({"http://h/th?id=Lighthouse_1920x1080.jpg&rf=x", "灯塔", "e", "2026-12-15"});
        catalog.insert({"http://h/dir/", "ends in slash", "e", "2026-12-14"});
        catalog.insert({"http://h/gone.jpg", "file deleted", "e", "2026-12-13"});
        catalog.insert({"http://h/picture.png", "a png", "e", "2026-12-12"});
        catalog.insert({"http://h/huge.bmp", "too large", "e", "2026-12-11"});
        QFile png(imageFolder() + "picture.png");
        ASSERT_TRUE(png.open(QIODevice::WriteOnly));
        // The content is of no account, because the extension alone gets this file refused; it
        // must exist, or the click would report a picture no longer stored.
        png.write("\x89PNG");
        png.close();

        form = std::make_unique<MainForm>(dm, strings, kNoService);
        pictureWindow = new ui::PictureWindow(form.get());
        form->setPictureWindow(pictureWindow);
        form->move(100, 50);
        form->show();
        // The clicks and the frame geometry the tests compare need a window that is really on the
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        dm.recentList();
    }
    void TearDown() override {
        // The clicks' wallpaper updates end within the test that asked for them.
        daypaper::harvest::waitForWallpaperUpdates();
        // The form was built on dm and strings, so it goes before the base fixture takes its own
        // things down.
        form.reset();
        WindowTest::TearDown();
    }

    void clickRow(int row) {
        const CatalogGrid* grid = child<CatalogGrid>(*form, "dbgrdh1");
        // visualRect() answers in the viewport's coordinates, so the click is sent to the viewport
        // and not to the grid, whose headers would shift it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
    }
    QString wallpaper() { return daypaper::test::wallpaperValue("Wallpaper"); }

    daypaper::test::EnvironmentGuard environment;
    QTemporaryDir config;
    std::unique_ptr<MainForm> form;
    ui::PictureWindow* pictureWindow = nullptr;
};

}  // namespace

TEST_F(PictureWindow, ShowsThePictureBesideTheMainWindowAndSetsTheWallpaper) {
    EXPECT_EQ(pictureWindow->size(), QSize(505, 231));
    EXPECT_FALSE(pictureWindow->isVisible());
    clickRow(0);
    // The window appears only once the picture has been decoded, some time after the click.
    ASSERT_TRUE(waitFor([&] { return pictureWindow->isVisible(); }));
    // Read before the test itself reads the values (which makes their key here).
    const QStringList syncedByTheWindow = daypaper::test::pathsSyncedOnTheMainThread().filter(config.path());
    EXPECT_TRUE(syncedByTheWindow.isEmpty())
        << "the window never waits for the disk: " << syncedByTheWindow.join(u'\n').toStdString();
    EXPECT_EQ(pictureWindow->windowTitle(), "灯塔");
    const QLabel* picture = child<QLabel>(*pictureWindow, "img1");
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_TRUE(picture->hasScaledContents()) << "stretched in both directions";
    // QRect::right() is the last column inside the rectangle, hence the 1: a frame at x 100 that
    // is 600 wide has right() 699, and the picture window starts at 700.
    EXPECT_EQ(pictureWindow->pos(), QPoint(form->frameGeometry().right() + 1, form->frameGeometry().top()));
    // The wallpaper is set apart from the showing of the window, so it needs a wait of its own.
    ASSERT_TRUE(waitFor([&] { return wallpaper() == imageFolder() + "Lighthouse_1920x1080.jpg"; }))
        << wallpaper().toStdString();

    // Both windows are changed between the clicks, to tell apart what a second click resets, the
    // position, from what it leaves alone, the size.
    pictureWindow->resize(300, 200);
    form->move(20, 30);
    QCoreApplication::processEvents();
    clickRow(0);
    // The window is still visible from the first click, so its visibility says nothing here;
    // reaching the new x is the sign that the second click has been served.
    ASSERT_TRUE(waitFor([&] { return pictureWindow->pos().x() == form->frameGeometry().right() + 1; }));
    EXPECT_EQ(pictureWindow->pos(), QPoint(form->frameGeometry().right() + 1, form->frameGeometry().top()))
        << "it follows the main window";
    EXPECT_EQ(pictureWindow->size(), QSize(300, 200)) << "and keeps the size the user gave it";

    pictureWindow->close();
    EXPECT_FALSE(pictureWindow->isVisible());
    // The pointer is used again after close(), here and in the next click, which holds only as
    // long as closing does not delete the window.
    EXPECT_TRUE(pictureWindow->isWindow()) << "closing only hides it";

    clickRow(0);
    ASSERT_TRUE(waitFor([&] { return pictureWindow->isVisible(); }));
    QTest::keyClick(pictureWindow, Qt::Key_Escape);
    EXPECT_FALSE(pictureWindow->isVisible()) << "Escape closes it";
}

TEST_F(PictureWindow, ARowWithoutANameDoesNothingAndAPictureNoLongerStoredIsSaidToBe) {
    MessageBoxRecorder boxes;
    // The address of this row ends in a slash, which leaves no file name, so not even the caption
    // changes.
    clickRow(1);
    EXPECT_FALSE(pictureWindow->isVisible());
    EXPECT_EQ(pictureWindow->windowTitle(), "图片显示窗口");

    clickRow(2);
    // Checked without a wait: a missing file is noticed during the click itself, before any
    // decoding is begun.
    ASSERT_TRUE(pictureWindow->isVisible());
    EXPECT_EQ(pictureWindow->windowTitle(), "file deleted");
    const QLabel* picture = child<QLabel>(*pictureWindow, "img1");
    EXPECT_EQ(picture->text(), "此图片已不再保存：gone.jpg");
    EXPECT_TRUE(picture->pixmap().isNull());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(wallpaper(), "<none>") << "nothing to make the wallpaper";

    clickRow(0);
    // The label shows either a text or a pixmap, so the pixmap's arrival also means that the
    // message has gone.
    ASSERT_TRUE(waitFor([&] { return !picture->pixmap().isNull(); }));
    EXPECT_TRUE(picture->text().isEmpty()) << "a stored picture takes the message's place";
}

TEST_F(PictureWindow, AnUnknownKindShowsTheErrorAndNotTheWindow) {
    MessageBoxRecorder boxes;
    clickRow(3);
    ASSERT_TRUE(waitFor([&] { return !boxes.boxes.empty(); }));
    // Stops the test before boxes[0] is read if the count is wrong, and shows that the failure is
    // told once.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Unknown picture file extension (.png)") << "no full stop after \")\"";
    EXPECT_EQ(pictureWindow->windowTitle(), "a png") << "the caption was already set";
    // The caption is set before loading and the window shown after it, so a failed load leaves the
    // new title on a window that stays hidden.
    EXPECT_FALSE(pictureWindow->isVisible());
    EXPECT_EQ(wallpaper(), "<none>");
}

TEST_F(PictureWindow, ThePictureIsDecodedAtTheWindowsSizeAndAgainWhenItGrows) {
    const QImage large(1920, 1080, QImage::Format_RGB32);
    // Replaces the fixture's small picture, which could not show any scaling down. The pixels are
    // left unset because only the size matters.
    ASSERT_TRUE(large.save(imageFolder() + "Lighthouse_1920x1080.jpg", "jpeg"));
    pictureWindow->resize(505, 231);
    clickRow(0);
    ASSERT_TRUE(waitFor([&] { return pictureWindow->isVisible(); }));
    const auto pixmapPixels = [&] {
        const QSize size = child<QLabel>(*pictureWindow, "img1")->pixmap().size();
        // Widened before multiplying, so that the product is computed in 64 bits.
        return qint64(size.width()) * size.height();
    };
    const auto windowPixels = [&] { return qint64(pictureWindow->width()) * pictureWindow->height(); };
    // At 505 x 231 the window has 116,655 pixels, so up to 233,310 are allowed; the whole picture
    // has 2,073,600 and would fail. The lower bound keeps the picture from being decoded smaller
    // than it is shown.
    EXPECT_LE(pixmapPixels(), 2 * windowPixels()) << "not the whole 1920x1080 picture";
    EXPECT_GE(pixmapPixels(), windowPixels());

    // The new window has 840,000 pixels, far more than the 233,310 the present pixmap can have, so
    // the wait cannot be met by the old decoding.
    pictureWindow->resize(1200, 700);
    EXPECT_TRUE(waitFor([&] { return pixmapPixels() >= windowPixels(); }))
        << "decoded again for the larger window";
    EXPECT_LE(pixmapPixels(), 2 * windowPixels());
}

TEST_F(PictureWindow, DecodingLeavesTheWindowsFreeAndAPictureBeyondTheBoundIsRefused) {
    const QLabel* picture = child<QLabel>(*pictureWindow, "img1");
    // Called directly and not by a click, so that the state right after the return can be seen: no
    // event has been processed yet and no result can have been delivered.
    pictureWindow->loadPicture(imageFolder() + "Lighthouse_1920x1080.jpg");
    EXPECT_TRUE(picture->pixmap().isNull()) << "the call returns before the picture is decoded";
    EXPECT_TRUE(waitFor([&] { return !picture->pixmap().isNull(); }));

    // 16000 x 16000 pixels, a gigabyte decoded; the file itself is sparse.
    daypaper::test::writeHugeBmpHeader(imageFolder() + "huge.bmp", 16000, 16000);
    // The load above may have shown the window; hidden first, it can prove below that the refused
    // picture did not open it.
    pictureWindow->hide();
    MessageBoxRecorder boxes;
    clickRow(4);
    ASSERT_TRUE(waitFor([&] { return !boxes.boxes.empty(); }));
    // The dimensions in the message come from the file's header, which is enough to refuse the
    // picture before memory for its pixels is taken.
    EXPECT_EQ(boxes.boxes[0].text, "huge.bmp is too large to show (16000 x 16000 pixels)");
    EXPECT_FALSE(pictureWindow->isVisible());
    // This covers the direct loadPicture() call too: loading alone does not set the wallpaper, a
    // click on a row does.
    EXPECT_EQ(wallpaper(), "<none>") << "not made the wallpaper";
}
