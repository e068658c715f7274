// The Debian package, end to end, as root: built from this build, checked by lintian,
// installed with dpkg, run by a fresh unprivileged user against the stand-in service
// (in the background, then with its window under Xvfb), and purged.
#include "tests/support/CiSkip.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/HttpReplies.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <unistd.h>

using daypaper::test::FakeHttpServer;
using daypaper::test::htmlReply;

namespace {

struct Result {
    int exitCode = -1;
    QString output;
};

// Runs program with arguments to its end (at most timeoutMs); output and errors together.
Result run(const QString& program, const QStringList& arguments, int timeoutMs = 120000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString::fromUtf8(process.readAll()) + "\n(did not end)"};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Every file and link under the package's own folders now.
QStringList filesUnder(const QStringList& folders) {
    QStringList files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    return files;
}

QString scalar(const QString& database, const char* query) {
    sqlite3* db = nullptr;
    QString value;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

class Package : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) DAYPAPER_SKIP_OR_FAIL_ON_CI("installing a package needs root");
        if (run("dpkg-query", {"--show", "--showformat=${Status}", "daypaper"})
                .output.contains("ok installed")) {
            // On a CI machine only this test installs daypaper: a run killed before its
            // TearDown left it.
            if (qEnvironmentVariable("CI") != QLatin1String("true")) {
                GTEST_SKIP()
                    << "daypaper is installed here; the test does not replace it (dpkg --purge daypaper "
                       "lets it run)";
            }
            ASSERT_EQ(run("dpkg", {"--purge", "daypaper"}).exitCode, 0) << "the leftover install is purged";
        }
        user = QStringLiteral("daypaper-test-%1").arg(QRandomGenerator::global()->bounded(100000));
        ASSERT_EQ(run("useradd", {"--create-home", "--shell", "/bin/sh", user}).exitCode, 0);
        home = "/home/" + user;
    }
    void TearDown() override {
        if (user.isEmpty()) return;  // skipped
        run("userdel", {"--remove", user});
        run("dpkg", {"--purge", "daypaper"});
    }

    // Writes the user's own settings: the stand-in service, and a wallpaper command.
    void writeUserSettings() {
        const QString folder = home + "/.config/daypaper";
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile settings(folder + "/daypaper.conf");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[service]\naddress=" + server.url({}).toUtf8() + "\n[wallpaper]\ncommand=true\n");
        settings.close();
        ASSERT_EQ(run("chown", {"-R", user + ":" + user, home + "/.config"}).exitCode, 0);
    }
    // The day's pages and its picture, stored as name.
    void serveTheDay(const QString& name) {
        server.enqueue({htmlReply(
            "<a class=\"sc_light\" title=\"灯塔 (© 摄影师)\"></a><i data-date=\"20261215\"></i>IG:\"IG1\"")});
        server.enqueue({htmlReply("<div id=\"hplaSnippet\">灯塔的故事</div>")});
        server.enqueue(
            {FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"},
                                      "{\"images\":[{\"url\":\"/th?id=" + name.toUtf8() + "&rf=x\"}]}")});
        server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"},
                                                 QByteArray("\xFF\xD8\xFF\xE0 picture", 12))});
    }
    // Runs the installed program as the user, in their home, with arguments.
    Result runAsUser(const QStringList& command) {
        return run("runuser", QStringList{"-u", user, "--", "env", "-i", "HOME=" + home, "PATH=/usr/bin:/bin",
                                          "LANG=C.UTF-8", "QT_QPA_PLATFORM=xcb"} +
                                  command);
    }

    FakeHttpServer server;
    QString user;
    QString home;
};

}  // namespace

TEST_F(Package, InstallsRunsForAnUnprivilegedUserAndPurgesCleanly) {
    const Result built =
        run("cpack", {"-G", "DEB", "--config", DAYPAPER_BUILD_DIR "/CPackConfig.cmake"}, 300000);
    ASSERT_EQ(built.exitCode, 0) << built.output.toStdString();
    const QStringList debs = QDir(DAYPAPER_BUILD_DIR "/package").entryList({"daypaper_*.deb"});
    ASSERT_EQ(debs.size(), 1) << debs.join(' ').toStdString();
    const QString deb = DAYPAPER_BUILD_DIR "/package/" + debs.first();
    EXPECT_TRUE(QFileInfo::exists(DAYPAPER_BUILD_DIR "/package/_CPack_Packages"))
        << "CPack stages in the build folder, wherever it is started";

    // The description's continuation lines as written, not a list joined by ";".
    const Result description = run("dpkg-deb", {"-f", deb, "Description"});
    EXPECT_TRUE(description.output.contains("\n Each time it starts, daypaper looks up"))
        << description.output.toStdString();
    EXPECT_FALSE(description.output.contains(QRegularExpression("^ ;", QRegularExpression::MultilineOption)))
        << description.output.toStdString();
    // The man page tells a package user where the catalog really is, and every exit. Only
    // its text is checked: man's sandbox refuses a preloaded library such as a shifted clock.
    const Result manual = run("sh", {"-c", "MANWIDTH=200 MAN_DISABLE_SECCOMP=1 man -l " DAYPAPER_BUILD_DIR
                                           "/packaging/daypaper.1.gz"});
    EXPECT_FALSE(manual.output.contains("Catalog: image.db in the folder")) << manual.output.toStdString();
    EXPECT_TRUE(manual.output.contains("the desktop was not updated")) << manual.output.toStdString();

    const Result lint = run("lintian", {"--tag-display-limit", "0", deb}, 300000);
    // No error, and no warning but the two kept by choice.
    QStringList findings = lint.output.split('\n').filter(QRegularExpression("^[EW]: "));
    findings.removeIf([](const QString& line) {
        return line.contains(" initial-upload-closes-no-bugs") ||
               line.contains(" maintscript-calls-ldconfig ");
    });
    EXPECT_EQ(findings, QStringList{}) << lint.output.toStdString();

    const Result installed = run("dpkg", {"-i", deb});
    ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();
    const QStringList packageFolders{"/usr/lib/daypaper", "/usr/share/daypaper"};
    const QStringList shipped = filesUnder(packageFolders);
    for (const char* file :
         {"/usr/bin/daypaper", "/usr/lib/daypaper/daypaper", "/usr/lib/daypaper/libdaypaper_window.so",
          "/usr/lib/daypaper/libdaypaper_metafiles.so", "/usr/share/daypaper/image.db",
          "/usr/share/applications/daypaper.desktop", "/usr/lib/systemd/user/daypaper.service",
          "/usr/lib/systemd/user/daypaper.timer", "/usr/share/man/man1/daypaper.1.gz",
          "/usr/share/metainfo/org.daypaper.Daypaper.metainfo.xml"}) {
        EXPECT_TRUE(QFileInfo::exists(file)) << file;
    }
    // The timer is on for every user from their next login.
    const QString timerLink = "/etc/systemd/user/timers.target.wants/daypaper.timer";
    EXPECT_EQ(QFileInfo(timerLink).symLinkTarget(), "/usr/lib/systemd/user/daypaper.timer");
    EXPECT_FALSE(QFileInfo::exists("/usr/lib/systemd/user/timers.target.wants/daypaper.timer"));
    const auto timerState = [] {
        return run("systemctl", {"--global", "is-enabled", "daypaper.timer"}).output.trimmed();
    };
    EXPECT_EQ(timerState(), "enabled");
    // Removed, it is masked for every user; installed again, on again; upgraded (the
    // package over itself), still on.
    const Result removed = run("dpkg", {"-r", "daypaper"});
    ASSERT_EQ(removed.exitCode, 0) << removed.output.toStdString();
    EXPECT_EQ(timerState(), "masked");
    for (const char* step : {"installed again", "upgraded"}) {
        const Result again = run("dpkg", {"-i", deb});
        ASSERT_EQ(again.exitCode, 0) << step << ": " << again.output.toStdString();
        EXPECT_EQ(timerState(), "enabled") << step;
    }

    writeUserSettings();
    const QString data = home + "/.local/share/daypaper";
    serveTheDay("OHR.First_1920x1080.jpg");
    const Result background = runAsUser({"daypaper", "--background"});
    EXPECT_EQ(background.exitCode, 0) << background.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(data + "/image/OHR.First_1920x1080.jpg"))
        << background.output.toStdString();
    EXPECT_EQ(scalar(data + "/image.db", "select count(*) from image"), "1");
    QFile wallpaper(home + "/.config/daypaper/registry/HKEY_CURRENT_USER/Control Panel/Desktop/Wallpaper");
    ASSERT_TRUE(wallpaper.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(wallpaper.readAll()), data + "/image/OHR.First_1920x1080.jpg");

    // The window's run ends by itself after a new picture.
    serveTheDay("OHR.Second_1920x1080.jpg");
    const Result window = runAsUser({"xvfb-run", "-a", "/usr/bin/daypaper"});
    EXPECT_EQ(window.exitCode, 0) << window.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(data + "/image/OHR.Second_1920x1080.jpg")) << window.output.toStdString();
    EXPECT_EQ(scalar(data + "/image.db", "select count(*) from image"), "2");
    EXPECT_EQ(filesUnder(packageFolders), shipped) << "nothing is written under /usr";

    const QStringList listed = run("dpkg", {"-L", "daypaper"}).output.split('\n', Qt::SkipEmptyParts);
    const Result purged = run("dpkg", {"--purge", "daypaper"});
    ASSERT_EQ(purged.exitCode, 0) << purged.output.toStdString();
    for (const QString& path : listed) {
        if (!QFileInfo(path).isDir()) {
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists("/usr/lib/daypaper"));
    EXPECT_FALSE(QFileInfo::exists("/usr/share/daypaper"));
    EXPECT_FALSE(QFileInfo(timerLink).isSymLink()) << "the purge takes the timer's link along";
    EXPECT_FALSE(QFileInfo("/etc/systemd/user/daypaper.timer").isSymLink()) << "and leaves it unmasked";
}
