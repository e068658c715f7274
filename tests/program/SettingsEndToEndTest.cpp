// The settings of daypaper.conf that reach the harvest, on the real program in the
// background: a proxy, the picture's size, and how long stored pictures are kept.
#include "tests/program/EndToEnd.h"
#include "tests/support/TestToday.h"
#include "tests/support/Tinyproxy.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

using daypaper::test::FakeHttpServer;
using daypaper::test::headerValue;
using daypaper::test::htmlReply;

namespace {

class Settings : public daypaper::test::EndToEnd {
protected:
    // Runs the program in the background with the settings and, in its environment,
    // the variables; it must end by itself.
    void runWith(const QByteArray& settings, const QList<std::pair<QString, QString>>& variables = {}) {
        writeSettings("[wallpaper]\ncommand=true\n" + settings);
        QProcessEnvironment env = programEnvironment(home.path());
        for (const auto& [name, value] : variables) {
            env.insert(name, value);
        }
        start(process, {"--background"}, env);
        ASSERT_TRUE(process.waitForFinished(30000));
        err = QString::fromUtf8(process.readAllStandardError());
    }
    // The day's pages, whose archive gives the picture's address and its urlbase.
    void servePagesWithBase() {
        server.enqueue(
            {htmlReply("<a class=\"sc_light\" title=\"灯塔 (© 摄影师)\"></a>"
                       "<i data-date=\"20261215\"></i>IG:\"IG1\"")});
        server.enqueue({htmlReply("<div id=\"hplaSnippet\">灯塔的故事</div>")});
        server.enqueue(
            {FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"},
                                      "{\"images\":[{\"url\":\"/th?id=OHR.Lighthouse_1920x1080.jpg&rf=x\","
                                      "\"urlbase\":\"/th?id=OHR.Lighthouse\"}]}")});
    }
    // Empty files of these names in the program's image folder, which it makes.
    // Pictures earlier runs stored, storedDaysAgo.
    void storeEmptyPictures(const QStringList& names, int storedDaysAgo = 10) {
        const QDir images(bin.filePath("image"));
        ASSERT_TRUE(images.mkpath("."));
        for (const QString& name : names) {
            QFile file(images.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(
                file.setFileTime(QDateTime(daypaper::test::testToday().addDays(-storedDaysAgo), QTime(12, 0)),
                                 QFile::FileModificationTime));
        }
    }
    static QString daysAgo(int days) {
        return daypaper::test::testToday().addDays(-days).toString(Qt::ISODate);
    }
    QByteArray picture() const {
        return FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, kPicture);
    }
    QString err;
};

}  // namespace

TEST_F(Settings, TheProxySettingCarriesEveryRequestAndNoneGoesStraight) {
    const daypaper::test::Tinyproxy proxy;
    for (const bool none : {false, true}) {
        SCOPED_TRACE(none ? "proxy=none" : "proxy=tinyproxy");
        QFile::remove(storedPicture());
        catalog.exec("delete from image");
        catalog.disconnect();
        const std::size_t before = server.requests().size();
        serveTheDay();
        // With "none" the environment's proxy, which nobody answers, is not used.
        runWith("[network]\nproxy=" + (none ? QByteArray("none") : proxy.address()) + "\n",
                {{"http_proxy", "http://127.0.0.1:1"}});
        EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 4);
        for (std::size_t i = before; i < requests.size(); ++i) {
            EXPECT_EQ(headerValue(requests[i], "Via").contains("tinyproxy"), !none)
                << requests[i].toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(storedPicture()));
    }
}

TEST_F(Settings, TheChosenSizeIsStoredOrTheArchivesOwnWhenTheServiceHasNoSuchSize) {
    const struct {
        const char* size;
        bool offered;
        QString stored;
    } cases[] = {{"UHD", true, "OHR.Lighthouse_UHD.jpg"},
                 {"3840x2160", false, "OHR.Lighthouse_1920x1080.jpg"},
                 {"screen", true, "OHR.Lighthouse_1920x1080.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        QDir(bin.filePath("image")).removeRecursively();
        catalog.exec("delete from image");
        catalog.disconnect();
        servePagesWithBase();
        if (!c.offered) {
            server.enqueue({FakeHttpServer::response("HTTP/1.1 404 Not Found", {}, "no such size")});
        }
        server.enqueue({picture()});
        runWith("[picture]\nsize=" + QByteArray(c.size) + "\n");
        EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
        EXPECT_EQ(QDir(bin.filePath("image")).entryList(QDir::Files), QStringList{c.stored});
        EXPECT_EQ(catalog.scalar("select image from image"), url + "/th?id=" + c.stored)
            << "the row follows the file";
        EXPECT_EQ(err.contains("picture size not offered:"), !c.offered) << err.toStdString();
    }
}

TEST_F(Settings, KeepDaysRemovesOldStoredPicturesButKeepsTheirRows) {
    const QDir images(bin.filePath("image"));
    catalog.insert({url + "/th?id=OHR.Old_1920x1080.jpg&rf=x", "old", "", daysAgo(10)});
    catalog.insert({url + "/th?id=OHR.Recent_1920x1080.jpg", "recent", "", daysAgo(1)});
    catalog.disconnect();
    ASSERT_NO_FATAL_FAILURE(
        storeEmptyPictures({"OHR.Old_1920x1080.jpg", "OHR.Recent_1920x1080.jpg", "mine.jpg"}));
    serveTheDay();
    runWith("[picture]\nkeep-days=7\n");
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(images.entryList(QDir::Files, QDir::Name),
              (QStringList{"OHR.Lighthouse_1920x1080.jpg", "OHR.Recent_1920x1080.jpg", "mine.jpg"}));
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "3") << "the rows stay as the history";
    EXPECT_TRUE(err.contains("old picture removed: " + images.filePath("OHR.Old_1920x1080.jpg")))
        << err.toStdString();
}

TEST_F(Settings, KeepDaysSparesEveryFileAKeptRowOrAnUnreadableDateNamesAndIsNotStoppedByARowWithoutAddress) {
    const QDir images(bin.filePath("image"));
    const QString recent = daysAgo(1);
    catalog.insert({url + "/th?id=OHR.Old_1920x1080.jpg", "old", "", daysAgo(10)});
    // One file, named by an old row and by a recent one of another address.
    catalog.insert({"http://cn.bing.com/th?id=OHR.Shared_1920x1080.jpg", "shared", "", "2020-01-01"});
    catalog.insert({"https://cn.bing.com/th?id=OHR.Shared_1920x1080.jpg&rf=y", "shared", "", recent});
    // A date typed by hand: its age is unknown.
    catalog.insert({url + "/th?id=OHR.Typed_1920x1080.jpg", "typed", "", "15.12.2020"});
    ASSERT_EQ(catalog.exec("insert into image (caption, date) values ('no address', '" + recent + "')"), 0);
    catalog.disconnect();
    ASSERT_NO_FATAL_FAILURE(
        storeEmptyPictures({"OHR.Old_1920x1080.jpg", "OHR.Shared_1920x1080.jpg", "OHR.Typed_1920x1080.jpg"}));
    serveTheDay();
    runWith("[picture]\nkeep-days=7\n");
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(
        images.entryList(QDir::Files, QDir::Name),
        (QStringList{"OHR.Lighthouse_1920x1080.jpg", "OHR.Shared_1920x1080.jpg", "OHR.Typed_1920x1080.jpg"}))
        << err.toStdString();
}

TEST_F(Settings, KeepDaysKeepsAPictureFetchedAgainAsStoredOnTheDayItCameBack) {
    // Catalogued long ago, its file removed by keep-days; the service offers it again.
    catalog.insert({pictureUrl(), "灯塔", "", daysAgo(30)});
    catalog.disconnect();
    serveTheDay();
    runWith("[picture]\nkeep-days=7\n");
    ASSERT_EQ(process.exitCode(), 0) << err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(storedPicture()));
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "1") << "the same picture, one row";

    // The next day's run: yesterday's wallpaper is a picture of the kept days.
    const QString harbour = QStringLiteral("OHR.Harbour_1920x1080.jpg");
    serveTheDay(harbour);
    runWith("[picture]\nkeep-days=7\n");
    ASSERT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(storedPicture(harbour)));
    EXPECT_TRUE(QFileInfo::exists(storedPicture())) << err.toStdString();
}

TEST_F(Settings, KeepDaysRemovesNothingWhenTheDesktopDidNotTakeTheNewPicture) {
    catalog.insert({url + "/th?id=OHR.OnScreen_1920x1080.jpg", "on screen", "", "2020-01-01"});
    catalog.disconnect();
    ASSERT_NO_FATAL_FAILURE(storeEmptyPictures({"OHR.OnScreen_1920x1080.jpg"}));
    serveTheDay();
    writeSettings("[wallpaper]\ncommand=false\n[picture]\nkeep-days=7\n");
    start(process, {"--background"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QFileInfo::exists(storedPicture("OHR.OnScreen_1920x1080.jpg")))
        << "the picture the desktop still shows stays";
    EXPECT_TRUE(QFileInfo::exists(storedPicture()));
}

TEST_F(Settings, AProxyPasswordNeverReachesTheLog) {
    serveTheDay();
    runWith("[network]\nproxy=http://alice:Secr\\et99@127.0.0.1:3128\n",
            {{"http_proxy", "http://bob:pa/ss99@[broken"}});
    EXPECT_EQ(process.exitCode(), 1) << "the environment's broken proxy fails the look-up";
    EXPECT_TRUE(err.contains("[network] proxy cannot be read")) << err.toStdString();
    EXPECT_TRUE(err.contains("look-up failed")) << err.toStdString();
    for (const char* secret : {"et99", "ss99"}) {
        EXPECT_FALSE(err.contains(secret)) << err.toStdString();
    }
}

TEST_F(Settings, SizeScreenAsksForUhdWhenTheWindowSeesAWideScreen) {
    const struct {
        const char* screen;
        const char* stored;
    } cases[] = {{"3840x2160x24", "OHR.Lighthouse_UHD.jpg"},
                 {"1920x1080x24", "OHR.Lighthouse_1920x1080.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        QDir(bin.filePath("image")).removeRecursively();
        catalog.exec("delete from image");
        catalog.disconnect();
        servePagesWithBase();
        server.enqueue({picture()});
        writeSettings("[wallpaper]\ncommand=true\n[picture]\nsize=screen\n");
        // The window's run, on a display of that size.
        QProcessEnvironment environment = programEnvironment(home.path());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(catalog.folder());
        process.start("xvfb-run",
                      {"-a", "-s", QStringLiteral("-screen 0 %1").arg(QLatin1String(c.screen)), program});
        ASSERT_TRUE(process.waitForFinished(60000)) << "a new picture ends the window's run";
        err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(QDir(bin.filePath("image")).entryList(QDir::Files), QStringList{c.stored})
            << err.toStdString();
    }
}
