// The real program's options, and its run without a window as the daily timer starts
// it. These runs have no display to draw on: any window or message box the program
// tried to make would end it with a crash instead of its exit code.
#include "tests/program/EndToEnd.h"
#include "tests/support/EventLoop.h"
#include "tests/support/HttpReplies.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <csignal>

using daypaper::test::FakeHttpServer;
using daypaper::test::htmlReply;
using daypaper::test::waitFor;

namespace {

// Each test starts the real program as a child process, with nowhere to draw, and judges it from
// outside: by exit code, log text, the requests that reached the fake server, the catalog's rows
// and the picture files. A test first queues the server's replies in the order the program will
// ask for them, then calls run(), which leaves its findings in process, out and err. Within one
// test the catalog, the files and the list of requests carry over from run to run, and the tests
// for retries and known pictures build on that.
class Background : public daypaper::test::EndToEnd {
protected:
    // Runs the program with arguments until it ends (it must end within timeoutMs).
    void run(const QStringList& arguments, int timeoutMs = 20000) {
        QProcessEnvironment env = programEnvironment(home.path());
        // The xcb platform needs an X display, so with DISPLAY gone a run that set up its
        // graphical side could not go unnoticed. Both display variables are dropped because a
        // developer's own session would otherwise lend the program a screen and hide the mistake.
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        start(process, arguments, env);
        // A failed ASSERT returns from run() only, not from the test that called it; out and err
        // then still hold the text of the run before.
        ASSERT_TRUE(process.waitForFinished(timeoutMs)) << "the program must end by itself";
        out = QString::fromUtf8(process.readAllStandardOutput());
        err = QString::fromUtf8(process.readAllStandardError());
        // exitCode() means something only after a normal exit, so a crash is caught here, before
        // the callers compare codes. The streams are read first so that the program's last words
        // can go into the failure message.
        ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    }

    QString out;
    QString err;
};

}  // namespace

TEST_F(Background, OptionsAreAnsweredWithoutAWindowOrAHarvest) {
    // Each text in stdoutHolds must occur in the output, and the first of them must open it. The
    // refused cases leave that list empty, so only their exit code and stderr are checked.
    struct Case {
        QStringList arguments;
        int exitCode;
        QStringList stdoutHolds;
        QString stderrHolds;
    };
    const QStringList usage{
        "Usage: ",
        "--help",
        "--version",
        "--background",
        "Settings: " + home.filePath(".config/daypaper/daypaper.conf"),
        "Catalog: image.db in the folder daypaper is started in; the install keeps one in " +
            home.filePath(".local/share/daypaper")};
    // Code 2 stands for arguments the program does not accept, apart from the 1 that a failed run
    // gives in the tests below. A valid option does not excuse a stray word after it:
    // "--background extra" must be refused and must name "extra".
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, {"daypaper " DAYPAPER_VERSION "\n"}, ""},
        {{"--bogus"}, 2, {}, "bogus"},
        {{"--background", "extra"}, 2, {}, "extra"},
    };
    for (const Case& c : cases) {
        run(c.arguments);
        const auto what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(process.exitCode(), c.exitCode) << what << ": " << err.toStdString();
        for (const QString& text : c.stdoutHolds) {
            EXPECT_TRUE(out.contains(text)) << what << ": " << out.toStdString();
        }
        // The empty check comes first because first() may not be called on an empty list. For
        // --version it means that nothing may be printed ahead of "daypaper " and the version.
        EXPECT_TRUE(c.stdoutHolds.isEmpty() || out.startsWith(c.stdoutHolds.first())) << what;
        EXPECT_TRUE(err.contains(c.stderrHolds)) << what << ": " << err.toStdString();
    }
    // Checked once after the loop, as requests and rows would add up over the five runs: a single
    // run that went on to harvest would show here.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "0");
}

TEST_F(Background, NewPictureIsStoredSetAndCataloguedAndTheProgramEndsAtOnce) {
    serveTheDay();
    // The window's run waits ten seconds after the look-up; this one ends with the
    // download.
    run({"--background"}, 9000);
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();

    QFile file(storedPicture());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kPicture);
    // The three columns are joined with bars so that one comparison covers the whole row. The
    // image column holds the picture's address at the service, not the path of the stored file.
    EXPECT_EQ(catalog.scalar("select image || '|' || caption || '|' || explain from image"),
              pictureUrl() + "|灯塔 (© 摄影师)|灯塔的故事");
    EXPECT_EQ(wallpaper(), storedPicture());
    EXPECT_TRUE(err.contains("catalogued: " + pictureUrl())) << err.toStdString();
}

TEST_F(Background, KnownPictureEndsTheProgramRightAfterTheLookUp) {
    catalogueStored();
    // Only the pages are queued, with no reply for a picture, since a known picture must not be
    // asked for.
    servePages();
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // The three are the edition's home page, its snippet page and the archive; a fetched picture
    // would be the fourth.
    EXPECT_EQ(server.requests().size(), 3u) << "the picture is not fetched again";
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "1");
}

TEST_F(Background, AKnownPictureWhoseFileWasRemovedIsStoredAndSetAgainWithoutASecondRow) {
    catalogueStored();
    // The row stays while the file goes. A row alone does not make a picture count as present: the
    // program has to notice the missing file, fetch it again and reuse the row, so the count below
    // stays at 1.
    QFile::remove(storedPicture());
    serveTheDay();
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(server.requests().size(), 4u) << "the picture is fetched again";
    QFile file(storedPicture());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kPicture);
    EXPECT_EQ(wallpaper(), storedPicture());
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "1");
}

TEST_F(Background, FailedLookUpEndsWithOneAndSaysWhy) {
    struct Case {
        const char* what;
        std::vector<QByteArray> replies;
        QString logged;
    };
    // The replies follow the order of the requests. When the home page fails, the snippet page is
    // not asked for, so the first case needs two replies, the second of them for the archive. In
    // the second case the home page answers, so the archive's reply comes third. Both expected
    // messages name the archive's address, because only its failure ends the look-up.
    const Case cases[] = {
        {"the service fails: the home page only adds texts, the archive decides",
         {FakeHttpServer::response("HTTP/1.1 503 Service Unavailable", {}, "later"),
          FakeHttpServer::response("HTTP/1.1 503 Service Unavailable", {}, "later")},
         "look-up failed: " + url + "/HPImageArchive.aspx?format=js&idx=0&n=1: HTTP/1.1 503"},
        {"the archive has no picture",
         {htmlReply("<i data-date=\"20261215\"></i>"), htmlReply(""),
          FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"}, "{\"images\":[]}")},
         "look-up failed: " + url +
             "/HPImageArchive.aspx?format=js&idx=0&n=1: The picture archive holds no images"},
    };
    for (const Case& c : cases) {
        for (const QByteArray& reply : c.replies)
            server.enqueue({reply});
        run({"--background"});
        EXPECT_EQ(process.exitCode(), 1) << c.what;
        EXPECT_TRUE(err.contains(c.logged)) << c.what << ": " << err.toStdString();
    }
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "0");
}

TEST_F(Background, ACatalogThatCannotListEndsWithOneInsteadOfWaitingForever) {
    // The look-up works without a date column; the recent list, which sorts by it, does not.
    ASSERT_EQ(catalog.exec("drop table image"), 0);
    ASSERT_EQ(
        catalog.exec("create table image (id integer primary key, image text, caption text, explain text)"),
        0);
    // The test gives up its own connection before the program opens the same database file.
    catalog.disconnect();
    serveTheDay();
    // A program that waited forever would be caught by run()'s limit of 20 seconds. The exit code
    // then tells a reported failure from a quiet success.
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 1);
    // The picture's address in the message shows that the look-up itself succeeded and that the
    // run stopped at the catalog query, before the download.
    EXPECT_TRUE(err.contains("download not started: " + pictureUrl() + ": no such column: date"))
        << err.toStdString();
    // serveTheDay() has queued the picture as well, so a fetch would be answered and counted as a
    // fourth request.
    EXPECT_EQ(server.requests().size(), 3u) << "the picture is not fetched";
}

TEST_F(Background, FailedDownloadEndsWithOneAndLogsWhatTheBoxWouldHaveSaid) {
    serveTheDay(QStringLiteral("OHR.Lighthouse_1920x1080.jpg"),
                FakeHttpServer::response("HTTP/1.1 404 Not Found", {"Content-Type: text/html"}, "gone"));
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(err.contains("download failed: " + pictureUrl())) << err.toStdString();
    EXPECT_TRUE(err.contains("下载出错1 文件名：th?id=OHR.Lighthouse_1920x1080.jpg")) << err.toStdString();
    // A failed download leaves neither file nor row. Either one left behind could make a later run
    // take the picture for one it already has.
    EXPECT_FALSE(QFileInfo::exists(storedPicture()));
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "0");
}

TEST_F(Background, TheWallpaperCommandFromTheSettingsFileGetsTheNewPicture) {
    // Records its arguments, one per line, and moves the record into place when done.
    const QString record = home.filePath("arguments");
    QFile script(home.filePath("set-wallpaper"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The angle brackets show where each argument begins and ends, so 'two words' arriving as one
    // argument can be told from two. The rename is the last step, so a record that exists under
    // its final name is complete.
    script.write("#!/bin/sh\nfor a in \"$@\"; do echo \"<$a>\"; done > \"" + record.toUtf8() +
                 ".part\"\nmv \"" + record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n");
    script.close();
    // The script is started directly as a program, which needs the execute bit that a newly
    // written file lacks.
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    // The quotes test that the command is split into words with quoting respected, and $HOME tests
    // that no shell expands it.
    writeSettings("[wallpaper]\ncommand=" + script.fileName().toUtf8() + " --bg-fill 'two words' $HOME\n");

    serveTheDay();
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // The program's end does not promise that the command has finished, so the test waits for the
    // record to appear before it reads it.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(record); }));
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // The command's own words come first and unchanged, $HOME included, and the picture's path is
    // added as the last argument.
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()),
              "<--bg-fill>\n<two words>\n<$HOME>\n<" + storedPicture() + ">\n");
}

TEST_F(Background, APictureNoDesktopShowsIsStoredButTheRunEndsWithOneAndSaysWhatToDo) {
    // Settings without a command leave the program to the desktop named in its environment, and
    // here none is named.
    writeSettings("");
    serveTheDay();
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    // The expected text stops right after "of ", so what the message says beyond that is left
    // open.
    EXPECT_TRUE(err.contains("desktop not updated: " + storedPicture() +
                             ": no desktop is named in XDG_CURRENT_DESKTOP; name a command that sets the "
                             "wallpaper in [wallpaper] command= of "))
        << err.toStdString();
    EXPECT_FALSE(err.contains("wallpaper set")) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(storedPicture()));
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "1") << "the next run does not fetch it again";
}

TEST_F(Background, ARetryAfterTheDesktopRefusedMakesTheKnownPictureTheWallpaperOnce) {
    // Refuses until told otherwise; records each picture it is handed.
    const QString record = home.filePath("handed");
    const QString refuses = home.filePath("refuses");
    QFile script(home.filePath("set-wallpaper"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The path is appended, so the record gains one line for each call. The script's exit status
    // is that of its last command, the test for the file: 1 while "refuses" exists and 0 once it
    // is gone.
    script.write("#!/bin/sh\necho \"$1\" >> \"" + record.toUtf8() + "\"\n[ ! -e \"" + refuses.toUtf8() +
                 "\" ]\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    writeSettings("[wallpaper]\ncommand=" + script.fileName().toUtf8() + "\n");
    // Opening for writing creates the empty file, and the temporary object closes it at once; only
    // its existence matters.
    QFile(refuses).open(QIODevice::WriteOnly);
    // Gives an empty text while the script has not been called yet, so a missing record fails the
    // comparison instead of stopping the test.
    const auto handed = [&] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    serveTheDay();
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_EQ(handed(), storedPicture() + "\n");

    // Refused again: still a failed run, for the timer to retry.
    servePages();
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_EQ(handed(), storedPicture() + "\n" + storedPicture() + "\n");

    // From here the script succeeds. The picture is known by now, so only the pages are served,
    // and the run has to hand over the stored file without a new download.
    QFile::remove(refuses);
    servePages();
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("an earlier run could not show it: " + storedPicture())) << err.toStdString();
    EXPECT_TRUE(err.contains("wallpaper set: " + storedPicture())) << err.toStdString();
    // Two refused calls and the accepted one make three lines. The next run must leave it at
    // three, as a picture that has been shown is not handed over again.
    EXPECT_EQ(handed().count('\n'), 3);

    // Shown: the next run costs only the look-up.
    servePages();
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(handed().count('\n'), 3);
    EXPECT_EQ(catalog.scalar("select count(*) from image"), "1");
}

TEST_F(Background, AWallpaperCommandThatStaysHoldsNeitherTheCallersPipeNorItsOutput) {
    // Speaks on both streams, then stays, as a background setter does.
    const QString pidFile = home.filePath("setter.pid");
    QFile script(home.filePath("setter"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // exec puts sleep in the place of the shell under the same process number, so the number
    // written to the file is still the right one to kill. Both echoes come before it, to give each
    // stream something that could leak.
    script.write("#!/bin/sh\necho $$ > \"" + pidFile.toUtf8() +
                 "\"\necho setter-said\necho setter-complained >&2\nexec sleep 60\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    writeSettings("[wallpaper]\ncommand=" + script.fileName().toUtf8() + "\n");
    serveTheDay();
    // As $(daypaper --background) or cron captures it: the end is when the pipe closes.
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DISPLAY");
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(catalog.folder());
    // sh takes the word after the script as $0, which is how the program's path gets in without
    // quoting trouble. cat ends only when every holder of the pipe's writing end has closed it. A
    // setter that had inherited the pipe would keep cat waiting for its 60 seconds, well past the
    // 20 allowed below.
    shell.start("sh", {"-c", "\"$0\" --background 2>&1 < /dev/null | cat; echo \"exit $?\"", program});
    const bool ended = shell.waitForFinished(20000);
    QFile pid(pidFile);
    // The setter is killed before the result is asserted, because a failed ASSERT leaves the test
    // and would leave the sleeping process behind.
    if (pid.open(QIODevice::ReadOnly)) {
        ::kill(pid.readAll().trimmed().toInt(), SIGKILL);
    }
    ASSERT_TRUE(ended) << "the caller sees the end of the output";
    const QString output = QString::fromUtf8(shell.readAllStandardOutput());
    EXPECT_TRUE(output.contains("wallpaper set: " + storedPicture())) << output.toStdString();
    EXPECT_FALSE(output.contains("setter-")) << output.toStdString();
}

TEST_F(Background, WhatTheServiceSendsReachesTheLogInertAndBounded) {
    // Accepts a log only if it has no control characters besides the newline (below 0x20, and 0x7F
    // to 0x9F) and none of the marks that reorder text (U+202A to U+202E and U+2066 to U+2069). An
    // escape, 0x1B, fails the first range.
    const auto inert = [](const QString& log) {
        return std::none_of(log.begin(), log.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u < 0x20 && u != u'\n') || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) ||
                   (u >= 0x2066 && u <= 0x2069);
        });
    };
    // Clears the terminal, retitles it and fakes a success line.
    server.enqueue(
        {"HTTP/1.1 500 Boom\x1b[2J\x1b]0;owned\x07\rdaypaper.download: catalogued: x \xc2\x9b"
         "2J "
         "\xe2\x80\xae"
         "gpj\r\nContent-Length: 0\r\n\r\n"});
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(inert(err)) << err.toStdString();
    // A status line is read as Latin-1: the UTF-8 of U+009B shows as "\u00c2" and an escape.
    EXPECT_TRUE(err.contains(QString::fromUtf16(
        u"Boom\\x1b[2J\\x1b]0;owned\\x07\\x0ddaypaper.download: catalogued: x \u00c2\\u009b2J")))
        << err.toStdString();

    // A 90 kB Content-Type on a reply that is not a picture.
    serveTheDay(QStringLiteral("OHR.Lighthouse_1920x1080.jpg"),
                FakeHttpServer::response("HTTP/1.1 200 OK",
                                         {"Content-Type: text/" + QByteArray(90 * 1024, 'x')}, "<html>"));
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(inert(err)) << err.left(2000).toStdString();
    // The type has 92160 letters after "text/", so a line under 1000 characters proves that it was
    // cut, and the text expected below proves that the log admits it.
    for (const QString& line : err.split(u'\n')) {
        EXPECT_LT(line.size(), 1000) << line.left(200).toStdString();
    }
    EXPECT_TRUE(err.contains("more bytes left out")) << err.left(2000).toStdString();
}

TEST_F(Background, AnEditionPageThatFailsOrChangedStillGivesTheDaysPictureAndRow) {
    // The tail of an archive answer. The loop puts the opening and the case's own picture address
    // in front of it, and the closing brackets here complete the JSON.
    const QByteArray archive = "\"copyright\":\"档案的灯塔 (© 档案)\",\"title\":\"档案的故事\"}]}";
    // Each text falls back by itself. If only the snippet page fails, the caption still comes from
    // the home page and just the explanation is the archive's title; without a usable home page
    // both come from the archive.
    const struct {
        const char* what;
        QByteArray home;
        QByteArray snippet;  // not asked for when empty
        QString caption;
        QString explain;
    } cases[] = {
        {"the snippet page 404",
         htmlReply(
             "<a class=\"sc_light\" title=\"灯塔 (© 摄影师)\"></a><i data-date=\"20261215\"></i>IG:\"IG1\""),
         FakeHttpServer::response("HTTP/1.1 404 Not Found", {}, "gone"), "灯塔 (© 摄影师)", "档案的故事"},
        {"the home page 500",
         FakeHttpServer::response("HTTP/1.1 500 Internal Server Error", {}, "oops"),
         {},
         "档案的灯塔 (© 档案)",
         "档案的故事"},
        {"a home page without its marks",
         htmlReply("<html>a new design</html>"),
         {},
         "档案的灯塔 (© 档案)",
         "档案的故事"},
    };
    // Every case gets its own picture name, Day1 to Day3, because the catalog is shared by the
    // runs and a repeated name would be a known picture.
    int day = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("OHR.Day%1_1920x1080.jpg").arg(++day);
        server.enqueue({c.home});
        // A reply that nobody asks for would be handed to the next request, the archive's, and
        // shift all that follow.
        if (!c.snippet.isEmpty()) server.enqueue({c.snippet});
        server.enqueue({FakeHttpServer::response(
            "HTTP/1.1 200 OK", {"Content-Type: application/json"},
            "{\"images\":[{\"url\":\"/th?id=" + name.toUtf8() + "&rf=x\"," + archive)});
        server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, kPicture)});
        run({"--background"});
        EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(storedPicture(name)));
        EXPECT_EQ(
            catalog.scalar(QStringLiteral("select caption || '|' || explain from image where image = '%1'")
                               .arg(pictureUrl(name))),
            c.caption + u'|' + c.explain);
        // Exactly one note for each run: a home page that fails must not bring a second complaint
        // about the snippet page that depends on it.
        EXPECT_EQ(err.count("not used:"), 1) << err.toStdString();
        EXPECT_FALSE(err.contains("look-up failed")) << err.toStdString();
    }
}

TEST_F(Background, APictureCataloguedUnderTheOtherSchemeIsNeitherFetchedNorCataloguedAgain) {
    // A row stored when the service was asked over the other scheme.
    const QString twin = "https" + pictureUrl().mid(4);
    catalogueStored();
    ASSERT_EQ(catalog.exec("update image set image = '" + twin + "'"), 0);
    catalog.disconnect();
    servePages();
    run({"--background"});
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(server.requests().size(), 3u) << "the pages only";
    // group_concat joins the addresses of all rows, so equality shows both that there is one row
    // and that its address was not rewritten.
    EXPECT_EQ(catalog.scalar("select group_concat(image) from image"), twin);
    EXPECT_TRUE(err.contains("already catalogued: " + twin)) << err.toStdString();
}
