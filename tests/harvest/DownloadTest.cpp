// The download worker's body against a scripted service: the stored picture, the
// wallpaper values, the labels and catalog save, and each failure the user is told of.
#include "catalog/CatalogInUse.h"
#include "harvest/CatchUp.h"
#include "harvest/DayEntry.h"
#include "harvest/Download.h"
#include "harvest/FileNaming.h"
#include "harvest/HttpClient.h"
#include "harvest/ImageFolder.h"
#include "harvest/OldPictures.h"
#include "platform/DesktopWallpaper.h"
#include "platform/Error.h"
#include "platform/Notifications.h"
#include "platform/Registry.h"
#include "tests/support/CiSkip.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/Guards.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SyncCounter.h"
#include "tests/support/TestToday.h"
#include "tests/support/WallpaperValues.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <future>
#include <optional>
#include <vector>

using daypaper::harvest::DownloadOutcome;
using daypaper::harvest::downloadPicture;
using daypaper::harvest::HttpClient;
using daypaper::harvest::imageFolder;
using daypaper::platform::RegistryKey;
using daypaper::test::FakeHttpServer;
using daypaper::test::RecordingHost;
using daypaper::test::wallpaperValue;

namespace {

// Sets the picture's address and leaves the rest of the entry at its defaults; a test that needs
// archiveUrl, day or earlierDays fills it in afterwards.
daypaper::harvest::DayEntry entryAt(const QString& url) {
    daypaper::harvest::DayEntry entry;
    entry.imageUrl = url;
    return entry;
}

// Begins with FF D8 FF, the opening bytes of a JPEG, since a body of another kind counts as a
// failed fetch. The length is given because the bytes hold a zero, at which a length taken from
// the literal would end.
const QByteArray kPicture("\xFF\xD8\xFF\xE0 a picture \x00\x01", 16);

// Claims image/jpeg whatever the body is, so a test can send other bytes under a picture's type.
// picture({}) passes an empty body and does not fall back to kPicture.
QByteArray picture(const QByteArray& body = kPicture) {
    return FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, body);
}

// Gives each test its own settings folder, image folder, service and host. Members are destroyed
// in reverse order: the client goes before the server it talks to, and environment, declared
// first, goes last, after the folder its variable names.
class Download : public ::testing::Test {
protected:
    // The registry values lie in files under XDG_CONFIG_HOME, so it must be set before a test
    // touches them, or the user's own wallpaper values would be written. Without
    // XDG_CURRENT_DESKTOP a stored picture ends as NotOnTheDesktop, until a WallpaperCommandGuard
    // supplies a command.
    void SetUp() override {
        environment.set("XDG_CONFIG_HOME", config.path().toUtf8());
        environment.unset("XDG_CURRENT_DESKTOP");
    }

    // Hidden files are listed too, so a temporary file left with a leading dot would show. The
    // names come sorted, and expected lists must be in that order.
    QStringList imageFiles() { return QDir(imageFolder()).entryList(QDir::Files | QDir::Hidden); }
    // Drops the outcome; tests that call this judge by the files, the registry values, the log and
    // the host's calls.
    void download(const QString& path) { downloadPicture(http, host, entryAt(server.url(path))); }

    daypaper::test::EnvironmentGuard environment;
    daypaper::test::ImageFolderGuard images;
    QTemporaryDir config;
    FakeHttpServer server;
    HttpClient http;
    RecordingHost host;
};

}  // namespace

TEST_F(Download, NewPictureIsStoredMadeTheWallpaperShownAndCatalogued) {
    server.enqueue({picture()});
    // The file is named after what follows "id=", not after the whole last segment, which is what
    // the error box shows when a download fails.
    download("/th?id=OHR.Lighthouse_1920x1080.jpg");
    const QString path = imageFolder() + "OHR.Lighthouse_1920x1080.jpg";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kPicture);
    EXPECT_EQ(imageFiles(), QStringList{"OHR.Lighthouse_1920x1080.jpg"}) << "no temporary file stays";
    const QStringList synced = daypaper::test::syncedPaths();
    // imageFolder() ends in a slash and cleanPath takes it off, so this finds the sync of the
    // folder itself, while startsWith(imageFolder()) matches paths inside it. The data must be
    // synced before the folder that holds the name, or a power cut could leave a name for a file
    // without its contents.
    const qsizetype folderSynced = synced.indexOf(QDir::cleanPath(imageFolder()));
    ASSERT_GE(folderSynced, 1) << "the picture's name is on the disk: " << synced.join(u'\n').toStdString();
    EXPECT_TRUE(synced[folderSynced - 1].startsWith(imageFolder())) << "after the picture's data";
    EXPECT_EQ(wallpaperValue("TileWallPaper"), "0");
    EXPECT_EQ(wallpaperValue("Wallpaper"), path);
    // The save stands between the two labels: lbl1 reports success once the row is saved, not as
    // soon as the file is stored.
    EXPECT_EQ(host.calls(), (QStringList{"lbl2=OHR.Lighthouse_1920x1080.jpg", "save", "lbl1=下载成功"}));
}

TEST_F(Download, APictureGoesToTheDiskAsItArrivesNotHeldWholeInMemory) {
    // The first part at once, then the rest in pieces for over two seconds: the first
    // part is in a file of the image folder (its temporary file, perhaps still unnamed,
    // open in this process) while the rest is still on its way.
    const QByteArray head = "\xFF\xD8\xFF" + QByteArray(64 * 1024, 'a');
    const QByteArray piece(1024, 'b');
    // Six pieces 400 ms apart take 2.4 s, longer than the 2 s the check below waits, so the check
    // is over before the download can be. The announced length is 65539 + 6 * 1024 = 71683 bytes.
    constexpr int kPieces = 6;
    server.enqueue({"HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                        QByteArray::number(head.size() + kPieces * piece.size()) + "\r\n\r\n" + head,
                    false, 0, piece, kPieces, 400});
    // Runs in another thread because downloadPicture returns once the picture is complete, too
    // late to look at it half done. The test leaves http and host alone until outcome.get() has
    // returned.
    auto outcome = std::async(std::launch::async,
                              [&] { return downloadPicture(http, host, entryAt(server.url("/big.jpg"))); });
    const bool onTheDisk = daypaper::test::waitFor(
        [&] {
            // On Linux the entries here link to what this process has open, and a link gives a
            // path even for a file that has no name in its folder. A listing of the image folder
            // would miss such a file.
            const QDir descriptors(QStringLiteral("/proc/self/fd"));
            for (const QFileInfo& open : descriptors.entryInfoList(QDir::Files | QDir::System)) {
                // 32 KiB is half of the first part: enough to tell that the body is being written
                // out, without asking that every byte received has already left the buffers.
                if (open.symLinkTarget().startsWith(imageFolder()) && open.size() >= 32 * 1024) {
                    return true;
                }
            }
            return false;
        },
        2000);
    EXPECT_TRUE(onTheDisk);
    EXPECT_EQ(outcome.get(), DownloadOutcome::NotOnTheDesktop);
    EXPECT_EQ(imageFiles(), QStringList{"big.jpg"});
    QFile stored(imageFolder() + "big.jpg");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), head + piece.repeated(kPieces));
}

// To QString::arg, the %1 or %2 in these names is a place to fill. A path built by one arg() call
// after another would have the next value put into the folder's name, and the picture would go
// elsewhere.
TEST_F(Download, AFolderWithPlaceMarksInItsNameIsAFolderLikeAnyOther) {
    QTemporaryDir parent;
    for (const char* folder : {"/pro%1g", "/a%2b%9c"}) {
        SCOPED_TRACE(folder);
        // Takes the place of the fixture's image folder until the end of this pass; pictures then
        // go to image/ under the oddly named folder.
        const daypaper::test::ImageFolderGuard odd(parent.path() + folder);
        server.enqueue({picture()});
        EXPECT_EQ(downloadPicture(http, host, entryAt(server.url("/odd.jpg"))),
                  DownloadOutcome::NotOnTheDesktop);
        QFile stored(parent.path() + folder + "/image/odd.jpg");
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored.readAll(), kPicture);
        EXPECT_EQ(wallpaperValue("Wallpaper"), stored.fileName());
    }
}

// The old file does not start like a picture, so it is not taken for one an earlier run stored
// whole: the fetch goes ahead and its result replaces the file.
TEST_F(Download, AnExistingFileIsOverwritten) {
    QDir().mkpath(imageFolder());
    QFile old(imageFolder() + "same.jpg");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    server.enqueue({picture()});
    download("/same.jpg");
    QFile stored(imageFolder() + "same.jpg");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), kPicture);
    EXPECT_EQ(host.calls().last(), "lbl1=下载成功");
}

TEST_F(Download, AFailedFetchIsShownWithTheLastSegmentAndKeepsTheOldFile) {
    using Reply = FakeHttpServer::Reply;
    // A Reply with true after its bytes drops the connection; without it the connection stays open
    // and silent. Both cases send 14 of the 1000 bytes announced. Several others announce
    // image/jpeg over a body that is no JPEG, so the header alone must not decide, and FF D8 by
    // itself is too little to pass for a picture.
    const std::vector<std::pair<const char*, Reply>> cases{
        {"404", {FakeHttpServer::response("HTTP/1.1 404 Not Found", {}, "gone")}},
        {"connection dropped mid picture",
         {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly the start", true}},
        {"server stops answering mid picture",
         {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly the start"}},
        {"an error page sent as a picture",
         {FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"},
                                   "<html>Service busy</html>")}},
        {"a kind the program does not show", {picture("GIF89a\x01\x00\x01\x00")}},
        {"the first two bytes of a picture", {picture("\xFF\xD8")}},
        {"204", {"HTTP/1.1 204 No Content\r\n\r\n"}},
        {"200 without bytes", {picture({})}},
        {"an error page",
         {FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: Text/HTML; charset=utf-8"}, "<html>")}},
        {"plain text", {FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: text/plain"}, "sorry")}},
    };
    // The case of the server that stops answering ends by this limit; one second keeps it from
    // holding up the whole test.
    http.setLowSpeedTime(std::chrono::seconds(1));
    QDir().mkpath(imageFolder());
    QFile old(imageFolder() + "same.jpg");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("yesterday's");
    old.close();
    // The two names differ here: the box must show the last segment, th?id=same.jpg, while the
    // file at stake is same.jpg.
    const QString address = server.url("/pictures/th?id=same.jpg");
    for (const auto& [what, reply] : cases) {
        // A host of its own for each case, so that calls() holds that case alone and can be
        // compared whole.
        RecordingHost fresh;
        server.enqueue(reply);
        EXPECT_EQ(downloadPicture(http, fresh, entryAt(address)), DownloadOutcome::Failed) << what;
        EXPECT_EQ(fresh.calls(),
                  (QStringList{"box 下载出错1 文件名：th?id=same.jpg", "memo " + address, "lbl1=下载失败"}))
            << what;
        EXPECT_EQ(imageFiles(), QStringList{"same.jpg"}) << what << ": no partial or temporary file";
        QFile kept(imageFolder() + "same.jpg");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "yesterday's") << what;
    }
    // Checked once after all cases: the value is written after the picture is stored, so not one
    // of these failures may have set it.
    EXPECT_EQ(wallpaperValue("Wallpaper"), "<none>");
}

TEST_F(Download, FullDiskIsAFailedWriteThatKeepsTheOldFile) {
    daypaper::test::FullFileSystem disk;
    if (!disk.mounted())
        DAYPAPER_SKIP_OR_FAIL_ON_CI(
            "a small file system cannot be mounted here (it needs root and mount rights)");
    // Moves the image folder onto the small file system for the rest of the test.
    daypaper::test::ImageFolderGuard onTheDisk(disk.path());
    QDir().mkpath(imageFolder());
    QFile old(imageFolder() + "p.jpg");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("yesterday's");
    old.close();
    // The old file has to be written before this, while there is still room. The reply queued next
    // is a good picture, so it is the write that fails and not the fetch.
    disk.fill();
    server.enqueue({picture()});
    download("/p.jpg");
    EXPECT_EQ(host.calls(),
              (QStringList{"box 下载出错1 文件名：p.jpg", "memo " + server.url("/p.jpg"), "lbl1=下载失败"}));
    EXPECT_EQ(imageFiles(), QStringList{"p.jpg"}) << "no temporary file stays";
    QFile kept(imageFolder() + "p.jpg");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "yesterday's");
    EXPECT_EQ(wallpaperValue("Wallpaper"), "<none>");
}

TEST_F(Download, WritesTheFileSystemRefusesAreReportedWithTheDownloadName) {
    struct Case {
        const char* what;
        QString path;
        QString shownName;
    };
    // 304 characters, more than the 255 bytes common Linux file systems allow for a name. The box
    // is still expected to show it uncut.
    const QString tooLong = QString(300, u'x') + ".jpg";
    // Nothing follows the last slash of /dir/, so the name shown is empty and not "dir". Both
    // addresses get a good picture, which leaves the name as the cause of the failure.
    const std::vector<Case> cases{
        {"address ending in /", "/dir/", ""},
        {"name too long for the file system", "/" + tooLong, tooLong},
    };
    for (const Case& c : cases) {
        RecordingHost fresh;
        server.enqueue({picture()});
        downloadPicture(http, fresh, entryAt(server.url(c.path)));
        EXPECT_EQ(fresh.calls(), (QStringList{"box 下载出错1 文件名：" + c.shownName,
                                              "memo " + server.url(c.path), "lbl1=下载失败"}))
            << c.what;
    }
    EXPECT_TRUE(imageFiles().isEmpty());
}

TEST_F(Download, FileNamedImageWhereTheFolderShouldBe) {
    // Without its trailing slash the path names the folder itself, and a file standing there keeps
    // the folder from being made.
    QFile blocker(imageFolder().chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    server.enqueue({picture()});
    download("/p.jpg");
    EXPECT_EQ(host.calls().first(), "box 下载出错1 文件名：p.jpg");
    EXPECT_EQ(host.calls().last(), "lbl1=下载失败");
    EXPECT_TRUE(QFileInfo(imageFolder().chopped(1)).isFile());
}

// Registry keys are folders on the disk, so a plain file in the place of Desktop keeps that key
// from being made. The expected calls hold neither lbl2 nor save: the wallpaper value is written
// after the picture is stored and before the name is shown or the row saved.
TEST_F(Download, WallpaperKeyThatCannotBeMadeKeepsThePictureButSavesNoRow) {
    const QString hive = RegistryKey::currentUserHive();
    ASSERT_TRUE(QDir(hive + "/Control Panel/Desktop").removeRecursively());
    QFile inTheWay(hive + "/Control Panel/Desktop");
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    server.enqueue({picture()});
    download("/p.jpg");
    EXPECT_EQ(host.calls(),
              (QStringList{"box 下载出错1 文件名：p.jpg", "memo " + server.url("/p.jpg"), "lbl1=下载失败"}));
    EXPECT_TRUE(QFile::exists(imageFolder() + "p.jpg"));
    EXPECT_TRUE(QFileInfo(hive + "/Control Panel/Desktop").isFile()) << "nothing of the user's is removed";
}

// By the time of the save the file, the wallpaper value and the name in lbl2 are in place. Its
// failure is reported like that of a fetch but undoes none of them.
TEST_F(Download, FailedCatalogSaveKeepsPictureWallpaperAndName) {
    host.failing = {"save"};
    server.enqueue({picture()});
    download("/p.jpg");
    EXPECT_EQ(host.calls(), (QStringList{"lbl2=p.jpg", "save", "box 下载出错1 文件名：p.jpg",
                                         "memo " + server.url("/p.jpg"), "lbl1=下载失败"}));
    EXPECT_EQ(wallpaperValue("Wallpaper"), imageFolder() + "p.jpg");
}

TEST_F(Download, TheOutcomeSaysWhetherTheDesktopShowsThePicture) {
    server.enqueue({picture()});
    EXPECT_EQ(downloadPicture(http, host, entryAt(server.url("/a.jpg"))), DownloadOutcome::NotOnTheDesktop)
        << "no desktop, no command";
    EXPECT_EQ(host.calls().last(), "lbl1=下载成功") << "stored and catalogued all the same";
    // The command true exits with 0, which counts as the desktop having taken the picture. Tests
    // that need the outcome Done set it up in the same way.
    const daypaper::test::WallpaperCommandGuard command({"true"});
    server.enqueue({picture()});
    EXPECT_EQ(downloadPicture(http, host, entryAt(server.url("/b.jpg"))), DownloadOutcome::Done);
    server.enqueue({FakeHttpServer::response("HTTP/1.1 404 Not Found", {}, "gone")});
    EXPECT_EQ(downloadPicture(http, host, entryAt(server.url("/c.jpg"))), DownloadOutcome::Failed);
}

// Category and level are part of the text looked for, so moving a message to another category or
// changing its level fails here too. A count of 1 also rules out a message logged twice.
TEST_F(Download, TheLogSaysWhatWasStoredAndWhyADownloadFailed) {
    daypaper::test::LogRecorder log;
    const daypaper::test::WallpaperCommandGuard command({"true"});
    server.enqueue({picture()});
    download("/p.jpg");
    EXPECT_EQ(log.matching("daypaper.download info: picture stored: " + imageFolder() + "p.jpg").size(), 1);
    EXPECT_EQ(log.matching("daypaper.wallpaper info: wallpaper set: " + imageFolder() + "p.jpg").size(), 1);
    EXPECT_EQ(log.matching("daypaper.download info: catalogued: " + server.url("/p.jpg")).size(), 1);

    server.enqueue({FakeHttpServer::response("HTTP/1.1 404 Not Found", {}, "gone")});
    download("/gone.jpg");
    EXPECT_EQ(log.matching("daypaper.download warning: download failed: " + server.url("/gone.jpg") +
                           ": HTTP/1.1 404")
                  .size(),
              1)
        << log.lines().join(u'\n').toStdString();
}

// imageUrl holds the address in the wanted size and archiveUrl the one the archive gave. When the
// first is answered with 404, the second is fetched, and the file, the wallpaper value and the
// saved row must all name that one: ..._1920x1080.jpg instead of ..._UHD.jpg.
TEST_F(Download, ASizeTheServiceDoesNotOfferGivesWayToTheArchivesOwnPicture) {
    std::vector<QString> catalogued;
    // Keeps the address of the entry as it reaches the save, which after a refused size differs
    // from that of the entry passed in.
    host.onSave = [&](const daypaper::harvest::DayEntry& entry) { catalogued.push_back(entry.imageUrl); };
    daypaper::test::LogRecorder log;
    const struct {
        const char* what;
        QByteArray sizedReply;
        const char* stored;
    } cases[] = {
        {"offered", picture(), "OHR.Lighthouse_UHD.jpg"},
        {"404", FakeHttpServer::response("HTTP/1.1 404 Not Found", {}, "no such size"),
         "OHR.Lighthouse_1920x1080.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases ask for the same UHD address. With the first case's file still there, the
        // second could take it as stored already and never see the 404.
        QDir(imageFolder()).removeRecursively();
        server.enqueue({c.sizedReply});
        // The second reply is queued just where the first is refused. Queued for the offered size
        // as well, it would be left over and answer the next case's first request in place of the
        // 404.
        if (c.sizedReply != picture()) {
            server.enqueue({picture()});  // the archive's own, asked for next
        }
        daypaper::harvest::DayEntry entry = entryAt(server.url("/th?id=OHR.Lighthouse_UHD.jpg"));
        entry.archiveUrl = server.url("/th?id=OHR.Lighthouse_1920x1080.jpg");
        downloadPicture(http, host, entry);
        EXPECT_EQ(imageFiles(), QStringList{c.stored});
        EXPECT_EQ(catalogued.back(), server.url(QStringLiteral("/th?id=") + c.stored))
            << "the row follows the file";
        EXPECT_EQ(wallpaperValue("Wallpaper"), imageFolder() + c.stored);
    }
    // One warning for both cases together: the offered size must log none.
    EXPECT_EQ(log.matching("daypaper.download warning: picture size not offered: " +
                           server.url("/th?id=OHR.Lighthouse_UHD.jpg") + ": HTTP/1.1 404")
                  .size(),
              1)
        << log.lines().join(u'\n').toStdString();
}

// What the save throws decides how the end is told. CatalogInUse gives a warning and a status
// label of its own, ProgramEnding an info line and no label. Both end as Failed, yet neither may
// open the error box, since the picture itself was fetched and stored.
TEST_F(Download, ACatalogHeldElsewhereOrTheProgramsEndIsSaidAsWhatItIs) {
    const struct {
        const char* what;
        std::function<void()> save;
        const char* logged;
        QStringList statusLabels;
    } cases[] = {
        {"another daypaper holds the catalog",
         [] { throw daypaper::catalog::CatalogInUse("database is locked"); },
         "daypaper.download warning: the catalog is in use by another daypaper: ",
         {"lbl1=图片目录正被另一个 daypaper 使用"}},
        {"the user closed the window",
         [] { throw daypaper::ProgramEnding("The user interface loop has ended"); },
         "daypaper.download info: stopped, the program is ending: ",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHost saving;
        // Runs in the middle of the download, after the file and the wallpaper value are written,
        // which is why both are still expected at the end.
        saving.onSave = [&](const daypaper::harvest::DayEntry&) { c.save(); };
        daypaper::test::LogRecorder log;
        server.enqueue({picture()});
        EXPECT_EQ(downloadPicture(http, saving, entryAt(server.url("/held.jpg"))), DownloadOutcome::Failed);
        EXPECT_EQ(log.matching(c.logged).size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(log.matching("download failed").isEmpty()) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(saving.calls().filter("box ").isEmpty()) << "no download failed to show";
        EXPECT_EQ(saving.calls().filter("lbl1="), c.statusLabels) << "no \"download failed\" either";
        EXPECT_EQ(wallpaperValue("Wallpaper"), imageFolder() + "held.jpg") << "stored and set all the same";
    }
}

// No reply is queued, and the server must not see a single request. The host's calls are the same
// as for a fetched picture, so a run that stopped between storing and cataloguing is made up for
// by the next.
TEST_F(Download, APictureAnEarlierRunStoredWholeIsCataloguedWithoutFetchingItAgain) {
    QDir().mkpath(imageFolder());
    QFile stored(imageFolder() + "OHR.Kept_1920x1080.jpg");
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write(kPicture);
    stored.close();
    const daypaper::test::WallpaperCommandGuard desktop({"true"});
    EXPECT_EQ(downloadPicture(http, host, entryAt(server.url("/th?id=OHR.Kept_1920x1080.jpg"))),
              DownloadOutcome::Done);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(host.calls(), (QStringList{"lbl2=OHR.Kept_1920x1080.jpg", "save", "lbl1=下载成功"}));
    EXPECT_EQ(wallpaperValue("Wallpaper"), imageFolder() + "OHR.Kept_1920x1080.jpg");
}

// Stored names put "_" for a letter such as Ü or Ë, so both addresses would give
// OHR._bung_ROW1_1920x1080.jpg. The eight hex digits added before the suffix of such a name tell
// them apart; without them the second day would be taken for the first and its picture never
// fetched.
TEST_F(Download, APictureWhoseSafeNameOnlyAnotherMatchesIsFetchedAndKeptApart) {
    const daypaper::test::WallpaperCommandGuard desktop({"true"});
    const QByteArray second("\xFF\xD8\xFF\xE0 the next day", 18);
    server.enqueue({picture()});
    server.enqueue({picture(second)});
    const QString paths[] = {server.url("/th?id=OHR.Übung_ROW1_1920x1080.jpg"),
                             server.url("/th?id=OHR.Ëbung_ROW1_1920x1080.jpg")};
    for (const QString& path : paths) {
        EXPECT_EQ(downloadPicture(http, host, entryAt(path)), DownloadOutcome::Done) << path.toStdString();
    }
    EXPECT_EQ(server.requests().size(), 2u) << "the second day is fetched, not taken for the first";
    const QStringList files = imageFiles();
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    // Follows the wallpaper value to the file it names and compares the bytes, as the name with
    // its digits is not spelled out here.
    QFile shown(wallpaperValue("Wallpaper"));
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(shown.readAll(), second);
}

// Counts the attempts to notify through the log: with no bus to reach, each attempt leaves one
// "notification not shown" line.
TEST_F(Download, TwoDownloadsOfOnePictureAnnounceItOnce) {
    const daypaper::test::WallpaperCommandGuard desktop({"true"});
    // Each notification sent says, without a bus, that it was not shown.
    environment.unset("DBUS_SESSION_BUS_ADDRESS");
    environment.unset("XDG_RUNTIME_DIR");
    // The line is a debug message, so its category has to be switched on, or the count would be 0
    // however many were sent.
    const daypaper::test::LoggingRulesGuard rules(QStringLiteral("daypaper.notifications.debug=true"));
    daypaper::platform::setNotificationsShown(true);
    daypaper::test::LogRecorder log;
    for (int run = 0; run < 2; ++run) {
        server.enqueue({picture()});
        EXPECT_EQ(downloadPicture(http, host, entryAt(server.url("/once.jpg?fresh"))), DownloadOutcome::Done);
        // Takes the first run's file away, so that the second announces nothing because of what
        // was announced before and not because of a file still lying there.
        QFile::remove(imageFolder() + "once.jpg");
    }
    // The switch holds for the whole process. It is turned off before the expectation so that
    // later tests send no notifications.
    daypaper::platform::setNotificationsShown(false);
    EXPECT_EQ(log.matching("notification not shown").size(), 1) << log.lines().join(u'\n').toStdString();
}

// A new folder's name is stored in its parent, so syncing the new folder alone would not keep it
// through a power cut. The parents are what is looked for: the config folder for daypaper,
// registry for HKEY_CURRENT_USER, Control Panel for Desktop.
TEST_F(Download, TheFoldersItMakesAreMadeForSureAndSyncedIntoTheirParents) {
    const QString parent = QDir::cleanPath(imageFolder() + "/..");
    server.enqueue({picture()});
    download("/made.jpg");
    const QStringList synced = daypaper::test::syncedPaths();
    for (const QString& folder : {parent, config.path(), config.path() + "/daypaper/registry",
                                  config.path() + "/daypaper/registry/HKEY_CURRENT_USER/Control Panel"}) {
        EXPECT_TRUE(synced.contains(folder)) << folder.toStdString();
    }
    // The first synced path inside the image folder, that is, the picture's data. indexOf gives -1
    // for a path not found, which would also count as earlier, so the comparison below relies on
    // the loop above having found the parent.
    const auto picture = std::find_if(synced.begin(), synced.end(),
                                      [](const QString& path) { return path.startsWith(imageFolder()); });
    ASSERT_NE(picture, synced.end());
    EXPECT_LT(synced.indexOf(parent), picture - synced.begin())
        << "the folder's name is on the disk before the picture";
}

namespace {

// Stored pictures kept for days, for one test; all of them again afterwards.
class KeepDaysGuard {
public:
    // The number of days holds for the whole process, so a test that sets it must not leave it
    // behind, even when an ASSERT ends the test early.
    explicit KeepDaysGuard(int days) { daypaper::harvest::setKeepDays(days); }
    // Goes back to no limit and not to the value before, so these guards cannot be nested.
    ~KeepDaysGuard() { daypaper::harvest::setKeepDays(std::nullopt); }
    KeepDaysGuard(const KeepDaysGuard&) = delete;
    KeepDaysGuard& operator=(const KeepDaysGuard&) = delete;
};

}  // namespace

// Eight files, one of which may go: old.jpg. The others each have one reason to stay:
// wallpaper.jpg is the registry's wallpaper, stranger.jpg has no row, new.jpg is the picture just
// downloaded, shared.jpg has a newer row too, odd.jpg a date in another form, clicked.jpg was
// claimed, and again.jpg was stored lately.
TEST_F(Download, OldPicturesGoButNeverOneInUseOrOneAKeptRowNames) {
    QDir().mkpath(imageFolder());
    for (const char* name : {"old.jpg", "wallpaper.jpg", "stranger.jpg", "new.jpg", "shared.jpg", "odd.jpg",
                             "clicked.jpg", "again.jpg"}) {
        QFile file(imageFolder() + name);
        // Creates the file empty and keeps it open, which setFileTime needs.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Stored when their rows were made, but for the one fetched again today.
        if (QLatin1String(name) != "again.jpg") {
            ASSERT_TRUE(file.setFileTime(QDateTime(daypaper::test::testToday().addDays(-10), QTime(12, 0)),
                                         QFile::FileModificationTime));
        }
    }
    const auto key = RegistryKey::openCurrentUser("Control Panel\\Desktop");
    ASSERT_TRUE(key);
    key->writeString("Wallpaper", imageFolder() + "wallpaper.jpg");
    // One day on each side of the limit: with three days kept, a row four days old lets its
    // picture go and one exactly three days old still holds it.
    const QString old = daypaper::test::testToday().addDays(-4).toString(Qt::ISODate);
    const QString kept = daypaper::test::testToday().addDays(-3).toString(Qt::ISODate);
    // gone.jpg has no file, and "/dir/" and the empty address give no file name; the removal has
    // to pass over them without touching the folder or stopping before the rows that follow.
    host.rows = {{server.url("/th?id=old.jpg&rf=x"), old},
                 {server.url("/wallpaper.jpg"), "2020-01-01"},
                 {server.url("/new.jpg"), old},
                 {server.url("/gone.jpg"), old},
                 {server.url("/dir/"), old},
                 {"", old},
                 // One file, named by an old row and by a kept row of another address.
                 {"http://elsewhere.example/shared.jpg", "2020-01-01"},
                 {server.url("/th?id=shared.jpg"), kept},
                 // A date that is not the program's own form says nothing of its age.
                 {server.url("/odd.jpg"), "15.12.2020"},
                 {server.url("/clicked.jpg"), old},
                 // Its row is old, but keep-days removed its file and a run stored it again.
                 {server.url("/again.jpg"), old}};
    // Claims the picture as showing it would. From then on the removal must leave it, though its
    // row and its file are both old enough.
    ASSERT_TRUE(daypaper::harvest::claimStoredPicture(imageFolder() + "clicked.jpg"));

    const KeepDaysGuard keep(3);
    daypaper::harvest::removeOldPictures(host, imageFolder() + "new.jpg");
    EXPECT_EQ(imageFiles(), (QStringList{"again.jpg", "clicked.jpg", "new.jpg", "odd.jpg", "shared.jpg",
                                         "stranger.jpg", "wallpaper.jpg"}));
    // The rows are read and nothing else is asked of the host: removing a file changes no row and
    // no label.
    EXPECT_EQ(host.calls(), QStringList{"rows"});
    EXPECT_FALSE(daypaper::harvest::claimStoredPicture(imageFolder() + "old.jpg"))
        << "a removed picture cannot be shown or set";

    // A new picture's download ends with it, once the desktop took the picture: an old
    // picture stored again meanwhile goes again.
    QFile storedAgain(imageFolder() + "old.jpg");
    ASSERT_TRUE(storedAgain.open(QIODevice::WriteOnly));
    // Without this the file would carry the present time and stay for the same reason as
    // again.jpg.
    ASSERT_TRUE(storedAgain.setFileTime(QDateTime(daypaper::test::testToday().addDays(-10), QTime(12, 0)),
                                        QFile::FileModificationTime));
    storedAgain.close();
    // The clean-up at the end of a download needs the desktop to have taken the picture, so
    // without this command old.jpg would stay.
    const daypaper::test::WallpaperCommandGuard desktop({"true"});
    server.enqueue({picture()});
    download("/new.jpg");
    EXPECT_FALSE(QFile::exists(imageFolder() + "old.jpg"));
    EXPECT_TRUE(QFile::exists(imageFolder() + "new.jpg"));
}

// The command false exits with an error, so the screen still shows old.jpg while the wallpaper
// value already names new.jpg. That value cannot protect the old picture here; skipping the
// removal does.
TEST_F(Download, ThePictureOnTheDesktopStaysWhenTheDesktopRefusedTheNewOne) {
    QDir().mkpath(imageFolder());
    QFile onScreen(imageFolder() + "old.jpg");
    ASSERT_TRUE(onScreen.open(QIODevice::WriteOnly));
    onScreen.close();
    host.rows = {{server.url("/old.jpg"), "2020-01-01"}};
    const daypaper::test::WallpaperCommandGuard refusing({"false"});
    const KeepDaysGuard keep(3);
    server.enqueue({picture()});
    EXPECT_EQ(downloadPicture(http, host, entryAt(server.url("/new.jpg"))), DownloadOutcome::NotOnTheDesktop);
    EXPECT_EQ(imageFiles(), (QStringList{"new.jpg", "old.jpg"}));
    // No rows asked for means that the removal did not even begin. The list of files cannot show
    // this by itself, as old.jpg was written just now and would stay by its file time.
    EXPECT_TRUE(host.calls().filter("rows").isEmpty());
}

// With no number of days set, the rows must not be read at all, however old they are.
TEST_F(Download, WithoutKeepDaysEveryPictureStays) {
    host.rows = {{server.url("/old.jpg"), "2020-01-01"}};
    QDir().mkpath(imageFolder());
    QFile old(imageFolder() + "old.jpg");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    server.enqueue({picture()});
    download("/new.jpg");
    EXPECT_EQ(imageFiles(), (QStringList{"new.jpg", "old.jpg"}));
    EXPECT_TRUE(host.calls().filter("rows").isEmpty());
}

// Reopening the list comes after today's picture and the earlier day are stored and catalogued. An
// exception from it must neither leave downloadPicture nor turn Done into Failed, not even the one
// for the program's end, which during a save does give Failed.
TEST_F(Download, AnEarlierDayAddedEndsTheDownloadWithItsOutcomeEvenWhenTheListCannotBeReopened) {
    const daypaper::test::WallpaperCommandGuard desktop({"true"});
    const struct {
        const char* what;
        // An exception_ptr lets one field hold exceptions of different types and keeps the type
        // when rethrown, so the code under test can tell the two apart.
        std::exception_ptr failure;
    } cases[] = {
        {"a failure", std::make_exception_ptr(daypaper::Error("disk I/O error"))},
        {"the program's end",
         std::make_exception_ptr(daypaper::ProgramEnding("The user interface loop has ended"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHost listless;
        listless.failing = {"recent"};
        listless.failure = c.failure;
        daypaper::harvest::DayEntry today = entryAt(server.url("/today.jpg"));
        daypaper::harvest::DayEntry earlier = entryAt(server.url("/earlier.jpg"));
        earlier.day = QDate(2026, 12, 1);
        today.earlierDays = {earlier};
        // Starts each case without files, so that both pictures are fetched again and the two
        // replies below are used up.
        QDir(imageFolder()).removeRecursively();
        server.enqueue({picture()});
        server.enqueue({picture()});
        // Starts as Failed, so that an exception, which would skip the assignment, also fails the
        // comparison with Done.
        daypaper::harvest::DownloadOutcome outcome = DownloadOutcome::Failed;
        EXPECT_NO_THROW(outcome = downloadPicture(http, listless, today));
        EXPECT_EQ(outcome, DownloadOutcome::Done) << "both days are stored and catalogued";
        // One save for today and one "earlier" call for the day before it: the two kinds of day
        // reach the host by different calls.
        EXPECT_EQ(listless.calls().filter(QRegularExpression("^(save|earlier )")).size(), 2);
    }
}

// A day that another run added in the meantime is neither added nor failed: both counts stay 0,
// and the list is not shown again.
TEST_F(Download, CatchUpCountsOnlyTheDaysItAddedAndLeavesTheBrowsedRowsAlone) {
    for (const bool addedElsewhere : {false, true}) {
        SCOPED_TRACE(addedElsewhere ? "another run added the day first" : "alone");
        RecordingHost catchingUp;
        // Lets the host answer that the day is there already when it is handed over, though it was
        // not yet catalogued when first asked about.
        catchingUp.earlierDaysAddedElsewhere = addedElsewhere;
        daypaper::harvest::DayEntry earlier = entryAt(server.url("/earlier.jpg"));
        earlier.day = QDate(2026, 12, 1);
        QDir(imageFolder()).removeRecursively();
        server.enqueue({picture()});
        const auto outcome =
            daypaper::harvest::catchUp(http, catchingUp, {earlier}, std::chrono::steady_clock::now());
        EXPECT_EQ(outcome.added, addedElsewhere ? 0 : 1);
        EXPECT_EQ(outcome.failed, 0);
        const QStringList calls = catchingUp.calls();
        // The host is asked first whether the day is catalogued, and the day is handed over after
        // that. The order is compared exactly, so a call slipped in between fails here.
        EXPECT_EQ(calls.mid(0, 2), (QStringList{"catalogued " + server.url("/earlier.jpg"),
                                                "earlier " + server.url("/earlier.jpg")}));
        EXPECT_EQ(calls.contains("recent"), !addedElsewhere)
            << "the list is shown again only for a day added";
        EXPECT_TRUE(calls.filter(QRegularExpression("^(lookup|save)")).isEmpty())
            << "the grid and an edit being typed are left alone";
    }
}

// The start is set back by the limit and one second more, so no waiting is needed. The time is
// checked before anything is done for a day: neither the service nor the host is asked, and a day
// not begun does not count as failed.
TEST_F(Download, CatchUpStartsNoDayOnceTheRunHasTakenFiveMinutes) {
    daypaper::harvest::DayEntry earlier = entryAt(server.url("/late.jpg"));
    earlier.day = QDate(2026, 12, 1);
    daypaper::test::LogRecorder log;
    // The run began before the bound: its time is up.
    const auto outcome = daypaper::harvest::catchUp(
        http, host, {earlier},
        std::chrono::steady_clock::now() - daypaper::harvest::kCatchUpTimeLimit - std::chrono::seconds(1));
    EXPECT_EQ(outcome.added, 0);
    EXPECT_EQ(outcome.failed, 0) << "the day comes with the next run";
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(host.calls().isEmpty());
    EXPECT_EQ(log.matching("catch-up stops: the run has taken five minutes").size(), 1)
        << log.lines().join(u'\n').toStdString();
}
