// Desktop notifications, read by a stand-in notification service on a private session
// bus: a new picture's caption and image, a failure's one line in the user's
// language, outside text kept as text, and nothing when turned off or nobody listens.
#include "tests/program/EndToEnd.h"
#include "tests/support/TestToday.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using daypaper::test::FakeHttpServer;
using daypaper::test::htmlReply;
using daypaper::test::waitFor;

namespace {

// A test queues the server's replies and writes any settings first, then starts the program, and
// last reads what the service recorded. The service is a process of its own, so its notifications
// reach the test through a file in the home folder, one JSON object a line.
class Notifications : public daypaper::test::EndToEnd {
protected:
    // Starts the program with arguments on a private session bus where the stand-in
    // service records what it is sent (where there is no service, on the bus alone).
    void startOnBus(const QStringList& arguments, const QProcessEnvironment& environment, bool service = true,
                    bool markup = false) {
        // The commands nest: "-- service record [--markup] -- program arguments", or "-- program
        // arguments" without a service. The first "--" ends the options of dbus-run-session, the
        // second those of the service. The tests compare the exit code of the whole chain with the
        // program's own, so each link has to pass it on.
        QStringList command{"--"};
        if (service) {
            command << DAYPAPER_NOTIFICATION_SERVICE << record();
            if (markup) command << "--markup";
            command << "--";
        }
        command << program << arguments;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(catalog.folder());
        process.start("dbus-run-session", command);
        ASSERT_TRUE(process.waitForStarted());
    }
    void runInBackground(const QProcessEnvironment& environment, bool markup = false) {
        startOnBus({"--background"}, environment, true, markup);
        // This ends only the helper when it fails; the test goes on to its own checks. Once it
        // holds, the run is over and the record can be read without polling.
        ASSERT_TRUE(process.waitForFinished(30000));
    }
    QString record() const { return home.filePath("notifications.jsonl"); }
    std::vector<QJsonObject> sent() const {
        // A record that does not exist gives an empty list, the same as a service that was sent
        // nothing.
        QFile file(record());
        std::vector<QJsonObject> lines;
        if (file.open(QIODevice::ReadOnly)) {
            // Text that ends in a newline splits into one piece too many: "a\nb\n" gives "a", "b"
            // and an empty piece, which must not count as a notification.
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (!line.isEmpty()) lines.push_back(QJsonDocument::fromJson(line).object());
            }
        }
        return lines;
    }
    QProcessEnvironment environment(const char* lang = "C.UTF-8") const {
        QProcessEnvironment env = programEnvironment(home.path());
        env.insert("LANG", lang);
        // dbus-run-session gives its children the address of the bus it starts; the one from
        // programEnvironment leads nowhere.
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        return env;
    }
    // The day's pages with caption, then the picture.
    void serveCaption(const QByteArray& caption) {
        server.enqueue({htmlReply("<a class=\"sc_light\" title=\"" + caption +
                                  "\"></a><i data-date=\"20261215\"></i>IG:\"IG1\"")});
        server.enqueue({htmlReply("<div id=\"hplaSnippet\">灯塔的故事</div>")});
        server.enqueue({FakeHttpServer::response(
            "HTTP/1.1 200 OK", {"Content-Type: application/json"},
            "{\"images\":[{\"url\":\"/th?id=OHR.Lighthouse_1920x1080.jpg&rf=x\"}]}")});
        server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, kPicture)});
    }
    // Reading empties the process's buffer, so of several failed checks after one run only the
    // first prints the text.
    std::string stderrText() { return process.readAllStandardError().toStdString(); }
};

}  // namespace

TEST_F(Notifications, ANewPictureIsAnnouncedWithItsCaptionCopyrightAndImage) {
    serveTheDay();
    runInBackground(environment());
    ASSERT_EQ(process.exitCode(), 0) << stderrText();
    const auto lines = sent();
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject& n = lines[0];
    EXPECT_EQ(n["application"].toString(), "daypaper");
    // The caption "灯塔 (© 摄影师)" is parted at its bracket: what stands before it is the summary,
    // what it holds is the body.
    EXPECT_EQ(n["summary"].toString(), "灯塔");
    EXPECT_EQ(n["body"].toString(), "© 摄影师");
    const QJsonObject hints = n["hints"].toObject();
    EXPECT_EQ(hints["image-path"].toString(), QUrl::fromLocalFile(storedPicture()).toString());
    EXPECT_EQ(hints["desktop-entry"].toString(), "daypaper");
}

TEST_F(Notifications, EarlierDaysAddedAreToldInOneNotification) {
    // A catch-up of 2 means three days, today and two before it, so one archive reply and three
    // pictures are queued.
    writeSettings("[wallpaper]\ncommand=true\n[service]\nmarket=en-US\n[picture]\ncatch-up=2\n");
    QByteArray days;
    for (int ago = 0; ago <= 2; ++ago) {
        days += QByteArray(ago ? "," : "") + "{\"startdate\":\"" +
                daypaper::test::testToday().addDays(-ago).toString("yyyyMMdd").toLatin1() +
                "\",\"url\":\"/th?id=OHR.D" + QByteArray::number(ago) +
                "_1920x1080.jpg\",\"copyright\":\"D (© E)\",\"title\":\"T\"}";
    }
    server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"},
                                             "{\"images\":[" + days + "]}")});
    // The three replies are alike, so the order in which the days are downloaded does not matter.
    for (int picture = 0; picture < 3; ++picture) {
        server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, kPicture)});
    }
    runInBackground(environment("en_US.UTF-8"));
    ASSERT_EQ(process.exitCode(), 0) << stderrText();
    const auto lines = sent();
    ASSERT_EQ(lines.size(), 2u) << "today's picture, then one for the earlier days";
    EXPECT_EQ(lines[0]["summary"].toString(), "D");
    EXPECT_EQ(lines[1]["summary"].toString(), "2 earlier pictures added");
}

TEST_F(Notifications, AFailedLookUpIsToldInOneLineInTheUsersLanguage) {
    // The C locale gets the Chinese text, and German, which has no text of its own here, the
    // English one.
    const struct {
        const char* lang;
        const char* summary;
    } cases[] = {{"C.UTF-8", "无法查找今日图片"},
                 {"zh_CN.UTF-8", "无法查找今日图片"},
                 {"en_US.UTF-8", "Could not look up today's picture"},
                 {"de_DE.UTF-8", "Could not look up today's picture"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        QFile::remove(record());
        // The home page only adds texts; the archive's failure is the look-up's.
        for (int page = 0; page < 2; ++page) {
            // The reply's text holds a line break and a terminal escape sequence, so a body that
            // copied it unchanged would fail the one-line check below.
            server.enqueue(
                {FakeHttpServer::response("HTTP/1.1 503 Service Unavailable", {}, "busy\n\x1b[2Jnow")});
        }
        runInBackground(environment(c.lang));
        EXPECT_EQ(process.exitCode(), 1) << stderrText();
        const auto lines = sent();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["summary"].toString(), QString::fromUtf8(c.summary));
        const QString body = lines[0]["body"].toString();
        EXPECT_TRUE(body.startsWith(url + "/HPImageArchive.aspx?format=js&idx=0&n=1: "))
            << body.toStdString();
        EXPECT_TRUE(body.contains("503")) << body.toStdString();
        EXPECT_FALSE(body.contains(u'\n')) << "one line";
    }
}

TEST_F(Notifications, OutsideTextStaysTextWhereTheServiceReadsMarkup) {
    // The caption is the same in both rounds and only the service's --markup differs: & becomes
    // &amp; and < becomes &lt; for a service that reads markup, while one that does not would show
    // such escapes literally.
    const struct {
        bool markup;
        const char* body;
    } cases[] = {{true, "© &lt;b&gt;A&amp;B&lt;/b&gt;"}, {false, "© <b>A&B</b>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        QFile::remove(record());
        // Both rounds use the same picture name. With the file and its row left in place, the
        // second round would have no new picture to announce.
        QFile::remove(storedPicture());
        catalog.exec("delete from image");
        catalog.disconnect();
        serveCaption("灯塔 (© <b>A&B</b>)");
        runInBackground(environment(), c.markup);
        ASSERT_EQ(process.exitCode(), 0) << stderrText();
        const auto lines = sent();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["body"].toString(), QString::fromUtf8(c.body));
    }
}

TEST_F(Notifications, TheWindowsRunAnnouncesItsNewPictureToo) {
    serveTheDay();
    startOnBus({}, environment());
    // Without --background the test does not wait for the program to end; it polls the record
    // until the first notification is there.
    ASSERT_TRUE(waitFor([&] { return !sent().empty(); }, 20000)) << stderrText();
    EXPECT_EQ(sent()[0]["summary"].toString(), "灯塔");
}

TEST_F(Notifications, TurnedOffNothingIsSent) {
    writeSettings("[wallpaper]\ncommand=true\n[notifications]\nshow=false\n");
    serveTheDay();
    // The service is listening in this run, so an empty record means that the program sent
    // nothing.
    runInBackground(environment());
    EXPECT_EQ(process.exitCode(), 0) << stderrText();
    EXPECT_TRUE(sent().empty());
}

TEST_F(Notifications, WithoutAServiceOrABusNothingFailsAndADebugLineSaysWhy) {
    for (const bool bus : {true, false}) {
        SCOPED_TRACE(bus ? "a bus without the service" : "no bus");
        QFile::remove(storedPicture());
        catalog.exec("delete from image");
        catalog.disconnect();
        serveTheDay();
        // Without dbus-run-session the address leads nowhere (programEnvironment).
        QProcessEnvironment env = bus ? environment() : programEnvironment(home.path());
        env.insert("QT_LOGGING_RULES", "daypaper.notifications.debug=true");
        if (bus) {
            startOnBus({"--background"}, env, false);
        } else {
            start(process, {"--background"}, env);
        }
        ASSERT_TRUE(process.waitForFinished(30000));
        // Read once and kept, because three checks use it and a second read would come back empty.
        const QString log = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 0) << log.toStdString();
        EXPECT_TRUE(log.contains("daypaper.notifications: notification not shown:")) << log.toStdString();
        // The picture is stored all the same: a notification that cannot be shown does not stop
        // the rest of the run.
        EXPECT_TRUE(QFileInfo::exists(storedPicture()));
    }
}

TEST_F(Notifications, AFailedDownloadADesktopThatDidNotTakeThePictureAndAHeldCatalogAreEachTold) {
    const struct {
        const char* what;
        QByteArray settings;
        QByteArray pictureReply;  // empty: the picture
        bool holdTheCatalog;
        const char* summary;
        const char* bodyHolds;
    } cases[] = {
        {"a failed download", "[wallpaper]\ncommand=true\n",
         FakeHttpServer::response("HTTP/1.1 404 Not Found", {}, "gone"), false,
         "Could not download the picture", "404"},
        {"a desktop that did not take the picture",
         "[wallpaper]\ncommand=false\n",
         {},
         false,
         "The desktop wallpaper was not changed",
         "false ended with status 1"},
        {"a catalog another daypaper holds",
         "[wallpaper]\ncommand=true\n",
         {},
         true,
         "The catalog is in use by another daypaper",
         "locked"},
    };
    int day = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(record());
        writeSettings(c.settings);
        // Each case gets a name of its own, OHR.Told1 to OHR.Told3, so a picture stored by one
        // case is still new to the next.
        serveTheDay(QStringLiteral("OHR.Told%1_1920x1080.jpg").arg(++day), c.pictureReply);
        // Declared inside the loop, so that a failed assertion destroys it on the way out, which
        // kills sqlite3 and frees the catalog.
        QProcess locker;
        if (c.holdTheCatalog) {
            locker.setWorkingDirectory(catalog.folder());
            locker.start(QStringLiteral("sqlite3"), {QStringLiteral("image.db")});
            ASSERT_TRUE(locker.waitForStarted());
            // sqlite3 runs its input in order, so the word "locked" is printed only after BEGIN
            // EXCLUSIVE has been run. Waiting for it keeps the program from reaching the catalog
            // first.
            locker.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
            ASSERT_TRUE(waitFor([&] { return locker.readAllStandardOutput().contains("locked"); }));
        }
        runInBackground(environment("en_US.UTF-8"));
        EXPECT_EQ(process.exitCode(), 1) << stderrText();
        const auto lines = sent();
        ASSERT_EQ(lines.size(), 1u) << stderrText();
        EXPECT_EQ(lines[0]["summary"].toString(), c.summary);
        EXPECT_TRUE(lines[0]["body"].toString().contains(c.bodyHolds))
            << lines[0]["body"].toString().toStdString();
        if (c.holdTheCatalog) {
            // The end of its input makes sqlite3 quit, which drops the open transaction and its
            // lock before the next case needs the catalog.
            locker.closeWriteChannel();
            ASSERT_TRUE(locker.waitForFinished());
        }
        catalog.disconnect();
    }
}
