// Thumbnails of the stored pictures: the shared freedesktop cache they are read from and
// written to, their making away from the user interface thread, a few at a time and only
// while shown, and the grid rows that show them.
#include "catalog/CatalogModule.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Guards.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempCatalog.h"
#include "ui/CatalogGrid.h"
#include "ui/PictureLoader.h"
#include "ui/ThumbnailFiles.h"
#include "ui/Thumbnails.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

using daypaper::test::EnvironmentGuard;
using daypaper::test::ImageFolderGuard;
using daypaper::test::TempCatalog;
using daypaper::test::waitFor;
using daypaper::ui::sharedThumbnail;
using daypaper::ui::thumbnailFilePath;
using daypaper::ui::Thumbnails;
using daypaper::ui::ThumbnailSize;

namespace {

// A picture of width x height in one colour, as the service's JPEG.
void writePicture(const QString& path, int width, int height, Qt::GlobalColor colour = Qt::red) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // Saving an image does not create folders, and the image folder may not exist yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(image.save(path, "jpeg"));
}

QString md5Hex(const QByteArray& text) {
    // toHex() gives 32 lower-case digits, the form the names in the cache have.
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

QString mtimeOf(const QString& path) {
    // Whole seconds since the epoch in decimal, the form of the Thumb::MTime text; fractions of a
    // second are dropped.
    return QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch());
}

// A file's permissions for its owner, its group and others (not those of whoever asks).
QFile::Permissions ownerAndOthers(const QString& path) {
    // Qt reports the rights of the current user beside those of the owner, so a file of mode 0600
    // carries ReadUser and WriteUser as well. With those masked out it equals ReadOwner |
    // WriteOwner, and the comparison does not depend on who runs the test.
    return QFileInfo(path).permissions() &
           ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// Makes folder and the levels above it in the cache, private as the standard asks.
bool makePrivateFolder(const QString& folder) {
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QString thumbnails = QFileInfo(folder).path();
    // mkpath() is used down to the cache's root, while the two levels below are made one at a time
    // to give each its 0700 mode. The middle one may exist already; the last must be new, because
    // mkdir() fails on a folder that exists, so a second call for the same folder returns false.
    return QDir().mkpath(QFileInfo(thumbnails).path()) &&
           (QDir().mkdir(thumbnails, owner) || QFileInfo(thumbnails).isDir()) && QDir().mkdir(folder, owner);
}

// Runs job on a thread of its own and waits up to timeoutMs for it; whether it ended.
// One that blocks is left blocked (on a FIFO the test opens afterwards to free it).
bool endsWithin(std::function<void()> job, int timeoutMs = 10000) {
    // Shared with the thread, because after a timeout this function returns while the detached
    // thread still has the promise to fulfil.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread([job = std::move(job), done] {
        job();
        done->set_value();
    }).detach();
    return ended.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
}

// A FIFO at path, which blocks whoever opens it to read until someone writes.
void makeFifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }

// Frees whoever blocks opening the FIFO at path, if anyone does.
void freeFifo(const QString& path) {
    // Without O_NONBLOCK this open would itself block when nobody is reading. With it, the open
    // fails at once if there is no reader; if there is one, the reader's open returns and the
    // close then gives it the end of the file.
    const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
}

// Points the thumbnail cache at an empty temporary folder, so that a test neither sees nor changes
// the user's own. The pictures lie in a second folder, apart from the cache, which lets a test
// list or delete what was cached without touching them.
class ThumbnailCache : public ::testing::Test {
protected:
    void SetUp() override { environment.set("XDG_CACHE_HOME", cache.path().toUtf8()); }

    QTemporaryDir cache;
    QTemporaryDir pictures;
    EnvironmentGuard environment;
};

}  // namespace

TEST_F(ThumbnailCache, IsNamedByTheMd5OfTheFilesUriInTheFolderOfItsSize) {
    // A space and a percent sign are characters a URI has to encode, so a name hashed unencoded
    // would give another MD5.
    const QString picture = pictures.filePath("a b%.jpg");
    // Put together by hand, as a check on the code's own way of building the URI: the slashes are
    // kept and "a b%.jpg" becomes "a%20b%25.jpg".
    const QString uri = "file://" + QString::fromUtf8(QUrl::toPercentEncoding(picture, "/"));
    EXPECT_EQ(thumbnailFilePath(picture, ThumbnailSize::Normal),
              cache.path() + "/thumbnails/normal/" + md5Hex(uri.toUtf8()) + ".png")
        << uri.toStdString();
    EXPECT_EQ(thumbnailFilePath(picture, ThumbnailSize::Large),
              cache.path() + "/thumbnails/large/" + md5Hex(uri.toUtf8()) + ".png");
}

TEST_F(ThumbnailCache, AMadeThumbnailIsStoredAsThePngTheStandardAsksFor) {
    const QString picture = pictures.filePath("sea.jpg");
    writePicture(picture, 1920, 1080);
    // The longer side is brought to 128 or 256 and the other follows: 1080 * 128 / 1920 = 72 and
    // 1080 * 256 / 1920 = 144.
    for (const auto& [size, expected] : {std::pair{ThumbnailSize::Normal, QSize(128, 72)},
                                         std::pair{ThumbnailSize::Large, QSize(256, 144)}}) {
        const QImage thumbnail = sharedThumbnail(picture, size);
        EXPECT_EQ(thumbnail.size(), expected);

        const QString stored = thumbnailFilePath(picture, size);
        const QImage read(stored, "png");
        EXPECT_EQ(read.size(), expected);
        // The two texts tie a thumbnail to its picture: the URI says which file it is of, and the
        // time lets a reader notice that the file has changed.
        EXPECT_EQ(read.text("Thumb::URI"), QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded));
        EXPECT_EQ(read.text("Thumb::MTime"), mtimeOf(picture));
        EXPECT_EQ(ownerAndOthers(stored), QFile::ReadOwner | QFile::WriteOwner)
            << "a thumbnail tells what a user's pictures show";
        EXPECT_EQ(ownerAndOthers(QFileInfo(stored).path()),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Listing the folder, instead of looking for one certain name, finds leftovers whatever
        // they are called.
        EXPECT_EQ(QDir(QFileInfo(stored).path()).entryList(QDir::Files),
                  QStringList{QFileInfo(stored).fileName()})
            << "no temporary file is left beside it";
    }
}

TEST_F(ThumbnailCache, AFreshThumbnailIsReadAndAStaleOneMadeAgain) {
    const QString picture = pictures.filePath("sea.jpg");
    writePicture(picture, 640, 360, Qt::red);
    const QString stored = thumbnailFilePath(picture, ThumbnailSize::Normal);
    // A thumbnail another program made of this very file: blue, where the picture is red.
    QImage other(128, 72, QImage::Format_RGB32);
    // The colour tells where a result came from: blue was read from the cache, red was made from
    // the picture.
    other.fill(Qt::blue);
    other.setText("Thumb::URI", QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded));
    other.setText("Thumb::MTime", mtimeOf(picture));
    // The folder has to be private, or the thumbnail in it would be ignored and the picture
    // decoded instead.
    ASSERT_TRUE(makePrivateFolder(QFileInfo(stored).path()));
    ASSERT_TRUE(other.save(stored, "png"));
    EXPECT_EQ(sharedThumbnail(picture, ThumbnailSize::Normal).pixelColor(10, 10), QColor(Qt::blue));

    // The picture changed since: its thumbnail is made again, and stored with the new time.
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The new time is an hour earlier, not later. A check for pictures newer than their thumbnail
    // would miss this change; the stored time has to be compared for equality, which also catches
    // an older file put in the picture's place.
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    const QImage made = sharedThumbnail(picture, ThumbnailSize::Normal);
    // A bound and not an exact colour, as the picture went through JPEG.
    EXPECT_GT(made.pixelColor(10, 10).red(), 200) << "made from the picture";
    // If the old time stayed in the stored file, the thumbnail would be made again at each
    // request.
    EXPECT_EQ(QImage(stored, "png").text("Thumb::MTime"), mtimeOf(picture));
}

TEST_F(ThumbnailCache, ACacheThatCannotBeWrittenStillGivesTheThumbnail) {
    const QString picture = pictures.filePath("sea.jpg");
    writePicture(picture, 640, 360);
    // A file where the cache's folder should be: nothing can be stored, as in a read-only
    // or full cache, for root too.
    ASSERT_TRUE(QDir().mkpath(cache.filePath("thumbnails")));
    QFile inTheWay(cache.filePath("thumbnails/normal"));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    // The result is the image in memory, so failing to store it costs a later decoding but not the
    // thumbnail.
    EXPECT_EQ(sharedThumbnail(picture, ThumbnailSize::Normal).size(), QSize(128, 72));
}

TEST_F(ThumbnailCache, APictureThatCannotBeReadHasNone) {
    writePicture(pictures.filePath("real.jpg"), 64, 64);
    // A good JPEG under a bmp name: the extension chooses the decoder, and content of another kind
    // is refused even though it could be read.
    ASSERT_TRUE(QFile::copy(pictures.filePath("real.jpg"), pictures.filePath("fake.bmp")));
    QFile text(pictures.filePath("text.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("not a picture") > 0);
    text.close();
    // A header alone is enough to claim 400 million pixels, about 1.6 GB at four bytes each, so
    // the size has to be refused before decoding.
    daypaper::test::writeHugeBmpHeader(pictures.filePath("huge.bmp"), 20000, 20000);
    for (const char* name : {"gone.jpg", "fake.bmp", "text.jpg", "huge.bmp", "picture.gif"}) {
        EXPECT_TRUE(sharedThumbnail(pictures.filePath(name), ThumbnailSize::Normal).isNull()) << name;
    }
    // Shows as well that the nulls above are due to those files and not to the cache. Both sides
    // are below 128, so the size stays as it is.
    EXPECT_EQ(sharedThumbnail(pictures.filePath("real.jpg"), ThumbnailSize::Normal).size(), QSize(64, 64))
        << "a small picture is not enlarged";
}

TEST_F(ThumbnailCache, ALinkPlantedAtTheThumbnailsNameIsReplacedNotWrittenThrough) {
    const QString picture = pictures.filePath("sea.jpg");
    writePicture(picture, 640, 360);
    const QString stored = thumbnailFilePath(picture, ThumbnailSize::Normal);
    ASSERT_TRUE(makePrivateFolder(QFileInfo(stored).path()));
    const QString users = pictures.filePath("notes.txt");
    QFile notes(users);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write("the user's own") > 0);
    notes.close();
    // The thumbnail's path now leads to the user's notes. Opening that path for writing would
    // follow the link and overwrite them.
    ASSERT_TRUE(QFile::link(users, stored));

    EXPECT_EQ(sharedThumbnail(picture, ThumbnailSize::Normal).size(), QSize(128, 72));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "the user's own");
    // The link itself has to give way to a regular file, as happens when a finished file is
    // renamed onto the name.
    EXPECT_FALSE(QFileInfo(stored).isSymLink());
    EXPECT_EQ(QImage(stored, "png").size(), QSize(128, 72));
}

TEST_F(ThumbnailCache, IsWrittenOnlyIntoFoldersOfTheUsersOwnThatNoOneElseEnters) {
    const QString picture = pictures.filePath("sea.jpg");
    writePicture(picture, 640, 360);
    const QString stored = thumbnailFilePath(picture, ThumbnailSize::Normal);
    const QString folder = QFileInfo(stored).path();
    QTemporaryDir elsewhere;
    struct Case {
        const char* what;
        // The preparation runs inside the loop and not when the table is built, since each one
        // needs the cache as the clean-up has left it.
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"a folder others may enter",
         [&] {
             ASSERT_TRUE(makePrivateFolder(folder));
             // Adds the rights of others to the private 0700, which gives 0707.
             ASSERT_TRUE(QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOther |
                                                           QFile::WriteOther | QFile::ExeOther));
         }},
        {"a link to a folder elsewhere",
         [&] {
             // Making the sibling folder "large" creates the thumbnails level with private rights
             // but leaves the name "normal" free for the link.
             ASSERT_TRUE(makePrivateFolder(QFileInfo(folder).path() + "/large"));
             ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a thumbnails folder; otherwise the folder from the first would
        // stand where the second puts its link.
        QDir(cache.filePath("thumbnails")).removeRecursively();
        // A failed ASSERT inside the lambda leaves only the lambda, so this wrapper is what stops
        // the test too.
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        EXPECT_EQ(sharedThumbnail(picture, ThumbnailSize::Normal).size(), QSize(128, 72))
            << "shown all the same";
        // exists() follows links, so in the second case this path leads into the other folder,
        // which is then checked for files of any name.
        EXPECT_FALSE(QFileInfo::exists(stored));
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    }
}

TEST_F(ThumbnailCache, IsReadOnlyFromFoldersNoOneElseEnters) {
    const QString picture = pictures.filePath("sea.jpg");
    writePicture(picture, 640, 360);
    const QString stored = thumbnailFilePath(picture, ThumbnailSize::Normal);
    const QString folder = QFileInfo(stored).path();
    // What another user could place where the cache's folder leads: a thumbnail with
    // the very keys of the picture.
    QTemporaryDir elsewhere;
    // Opens the link's target to others, so the folder reached through the link is not private
    // although the levels above it are.
    ASSERT_TRUE(QFile::setPermissions(
        elsewhere.path(), QFile::permissions(elsewhere.path()) | QFile::WriteOther | QFile::ExeOther));
    // The planted picture is 16 x 9 and the real thumbnail 128 x 72, so the size alone tells which
    // of them was returned.
    QImage planted(16, 9, QImage::Format_RGB32);
    planted.fill(Qt::blue);
    // URI and time both match the picture, which leaves the folder as the only reason to turn this
    // thumbnail down.
    planted.setText("Thumb::URI", QString::fromLatin1(QUrl::fromLocalFile(picture).toEncoded()));
    planted.setText("Thumb::MTime", QString::number(QFileInfo(picture).lastModified().toSecsSinceEpoch()));
    ASSERT_TRUE(planted.save(elsewhere.filePath(QFileInfo(stored).fileName()), "png"));
    ASSERT_TRUE(makePrivateFolder(QFileInfo(folder).path() + "/large"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    EXPECT_EQ(sharedThumbnail(picture, ThumbnailSize::Normal).size(), QSize(128, 72)) << "made, not planted";
}

TEST_F(ThumbnailCache, NothingButRegularFilesIsReadAndNothingReadBlocks) {
    const QString fifoPicture = pictures.filePath("fifo.jpg");
    ASSERT_NO_FATAL_FAILURE(makeFifo(fifoPicture));
    // The picture window's own read of it.
    std::atomic<bool> refused{false};
    const bool pictureEnded = endsWithin([&] {
        // An exception that left a thread's function would end the whole program, so the expected
        // one is caught here and noted in a flag.
        try {
            daypaper::ui::loadPicture(fifoPicture, {}, Qt::IgnoreAspectRatio);
        } catch (const std::exception& error) {
            refused = QString::fromUtf8(error.what()).contains("is not a regular file");
        }
    });
    // Done before the checks, so that a reader stuck in open() is let go even when the test is
    // about to fail.
    freeFifo(fifoPicture);
    EXPECT_TRUE(pictureEnded);
    EXPECT_TRUE(refused);

    // A FIFO planted where a picture's thumbnail is kept.
    const QString picture = pictures.filePath("sea.jpg");
    writePicture(picture, 640, 360);
    const QString stored = thumbnailFilePath(picture, ThumbnailSize::Normal);
    // With a private folder the code gets as far as the file itself; a folder it refused would
    // hide whether the FIFO is handled.
    ASSERT_TRUE(makePrivateFolder(QFileInfo(stored).path()));
    ASSERT_NO_FATAL_FAILURE(makeFifo(stored));
    QImage made;
    const bool thumbnailEnded = endsWithin([&] { made = sharedThumbnail(picture, ThumbnailSize::Normal); });
    freeFifo(stored);
    // made is written on the other thread, so it is read only once that thread is known to have
    // finished.
    ASSERT_TRUE(thumbnailEnded);
    EXPECT_EQ(made.size(), QSize(128, 72));
    // isFile() is false for a FIFO, so this shows that a regular file has taken its name.
    EXPECT_TRUE(QFileInfo(stored).isFile()) << "the FIFO is replaced by the thumbnail";
}

TEST_F(ThumbnailCache, AMetafileGetsNoneUntilTheUserOpensIt) {
    for (const auto& [name, bytes] : {std::pair{"a.wmf", daypaper::test::redSquareWmf()},
                                      std::pair{"a.emf", daypaper::test::redSquareEmf()}}) {
        const QString picture = pictures.filePath(name);
        QFile file(picture);
        // The length is compared so that a short write cannot pass for a metafile that was turned
        // down.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        // The bytes are good pictures, so the null comes from their kind and not from damage; the
        // second check shows that nothing was stored either.
        EXPECT_TRUE(sharedThumbnail(picture, ThumbnailSize::Normal).isNull()) << name;
        EXPECT_FALSE(QFileInfo::exists(thumbnailFilePath(picture, ThumbnailSize::Normal))) << name;
    }
}

// Deletes the owner while its maker is blocked, and learns from the shared future whether the
// delete returned before the maker was let go.
TEST(ThumbnailsShown, TheirOwnersGoingWaitsForNoneMoreThanASecond) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> making{false};
    // Held by a plain pointer because the moment of its destruction is what is being tested.
    auto* thumbnails = new Thumbnails([](const QString&, int) { return true; }, nullptr,
                                      [released, &making](const QString&, const QSize&) {
                                          making = true;
                                          released.wait();  // a picture on a mount that no longer answers
                                          return QImage();
                                      });
    thumbnails->thumbnail("/stuck/a.jpg", 0, 1.0);
    // The maker has to be inside its wait before the delete, or the destructor would have nothing
    // to wait for and the test would prove nothing.
    ASSERT_TRUE(waitFor([&] { return making.load(); }));
    std::promise<void> gone;
    // Frees the maker after a while in any case, so that a destructor that waits for it
    // ends the test with a failure, not a hang.
    std::thread watchdog([&release, owner = gone.get_future()] {
        if (owner.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) release.set_value();
    });
    delete thumbnails;
    // A wait of zero seconds only asks for the state. Ready here means that the watchdog's ten
    // seconds ran out during the delete, as nothing else has released the maker yet.
    const bool waitedForTheMaker = released.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    gone.set_value();
    // Joined before the release below: a promise can be set once and throws the second time, so
    // the watchdog must be done with it before this thread decides whether to set it.
    watchdog.join();
    if (!waitedForTheMaker) release.set_value();
    EXPECT_FALSE(waitedForTheMaker) << "the owner went before the maker was freed";
    // What the maker then posts reaches no one.
    QCoreApplication::processEvents();
}

TEST(ThumbnailsShown, AreMadeOffTheUserInterfaceThreadAtThePixelsOfTheScreen) {
    // Makers can run on several threads at once, and all of them append to these lists.
    std::mutex lock;
    std::vector<QThread*> makers;
    std::vector<QSize> sizes;
    Thumbnails thumbnails([](const QString&, int) { return true; }, nullptr,
                          [&](const QString&, const QSize& pixels) {
                              std::lock_guard guard(lock);
                              makers.push_back(QThread::currentThread());
                              sizes.push_back(pixels);
                              QImage image(pixels, QImage::Format_RGB32);
                              image.fill(Qt::red);
                              return image;
                          });
    QStringList ready;
    QObject::connect(&thumbnails, &Thumbnails::ready, [&](const QString& path, int) { ready << path; });
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        // The first request for a path at a given ratio returns null and queues the making. The
        // three ratios need different pixels, so they count as three thumbnails of one path.
        EXPECT_TRUE(thumbnails.thumbnail("/p/a.jpg", 0, ratio).isNull())
            << "nothing is made while the grid draws";
    }
    ASSERT_TRUE(waitFor([&] { return ready.size() == 3; }));
    // The shown size of 48 x 27 times the ratio, rounded: at 1.5 it is 72 x 40.5, which becomes 72
    // x 41.
    for (const auto& [ratio, pixels] :
         {std::pair{1.0, QSize(48, 27)}, std::pair{1.5, QSize(72, 41)}, std::pair{2.0, QSize(96, 54)}}) {
        const QPixmap shown = thumbnails.thumbnail("/p/a.jpg", 0, ratio);
        EXPECT_EQ(shown.size(), pixels) << ratio;
        // The pixmap carries its ratio, so it takes the same room on any screen: 41 / 1.5 is 27.3,
        // which rounds back to 27.
        EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(48, 27)) << ratio;
    }
    std::lock_guard guard(lock);
    // There were six requests and three makings, so the second round was answered from what is
    // kept.
    ASSERT_EQ(makers.size(), 3u) << "each made once, then kept";
    for (QThread* maker : makers) {
        EXPECT_NE(maker, QThread::currentThread());
    }
}

TEST(ThumbnailsShown, AFewAreMadeAtOnceAndOnlyThoseStillShownWhenTheirTurnComes) {
    std::atomic<int> making{0};
    std::atomic<int> most{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex lock;
    QStringList made;
    QStringList shown{"/p/0.jpg", "/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/p/4.jpg", "/p/5.jpg"};
    // The first function is asked whether a path is still shown when its turn comes, so changing
    // the list later drops requests that are waiting.
    Thumbnails thumbnails([&](const QString& path, int) { return shown.contains(path); }, nullptr,
                          [&](const QString& path, const QSize& pixels) {
                              most = std::max(most.load(), ++making);
                              // Each maker stops here until the release, so the number inside
                              // climbs to the limit and stays there while the test changes what is
                              // shown.
                              released.wait();
                              --making;
                              std::lock_guard guard(lock);
                              made << path;
                              QImage image(pixels, QImage::Format_RGB32);
                              image.fill(Qt::red);
                              return image;
                          });
    for (const QString& path : shown) {
        thumbnails.thumbnail(path, 0, 1.0);
    }
    // By now 0 and 1 have been started and the other four are waiting; changing the list sooner
    // could drop those two as well.
    ASSERT_TRUE(waitFor([&] { return making == Thumbnails::kMadeAtOnce; }));
    // Scrolled on: the first four rows are no longer shown.
    shown = QStringList{"/p/0.jpg", "/p/1.jpg", "/p/4.jpg", "/p/5.jpg"}.mid(2);
    // Only 4 and 5 are left in the list at this point. 0 and 1 are finished because they had
    // begun, 2 and 3 are dropped when their turn comes, and 4 and 5 are made.
    release.set_value();
    ASSERT_TRUE(waitFor([&] { return !thumbnails.busy(); }));
    EXPECT_EQ(most, Thumbnails::kMadeAtOnce);
    {
        std::lock_guard guard(lock);
        // Makers finish in no fixed order, so the list is sorted before it is compared.
        made.sort();
    }
    EXPECT_EQ(made, (QStringList{"/p/0.jpg", "/p/1.jpg", "/p/4.jpg", "/p/5.jpg"}))
        << "2 and 3 were scrolled past before their turn";
    // Shown again, it is made then.
    shown << "/p/2.jpg";
    // A dropped request is forgotten and not remembered as a failure, so asking again puts it back
    // in the queue.
    EXPECT_TRUE(thumbnails.thumbnail("/p/2.jpg", 0, 1.0).isNull());
    EXPECT_TRUE(waitFor([&] { return !thumbnails.thumbnail("/p/2.jpg", 0, 1.0).isNull(); }));
}

TEST(ThumbnailsShown, OnlyTheLastFewHundredShownAreKept) {
    std::atomic<int> calls{0};
    // Ten more than are kept, so the ten shown longest ago have to go.
    const int pictures = Thumbnails::kKept + 10;
    // The first one shown is made last: kept by when it was shown, it still goes first.
    Thumbnails thumbnails([](const QString&, int) { return true; }, nullptr,
                          [&](const QString& path, const QSize& pixels) {
                              // Holds the first picture back until all the others are made. Were
                              // the order of making what counts, it would be the newest and would
                              // stay. The ten seconds keep the test from hanging if the others
                              // never finish.
                              if (path == "/p/0.jpg") {
                                  const QDeadlineTimer bound(10000);
                                  while (calls < pictures - 1 && !bound.hasExpired())
                                      QThread::msleep(1);
                              }
                              ++calls;
                              QImage image(pixels, QImage::Format_RGB32);
                              image.fill(Qt::red);
                              return image;
                          });
    int ready = 0;
    QObject::connect(&thumbnails, &Thumbnails::ready, [&] { ++ready; });
    for (int i = 0; i < pictures; ++i) {
        // The order of these calls is the order of showing: 0 is the oldest and the last index the
        // newest.
        thumbnails.thumbnail(QString("/p/%1.jpg").arg(i), 0, 1.0);
    }
    ASSERT_TRUE(waitFor([&] { return ready == pictures; }));
    EXPECT_EQ(calls, pictures);
    EXPECT_FALSE(thumbnails.thumbnail(QString("/p/%1.jpg").arg(pictures - 1), 0, 1.0).isNull());
    // This request also queues the picture again, which is where the one further ready signal
    // below comes from.
    EXPECT_TRUE(thumbnails.thumbnail("/p/0.jpg", 0, 1.0).isNull()) << "the least recently shown went first";
    EXPECT_TRUE(waitFor([&] { return ready == pictures + 1; })) << "made again";
}

namespace {

// A grid over two rows, of which only the newer has its picture on the disk. The members are
// declared in the order they need each other: the module opens the catalog's path and the grid
// uses the module's query, so on destruction the grid goes first.
class GridThumbnails : public ThumbnailCache {
protected:
    void SetUp() override {
        // Runs first, so that the cache's place is set before the grid is shown and asks for
        // thumbnails.
        ThumbnailCache::SetUp();
        catalog.insert({"http://h/az/hprichbg/rb/Gone_ZH-CN1.jpg", "gone", "x", "2026-12-01"});
        catalog.insert({"http://h/az/hprichbg/rb/Sea_ZH-CN2.jpg", "sea", "y", "2026-12-02"});
        writePicture(daypaper::harvest::imageFolder() + "Sea_ZH-CN2.jpg", 1920, 1080);
        // Lists by date downwards: Sea of 12-02 becomes row 0 and Gone of 12-01 row 1.
        dm.newestFirstList();
        grid.resize(491, 208);
        grid.show();
    }

    // An invalid value means that the row has no thumbnail, or none yet. Asking may itself request
    // one, so tests can poll this until it arrives.
    QVariant decoration(int row) { return grid.model()->index(row, 1).data(Qt::DecorationRole); }

    ImageFolderGuard images;
    TempCatalog catalog;
    daypaper::catalog::CatalogModule dm{catalog.path()};
    daypaper::ui::CatalogGrid grid{dm.sharedQuery, nullptr};
};

}  // namespace

TEST_F(GridThumbnails, AStoredPicturesRowShowsItsThumbnailAndAMissingFilesRowNone) {
    ASSERT_EQ(grid.model()->index(0, 1).data().toString(), "sea");
    ASSERT_TRUE(waitFor([&] { return decoration(0).canConvert<QPixmap>(); }));
    const QPixmap thumbnail = decoration(0).value<QPixmap>();
    EXPECT_EQ(thumbnail.deviceIndependentSize().toSize(), Thumbnails::kShownSize);
    // The middle of the 48 x 27 pixels, away from the edges.
    EXPECT_GT(thumbnail.toImage().pixelColor(24, 13).red(), 200);
    // The maker the grid uses by default goes through the shared cache, so showing a row leaves a
    // file there as well.
    EXPECT_TRUE(QFileInfo::exists(
        thumbnailFilePath(daypaper::harvest::imageFolder() + "Sea_ZH-CN2.jpg", ThumbnailSize::Normal)))
        << "shared with the file managers";
    EXPECT_GE(grid.rowHeight(0), Thumbnails::kShownSize.height());

    // While something is still being made, an empty row could just be waiting; once nothing is,
    // the absence is final.
    ASSERT_TRUE(waitFor([&] { return !grid.thumbnails().busy(); }));
    EXPECT_FALSE(decoration(1).isValid()) << "the gone row's thumbnail was asked for with the other";
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), "gone");
}

TEST_F(GridThumbnails, AThumbnailAddsNothingAScreenReaderReads) {
    // The thumbnail has to be there first, or the empty description below would be true of a cell
    // that has none.
    ASSERT_TRUE(waitFor([&] { return decoration(0).canConvert<QPixmap>(); }));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_TRUE(table && table->tableInterface());
    // Row 0, column 1: the cell with the title, which is also the one that carries the thumbnail.
    QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(QAccessible::Name), "sea");
    EXPECT_EQ(cell->text(QAccessible::Description), "");
}

TEST_F(GridThumbnails, APictureStoredAfterItsRowWasShownGetsItsThumbnailWithTheNextList) {
    const QString later = daypaper::harvest::imageFolder() + "Gone_ZH-CN1.jpg";
    // Waits until nothing is being made, so that the request for row 1 has already failed before
    // its file appears.
    ASSERT_TRUE(waitFor([&] { return decoration(0).canConvert<QPixmap>() && !grid.thumbnails().busy(); }));
    ASSERT_FALSE(decoration(1).isValid());

    writePicture(later, 640, 360);
    // Loading the list again is what gives the row another try; the failure noted for the missing
    // file must not outlast it.
    dm.newestFirstList();
    EXPECT_TRUE(waitFor([&] { return decoration(1).canConvert<QPixmap>(); }));
}

// Holds every maker back while the grid is painted at the top and then at the bottom, and
// afterwards reads from the cache's files which rows were made. It builds its own grid because it
// has to pass in a maker that waits.
TEST_F(ThumbnailCache, RowsScrolledPastBeforeTheirTurnGetNoThumbnail) {
    ImageFolderGuard images;
    TempCatalog catalog;
    constexpr int kRows = 40;
    for (int i = 0; i < kRows; ++i) {
        const QString name = QString("Row%1_ZH-CN%1.jpg").arg(i);
        // All the rows share one date, so the list's order among them is not given by it; the
        // number in the title is what ties a row to its file.
        catalog.insert({"http://h/az/hprichbg/rb/" + name, QString("row %1").arg(i), "x", "2026-12-01"});
        writePicture(daypaper::harvest::imageFolder() + name, 160, 90);
    }
    daypaper::catalog::CatalogModule dm{catalog.path()};
    dm.newestFirstList();
    // Nothing is made until the grid has scrolled.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    daypaper::ui::CatalogGrid grid{dm.sharedQuery, nullptr,
                                   [released](const QString& path, const QSize& pixels) {
                                       released.wait();
                                       // After the wait the real maker runs, so each thumbnail
                                       // made leaves a file in the cache that can be looked for.
                                       return daypaper::ui::shownThumbnail(path, pixels);
                                   }};
    // Released on every path, before the grid waits for its makers.
    const auto releaseAtTheEnd = qScopeGuard([&] {
        if (released.wait_for(std::chrono::seconds(0)) != std::future_status::ready) release.set_value();
    });
    grid.resize(491, 208);
    const auto hasThumbnail = [&](int row) {
        // Drops the four characters of "row ", so "row 17" gives 17 and the file
        // Row17_ZH-CN17.jpg.
        const QString number = grid.model()->index(row, 1).data().toString().mid(4);
        return QFileInfo::exists(
            thumbnailFilePath(daypaper::harvest::imageFolder() + QString("Row%1_ZH-CN%1.jpg").arg(number),
                              ThumbnailSize::Normal));
    };

    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // repaint() paints at once, where update() would wait for the event loop, so the rows in view
    // have asked for their thumbnails before the scrolling.
    grid.viewport()->repaint();
    const int lastAtTheTop = grid.rowAt(grid.viewport()->height() - 1);
    // Otherwise all the rows at the top would have been started at once, and none would be left
    // waiting to be scrolled past.
    ASSERT_GT(lastAtTheTop, Thumbnails::kMadeAtOnce) << "more rows in view than are made at once";
    grid.scrollToBottom();
    grid.viewport()->repaint();
    const int firstAtTheBottom = grid.rowAt(0);
    // The two views must not overlap, or a row from the top would still be shown when its turn
    // came.
    ASSERT_GT(firstAtTheBottom, lastAtTheTop);
    release.set_value();
    ASSERT_TRUE(waitFor([&] { return !grid.thumbnails().busy(); }));
    EXPECT_TRUE(hasThumbnail(kRows - 1));

    for (int row = 0; row < kRows; ++row) {
        // The first kMadeAtOnce rows had been started before the scrolling and are finished; of
        // the others, those in view at the bottom are made. The rows between were either dropped
        // when their turn came or never painted.
        const bool made = row < Thumbnails::kMadeAtOnce || row >= firstAtTheBottom;
        EXPECT_EQ(hasThumbnail(row), made) << row;
    }
}
