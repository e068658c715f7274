// The harvest run against a scripted image service: the pages it reads, what it takes
// from them, and how a new, a known or a failing run ends.
#include "catalog/CatalogInUse.h"
#include "harvest/HarvestRun.h"
#include "harvest/HttpClient.h"
#include "harvest/ImageFolder.h"
#include "harvest/PictureSize.h"
#include "harvest/RunStrings.h"
#include "platform/Error.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/Guards.h"
#include "tests/support/HttpReplies.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestToday.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

using daypaper::harvest::DayPicture;
using daypaper::harvest::HttpClient;
using daypaper::harvest::runHarvest;
using daypaper::harvest::RunStrings;
using daypaper::test::FakeHttpServer;
using daypaper::test::RecordingHost;

namespace {

// It holds the three things a run reads here: the caption in the title, which ends with a closing
// parenthesis, the date id in data-date and the IG value. The last two make up the address of the
// snippet page.
const QByteArray kHomePage =
    "<html><body>\n"
    "<a class=\"sc_light\" title=\"海边的灯塔 (© 摄影师/Getty Images)\" href=\"/\">x</a>\n"
    "<div data-date=\"20261215\" x=\"1\"></div><script>var g={IG:\"ABC123\",x:1}</script>"
    "</body></html>";
const QByteArray kSnippetPage = "<div id=\"hplaSnippet\">灯塔的故事\n第二行</div>";

using daypaper::test::htmlReply;
using daypaper::test::jsonReply;

// The answer has neither title, startdate nor urlbase. A run using it can take the caption "x"
// from the archive but no explanation, dates the picture by the local day and has only this one
// address to fetch. The address goes into the JSON unescaped, so it must hold no quote or
// backslash.
QByteArray archive(const QByteArray& url) {
    return jsonReply("{\"images\":[{\"url\":\"" + url + "\",\"copyright\":\"x\"}]}");
}

// The host's calls in their order, but for the labels a run sets as it goes.
QStringList callsBesideLabels(RecordingHost& host) {
    // The labels are taken out of the list the host returned, so tests of the order of catalog and
    // download calls need not repeat the label texts.
    QStringList calls = host.calls();
    calls.removeIf([](const QString& call) { return call.startsWith("lbl"); });
    return calls;
}

const QByteArray kNotFound = FakeHttpServer::response("HTTP/1.1 404 Not Found", {}, "no");

// Each test gets its own service, client, run-wide strings and host. Replies are handed out in the
// order they are queued, so a test must queue exactly the pages its run will ask for: home, then
// snippet unless the home page gave nothing to ask it with, then archive.
class Harvest : public ::testing::Test {
protected:
    QString base() const { return server.url({}); }
    // The label a run sets before it asks the catalog. The day comes from testToday, so the
    // expected text does not depend on the clock of the machine.
    QString today() const {
        return QStringLiteral("lbl9=今天：") +
               daypaper::test::testToday().toString(QStringLiteral("yyyy-MM-dd"));
    }
    // The second word of a request's first line is its path with the query. Requests add up over
    // the server's life, so after two runs the list holds those of both.
    QStringList targets() {
        QStringList list;
        for (const QByteArray& request : server.requests())
            list << QString::fromUtf8(request.split(' ')[1]);
        return list;
    }
    // Turns any exception into false and drops the result of runHarvest. True therefore means only
    // that nothing was thrown, even if no download started; tests that need the result or the
    // exception's type call runHarvest themselves.
    bool run() {
        try {
            runHarvest(http, strings, host, base());
            return true;
        } catch (...) {
            return false;
        }
    }

    // A picture a run before stored under name.
    void store(const QString& name) {
        // Opening a file for writing does not create its folder. The file stays empty, since its
        // presence is what a run goes by.
        QDir().mkpath(daypaper::harvest::imageFolder());
        QFile file(daypaper::harvest::imageFolder() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Members are destroyed in reverse order, so the guard of the image folder outlives the
    // server, the client and the host.
    daypaper::test::ImageFolderGuard images;
    FakeHttpServer server;
    HttpClient http;
    RunStrings strings;
    RecordingHost host;
};

}  // namespace

TEST_F(Harvest, NewPictureStartsTheDownloadWaitsAndArmsTheExitTimer) {
    server.enqueue({htmlReply(kHomePage)});
    server.enqueue({htmlReply(kSnippetPage)});
    // The address is cut at its first "&": the "rf" part also ends in a size and ".jpg", yet only
    // the text up to the first ".jpg" reaches the catalog and the download.
    server.enqueue({archive("/th?id=OHR.Lighthouse_ZH-CN1_1920x1080.jpg&rf=LaDigue_1920x1080.jpg&pid=hp")});
    ASSERT_TRUE(run());

    EXPECT_EQ(targets(), (QStringList{"/", "/cnhp/life?IID=SERP.20261215&IG=ABC123",
                                      "/HPImageArchive.aspx?format=js&idx=0&n=1"}));
    const QString url = base() + "/th?id=OHR.Lighthouse_ZH-CN1_1920x1080.jpg";
    // The order matters: the catalog is asked first, "recent" comes before the download, and the
    // exit timer is armed only after the wait, so that the program does not leave before the
    // download has had its time.
    EXPECT_EQ(host.calls(), (QStringList{"lbl1=", "lbl2=", today(), "lookup " + url, "catalogued " + url,
                                         "recent", "download", "wait 10000", "arm"}))
        << "looked up as the address is, then under the other scheme";
    EXPECT_EQ(strings.get(RunStrings::ImageUrl), url);
    EXPECT_EQ(strings.get(RunStrings::ImageCaption), "海边的灯塔 (© 摄影师/Getty Images)");
    EXPECT_EQ(strings.get(RunStrings::ImageExplain), "灯塔的故事\n第二行");
}

TEST_F(Harvest, KnownPictureIsReportedAndTheProgramStaysOpen) {
    server.enqueue({htmlReply(kHomePage)});
    server.enqueue({htmlReply(kSnippetPage)});
    server.enqueue({archive("/az/hprichbg/rb/Known.jpg")});
    // More than one row counts as known just as one does. The stored file is needed as well: a row
    // alone leads to a new download.
    host.lookupRows = 2;
    store("Known.jpg");
    ASSERT_TRUE(run());
    const QString url = base() + "/az/hprichbg/rb/Known.jpg";
    // There is no "download", "wait" or "arm" here. Without "arm" the exit timer does not run,
    // which is what keeps the program open.
    EXPECT_EQ(host.calls(), (QStringList{"lbl1=", "lbl2=", today(), "lookup " + url, "lbl1=已存在" + url,
                                         "lbl2=停止下载", "recent"}));
}

TEST_F(Harvest, ACataloguedPictureWhoseFileIsGoneIsDownloadedAgain) {
    server.enqueue({htmlReply(kHomePage)});
    server.enqueue({htmlReply(kSnippetPage)});
    server.enqueue({archive("/az/hprichbg/rb/Removed.jpg")});
    // The row is there but no file was stored. The calls differ from those for a new picture in
    // one point: "catalogued" is missing, because the first look-up has already found a row and
    // the other scheme need not be tried.
    host.lookupRows = 1;
    EXPECT_EQ(runHarvest(http, strings, host, base()), DayPicture::New);
    const QString url = base() + "/az/hprichbg/rb/Removed.jpg";
    EXPECT_EQ(host.calls(), (QStringList{"lbl1=", "lbl2=", today(), "lookup " + url, "recent", "download",
                                         "wait 10000", "arm"}));
}

TEST_F(Harvest, TheProgramsEndDuringTheLookUpIsNoFailure) {
    server.enqueue({htmlReply(kHomePage)});
    server.enqueue({htmlReply(kSnippetPage)});
    server.enqueue({archive("/closed.jpg")});
    host.failing = {"lookup"};
    // The host throws this very exception from the calls named in failing. Its type is what
    // counts: a ProgramEnding is logged as information, where another exception from the look-up
    // gives a warning.
    host.failure = std::make_exception_ptr(daypaper::ProgramEnding("The user interface loop has ended"));
    daypaper::test::LogRecorder log;
    // The exception still leaves runHarvest, so the caller learns that the run did not finish;
    // only the log treats it as harmless.
    EXPECT_FALSE(run());
    EXPECT_TRUE(log.matching("warning").isEmpty()) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.matching("info: stopped, the program is ending: " + base() + "/closed.jpg").size(), 1)
        << log.lines().join(u'\n').toStdString();
}

TEST_F(Harvest, ACatalogHeldElsewhereIsSaidAsSuchAndARunWithoutAWindowFetchesAllTheSame) {
    // The two passes differ only in fetchesWithoutCatalog. Each has its own service and host, so
    // the address must be built from that service and not from base().
    for (const bool fetches : {false, true}) {
        SCOPED_TRACE(fetches ? "a run without a window" : "a window's run");
        FakeHttpServer service;
        service.enqueue({htmlReply(kHomePage)});
        service.enqueue({htmlReply(kSnippetPage)});
        service.enqueue({archive("/held.jpg")});
        RecordingHost held;
        // "recent" would fail as well if it were called. Neither pass is expected to get there.
        held.failing = {"lookup", "recent"};
        held.failure = std::make_exception_ptr(daypaper::catalog::CatalogInUse("database is locked"));
        held.fetchesWithoutCatalog = fetches;
        daypaper::test::LogRecorder log;
        const QString url = service.url({}) + "/held.jpg";
        if (fetches) {
            EXPECT_EQ(runHarvest(http, strings, held, service.url({})), DayPicture::New);
            // After the failed look-up the catalog is left alone: no "catalogued" and no "recent",
            // straight on to the download. A second try would only meet the same lock.
            EXPECT_EQ(callsBesideLabels(held),
                      (QStringList{"lookup " + url, "download", "wait 10000", "arm"}));
            EXPECT_TRUE(log.matching("warning").isEmpty()) << log.lines().join(u'\n').toStdString();
        } else {
            // The exception must arrive as CatalogInUse and not as a general failure, so that the
            // caller can tell a held catalog from a broken one.
            EXPECT_THROW(runHarvest(http, strings, held, service.url({})), daypaper::catalog::CatalogInUse);
            EXPECT_EQ(callsBesideLabels(held), QStringList{"lookup " + url});
            EXPECT_EQ(log.matching("warning: the catalog is in use by another daypaper: " + url).size(), 1)
                << log.lines().join(u'\n').toStdString();
        }
        // A held catalog has a message of its own; the general look-up warning must not appear
        // beside it in either pass.
        EXPECT_TRUE(log.matching("look-up failed").isEmpty()) << log.lines().join(u'\n').toStdString();
    }
}

TEST_F(Harvest, TheProgramsEndBeforeTheDownloadStartsIsNoFailure) {
    server.enqueue({htmlReply(kHomePage)});
    server.enqueue({htmlReply(kSnippetPage)});
    server.enqueue({archive("/closing.jpg")});
    host.failing = {"recent"};
    host.failure = std::make_exception_ptr(daypaper::ProgramEnding("The user interface loop has ended"));
    daypaper::test::LogRecorder log;
    // Unlike the same exception during the look-up, one thrown after it does not leave runHarvest.
    // It becomes the result NotDownloaded, with one line of information in the log.
    EXPECT_EQ(runHarvest(http, strings, host, base()), DayPicture::NotDownloaded);
    EXPECT_TRUE(log.matching("warning").isEmpty()) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.matching("info: stopped, the program is ending: " + base() + "/closing.jpg").size(), 1)
        << log.lines().join(u'\n').toStdString();
}

TEST_F(Harvest, ADownloadGetsTheValuesOfItsOwnRunWhateverALaterRunWrites) {
    std::vector<daypaper::harvest::DayEntry> started;
    // The entry is copied into started before the strings are overwritten. The overwritten values
    // stay behind on purpose: the second half of the test reads "later explain" from them.
    host.onStartDownload = [&](const daypaper::harvest::DayEntry& entry) {
        started.push_back(entry);
        // A second run, started meanwhile, finds another picture with another caption.
        strings.set(RunStrings::ImageUrl, "http://later/other.jpg");
        strings.set(RunStrings::ImageCaption, "later caption");
        strings.set(RunStrings::ImageExplain, "later explain");
    };
    server.enqueue({htmlReply(kHomePage)});
    server.enqueue({htmlReply(kSnippetPage)});
    server.enqueue({archive("/p.jpg&x=1")});
    ASSERT_TRUE(run());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].imageUrl, base() + "/p.jpg");
    EXPECT_EQ(started[0].caption, "海边的灯塔 (© 摄影师/Getty Images)");
    EXPECT_EQ(started[0].explain, "灯塔的故事\n第二行");

    // A run whose pages match nothing takes the archive's texts, else the run-wide
    // values as they stand.
    server.enqueue({htmlReply("<p></p>")});
    // Two replies are enough: a home page without date id and IG value gives nothing to ask the
    // snippet page with, so the archive is the second request.
    server.enqueue({archive("/q.jpg")});
    ASSERT_TRUE(run());
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].imageUrl, base() + "/q.jpg");
    EXPECT_EQ(started[1].caption, "x") << "the archive's";
    // The archive's answer has no title to stand in, so the explanation is the one the callback
    // wrote during the first run.
    EXPECT_EQ(started[1].explain, "later explain");
}

TEST_F(Harvest, TextsNeitherThePagesNorTheArchiveGiveKeepTheirEarlierValues) {
    strings.set(RunStrings::ImageCaption, "earlier caption");
    strings.set(RunStrings::ImageExplain, "earlier explain");
    // The title has no closing parenthesis and so is no caption. The date id alone is enough to
    // ask for the snippet page; the missing IG value is sent empty.
    server.enqueue(
        {htmlReply("<a class=\"sc_light\" title=\"no closing paren\">"
                   "<div data-date=\"1\"></div>")});
    // A quote inside the description keeps it from matching, so the page is fetched but gives no
    // text.
    server.enqueue({htmlReply("<div id=\"hplaSnippet\">has a \" quote</div>")});
    server.enqueue({jsonReply("{\"images\":[{\"url\":\"\"}]}")});
    ASSERT_TRUE(run());
    EXPECT_EQ(targets()[1], "/cnhp/life?IID=SERP.1&IG=");
    EXPECT_EQ(strings.get(RunStrings::ImageCaption), "earlier caption");
    EXPECT_EQ(strings.get(RunStrings::ImageExplain), "earlier explain");
    // An empty url is not an error, whereas an archive entry without the url key ends the run.
    EXPECT_EQ(strings.get(RunStrings::ImageUrl), base()) << "an empty url gives the base address alone";
}

TEST_F(Harvest, APageThatFailsOrHasChangedCostsOnlyItsTextsWhichTheArchiveGives) {
    const QByteArray archiveWithTexts = jsonReply(
        "{\"images\":[{\"url\":\"/p.jpg\",\"copyright\":\"灯塔 (© 档案)\",\"title\":\"档案的故事\"}]}");
    const QString home = "/";
    const QString snippet = "/cnhp/life?IID=SERP.20261215&IG=ABC123";
    const QString archived = "/HPImageArchive.aspx?format=js&idx=0&n=1";
    // A failed home page also drops the snippet request, as its date id and IG value are gone.
    // That is why those rows have two replies and expect a single warning, about the home page
    // only.
    const struct {
        const char* what;
        std::vector<QByteArray> replies;
        QStringList requests;
        QString caption;
        QString explain;
        // The "%1" is filled with the service's address in the loop, because each case starts a
        // service of its own. An empty text means that no warning at all may be logged.
        QString warning;  // its page and address, then why
    } cases[] = {
        {"the pages as they were",
         {htmlReply(kHomePage), htmlReply(kSnippetPage), archiveWithTexts},
         {home, snippet, archived},
         "海边的灯塔 (© 摄影师/Getty Images)",
         "灯塔的故事\n第二行",
         {}},
        {"the snippet page 404",
         {htmlReply(kHomePage), kNotFound, archiveWithTexts},
         {home, snippet, archived},
         "海边的灯塔 (© 摄影师/Getty Images)",
         "档案的故事",
         "snippet page not used: %1" + snippet + ": HTTP/1.1 404 Not Found; the archive's texts stand in"},
        {"the home page 500",
         {FakeHttpServer::response("HTTP/1.1 500 Internal Server Error", {}, "oops"), archiveWithTexts},
         {home, archived},
         "灯塔 (© 档案)",
         "档案的故事",
         "home page not used: %1" + home +
             ": HTTP/1.1 500 Internal Server Error; the archive's texts stand in"},
        {"a home page without its marks",
         {htmlReply("<html>a new design</html>"), archiveWithTexts},
         {home, archived},
         "灯塔 (© 档案)",
         "档案的故事",
         "home page not used: %1" + home + ": it holds no caption, date id or IG value"},
        {"a snippet page without its description",
         {htmlReply(kHomePage), htmlReply("<p>moved</p>"), archiveWithTexts},
         {home, snippet, archived},
         "海边的灯塔 (© 摄影师/Getty Images)",
         "档案的故事",
         "snippet page not used: %1" + snippet + ": it holds no description"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHttpServer service;
        for (const QByteArray& reply : c.replies)
            service.enqueue({reply});
        RecordingHost fresh;
        std::vector<daypaper::harvest::DayEntry> started;
        fresh.onStartDownload = [&](const daypaper::harvest::DayEntry& entry) { started.push_back(entry); };
        daypaper::test::LogRecorder log;
        // Whatever happened to the pages, the picture itself is found and its download starts;
        // only the archive is indispensable.
        EXPECT_EQ(runHarvest(http, strings, fresh, service.url({})), DayPicture::New);
        QStringList requests;
        for (const QByteArray& request : service.requests())
            requests << QString::fromUtf8(request.split(' ')[1]);
        EXPECT_EQ(requests, c.requests);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].caption, c.caption);
        EXPECT_EQ(started[0].explain, c.explain);
        // The run-wide strings must hold the same texts as the entry. They are shared by all
        // cases, so each run has to replace what the case before it left.
        EXPECT_EQ(strings.get(RunStrings::ImageCaption), c.caption);
        EXPECT_EQ(strings.get(RunStrings::ImageExplain), c.explain);
        const QStringList warnings = log.matching("warning");
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(warnings.size(), 1) << log.lines().join(u'\n').toStdString();
            EXPECT_TRUE(warnings[0].contains(c.warning.arg(service.url({})))) << warnings[0].toStdString();
        }
    }
}

// Each case breaks the archive step, and from the second on the answer gets one level closer to a
// usable entry: no JSON, no object at the top, no images array, an empty one, a first item that is
// no object, an object without url.
TEST_F(Harvest, AFailureEndsTheRunSilentlyWithTheLabelsAsTheyWere) {
    struct Case {
        const char* what;
        std::vector<QByteArray> replies;
    };
    const std::vector<Case> cases{
        {"archive fails", {htmlReply(kHomePage), htmlReply(kSnippetPage), kNotFound}},
        {"archive is not JSON", {htmlReply(kHomePage), htmlReply(kSnippetPage), jsonReply("<html>")}},
        {"top level is an array", {htmlReply(kHomePage), htmlReply(kSnippetPage), jsonReply("[1]")}},
        {"images missing", {htmlReply(kHomePage), htmlReply(kSnippetPage), jsonReply("{}")}},
        {"images not an array",
         {htmlReply(kHomePage), htmlReply(kSnippetPage), jsonReply("{\"images\":{}}")}},
        {"images empty", {htmlReply(kHomePage), htmlReply(kSnippetPage), jsonReply("{\"images\":[]}")}},
        {"first not an object",
         {htmlReply(kHomePage), htmlReply(kSnippetPage), jsonReply("{\"images\":[\"u\"]}")}},
        {"no url",
         {htmlReply(kHomePage), htmlReply(kSnippetPage), jsonReply("{\"images\":[{\"uri\":\"/x\"}]}")}},
    };
    for (const Case& c : cases) {
        // A service of the case's own: replies one case leaves unread cannot shift the next.
        FakeHttpServer service;
        RecordingHost fresh;
        // A value from before the run, to show that a failing run leaves the run-wide address
        // untouched.
        strings.set(RunStrings::ImageUrl, "http://earlier/x.jpg");
        for (const QByteArray& reply : c.replies)
            service.enqueue({reply});
        EXPECT_THROW(runHarvest(http, strings, fresh, service.url({})), std::exception) << c.what;
        // Equal counts mean that the run got as far as the archive in each case and did not ask
        // again after the failure.
        EXPECT_EQ(service.requests().size(), c.replies.size()) << c.what;
        // The labels are cleared and dated before the archive is judged, and the catalog is not
        // asked at all.
        EXPECT_EQ(fresh.calls(), (QStringList{"lbl1=", "lbl2=", today()})) << c.what;
        EXPECT_EQ(strings.get(RunStrings::ImageUrl), "http://earlier/x.jpg") << c.what;
    }
}

TEST_F(Harvest, FailedLookupOrReopenEndsTheRunButAFailedDownloadStartDoesNot) {
    // Each run uses up three replies, so a fresh set is queued before each of the four runs.
    const auto serve = [&] {
        server.enqueue({htmlReply(kHomePage)});
        server.enqueue({htmlReply(kSnippetPage)});
        server.enqueue({archive("/p.jpg")});
    };
    serve();
    host.failing = {"lookup"};
    EXPECT_FALSE(run());
    EXPECT_FALSE(host.calls().contains("arm"));

    serve();
    // A row and a file make the picture known. For a known picture a failing "recent" leaves
    // runHarvest as an exception, while for a new one, tested next, it is caught.
    store("p.jpg");
    RecordingHost known;
    known.lookupRows = 1;
    known.failing = {"recent"};
    EXPECT_THROW(runHarvest(http, strings, known, base()), std::exception);

    // The recorder starts only here, so the count at the end covers just the two runs whose
    // download did not start.
    daypaper::test::LogRecorder log;
    serve();
    RecordingHost reopenFails;
    reopenFails.failing = {"recent"};
    // The file p.jpg is still stored from the step before, but this host has no row for it. A file
    // without a row does not make a picture known, so the run goes the way of a new one.
    EXPECT_EQ(runHarvest(http, strings, reopenFails, base()), DayPicture::NotDownloaded)
        << "the caller learns that no download runs";
    EXPECT_EQ(callsBesideLabels(reopenFails),
              (QStringList{"lookup " + base() + "/p.jpg", "catalogued " + base() + "/p.jpg", "recent",
                           "wait 10000", "arm"}))
        << "no download after a failed reopen, but the exit timer is still armed";

    serve();
    RecordingHost startFails;
    startFails.failing = {"download"};
    EXPECT_EQ(runHarvest(http, strings, startFails, base()), DayPicture::NotDownloaded);
    EXPECT_EQ(callsBesideLabels(startFails),
              (QStringList{"lookup " + base() + "/p.jpg", "catalogued " + base() + "/p.jpg", "recent",
                           "download", "wait 10000", "arm"}));
    // The text stops after "failing " so that it fits both reasons, "failing recent" and "failing
    // download": one warning from each run.
    EXPECT_EQ(
        log.matching("daypaper.harvest warning: download not started: " + base() + "/p.jpg: failing ").size(),
        2)
        << log.lines().join(u'\n').toStdString();
}

TEST_F(Harvest, FiveMegabytesOfGarbageAreReadWithoutAMatchAndTheRunGoesOn) {
    QByteArray garbage(5 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i) {
        // The 19 values are the 18 characters and the null that ends the literal. As 7919 leaves
        // 15 when divided by 19, the index goes 0, 15, 11, 7, 3, 18 and so on through all of them,
        // then repeats. The page is full of the characters the patterns look for, but "I" is
        // followed by a quote each time, so "IG" does not occur.
        garbage[i] = char(" <>=:)(\"abcIGdata-"[(i * 7919) % 19]);
    }
    server.enqueue({htmlReply(garbage)});
    server.enqueue({archive("/p.jpg")});
    ASSERT_TRUE(run());
    EXPECT_EQ(targets(), (QStringList{"/", "/HPImageArchive.aspx?format=js&idx=0&n=1"}))
        << "no date id or IG value in the garbage to ask the snippet page with";
    EXPECT_EQ(strings.get(RunStrings::ImageCaption), "x") << "no caption in the garbage: the archive's";
    EXPECT_EQ(host.calls().last(), "arm");
}

// One recorder covers three runs that fail at different points. Each expected message contains its
// own address, so a count of one is not disturbed by the other runs.
TEST_F(Harvest, EachFailedStepSaysOnStderrWhichAddressAndWhy) {
    daypaper::test::LogRecorder log;
    server.enqueue({htmlReply(kHomePage)});
    server.enqueue({htmlReply(kSnippetPage)});
    server.enqueue({kNotFound});
    EXPECT_FALSE(run());
    EXPECT_EQ(log.matching("look-up failed: " + base() +
                           "/HPImageArchive.aspx?format=js&idx=0&n=1: HTTP/1.1 404 Not Found")
                  .size(),
              1)
        << log.lines().join(u'\n').toStdString();

    server.enqueue({htmlReply(kHomePage)});
    server.enqueue({htmlReply(kSnippetPage)});
    server.enqueue({archive("/p.jpg")});
    host.failing = {"lookup"};
    EXPECT_FALSE(run());
    // The wording differs from a failed archive request: "catalog look-up failed" names the
    // picture's address, not the archive's.
    EXPECT_EQ(
        log.matching("daypaper.harvest warning: catalog look-up failed: " + base() + "/p.jpg: failing lookup")
            .size(),
        1);

    HttpClient nowhere;
    // A base address on port 1 of the local machine, where a connection is expected to be refused.
    // The home page fails too, but that does not end the run; the exception comes from the archive
    // request, and the log names that address.
    EXPECT_THROW(runHarvest(nowhere, strings, host, QStringLiteral("http://127.0.0.1:1")), std::exception);
    EXPECT_EQ(log.matching("look-up failed: http://127.0.0.1:1/HPImageArchive.aspx").size(), 1)
        << "the transport's reason";
}

TEST_F(Harvest, ANewOrAKnownPictureIsLoggedAtInfoLevelWithItsOwnDay) {
    daypaper::test::LogRecorder log;
    server.enqueue({htmlReply(kHomePage)});
    server.enqueue({htmlReply(kSnippetPage)});
    server.enqueue({archive("/p.jpg")});
    ASSERT_TRUE(run());
    // The complete log is compared, so a successful run may write these two lines and nothing
    // else. Without a startdate the picture's day is the local one, and the log says so first.
    EXPECT_EQ(
        log.lines(),
        (QStringList{"daypaper.harvest info: the archive gives no startdate for the day's picture: it is "
                     "dated by the local date it is catalogued on",
                     "daypaper.harvest info: new picture of " +
                         daypaper::test::testToday().toString(Qt::ISODate) + ": " + base() + "/p.jpg"}));

    server.enqueue({htmlReply(kHomePage)});
    server.enqueue({htmlReply(kSnippetPage)});
    server.enqueue({jsonReply("{\"images\":[{\"startdate\":\"20241030\",\"url\":\"/p.jpg\"}]}")});
    store("p.jpg");
    host.lookupRows = 1;
    ASSERT_TRUE(run());
    // The first two lines belong to the run before. The startdate "20241030" is now given, so the
    // day is 2024-10-30 and the notice about a missing date does not appear.
    EXPECT_EQ(
        log.lines().mid(2),
        QStringList{"daypaper.harvest info: picture of 2024-10-30 already catalogued: " + base() + "/p.jpg"});
}

namespace {

// The picture size a test chooses; the archive's own again afterwards.
class PictureSizeGuard {
public:
    explicit PictureSizeGuard(const QString& size) { daypaper::harvest::setPictureSize(size); }
    // The size is a setting outside any object, so it would carry over into later tests. It goes
    // back to empty, not to the value before, which means that guards must not be nested; copying
    // is ruled out so that the reset happens once.
    ~PictureSizeGuard() { daypaper::harvest::setPictureSize({}); }
    PictureSizeGuard(const PictureSizeGuard&) = delete;
    PictureSizeGuard& operator=(const PictureSizeGuard&) = delete;
};

QByteArray archiveWithBase(const QByteArray& url, const QByteArray& urlBase) {
    return jsonReply("{\"images\":[{\"url\":\"" + url + "\",\"urlbase\":\"" + urlBase + "\"}]}");
}

}  // namespace

// The address for a chosen size is the urlbase, an underscore, the size and ".jpg":
// "/th?id=OHR.Lighthouse" with "UHD" gives "/th?id=OHR.Lighthouse_UHD.jpg". Without a urlbase it
// cannot be built, and the archive's own address is used despite the setting.
TEST_F(Harvest, AChosenSizeIsAskedForByTheArchivesUrlbaseAndKnownAtEitherAddress) {
    std::vector<daypaper::harvest::DayEntry> started;
    host.onStartDownload = [&](const daypaper::harvest::DayEntry& entry) { started.push_back(entry); };
    const QString archived = base() + "/th?id=OHR.Lighthouse_1920x1080.jpg";
    const struct {
        const char* size;
        QByteArray urlBase;
        int lookupRows;
        QString downloaded;    // empty: known, nothing downloaded
        QString alsoLookedUp;  // the archive's own address, looked up second
    } cases[] = {
        {"UHD", "/th?id=OHR.Lighthouse", 0, base() + "/th?id=OHR.Lighthouse_UHD.jpg", archived},
        {"2560x1440", "/th?id=OHR.Lighthouse", 0, base() + "/th?id=OHR.Lighthouse_2560x1440.jpg", archived},
        {"UHD", "", 0, archived, {}},
        {"UHD", "/th?id=OHR.Lighthouse", 1, {}, {}},
    };
    // Only the last case needs this file. It is there for the first case too, which still
    // downloads because the catalog has no row.
    store("OHR.Lighthouse_UHD.jpg");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " urlbase=" + c.urlBase.toStdString());
        const PictureSizeGuard size(QString::fromLatin1(c.size));
        RecordingHost fresh;
        fresh.onStartDownload = host.onStartDownload;
        fresh.lookupRows = c.lookupRows;
        server.enqueue({htmlReply(kHomePage)});
        server.enqueue({htmlReply(kSnippetPage)});
        // An empty urlBase leaves the key out of the answer altogether instead of sending it with
        // an empty value.
        server.enqueue({c.urlBase.isEmpty()
                            ? archive("/th?id=OHR.Lighthouse_1920x1080.jpg&rf=x")
                            : archiveWithBase("/th?id=OHR.Lighthouse_1920x1080.jpg&rf=x", c.urlBase)});
        // The list collects the entries of all cases, so a download shows as growth by one and not
        // as a fixed size.
        const std::size_t before = started.size();
        runHarvest(http, strings, fresh, base());
        const QStringList calls = fresh.calls();
        if (c.downloaded.isEmpty()) {
            EXPECT_EQ(started.size(), before);
            EXPECT_TRUE(calls.contains("lbl1=已存在" + base() + "/th?id=OHR.Lighthouse_UHD.jpg"))
                << calls.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(started.size(), before + 1);
        EXPECT_EQ(started.back().imageUrl, c.downloaded);
        // It is empty when the download already goes to the archive's address, as there is then
        // nothing else to fall back on.
        EXPECT_EQ(started.back().archiveUrl, c.alsoLookedUp) << "the address to fall back on";
        EXPECT_TRUE(calls.contains("lookup " + c.downloaded));
        // The archive's address is looked up either as the second address or, without a urlbase,
        // as the only one.
        EXPECT_EQ(calls.contains("lookup " + archived),
                  !c.alsoLookedUp.isEmpty() || c.downloaded == archived);
        EXPECT_EQ(strings.get(RunStrings::ImageUrl), archived) << "the run-wide address stays the archive's";
    }
}

TEST_F(Harvest, APictureCataloguedAtTheArchivesAddressWhoseFileIsGoneIsFetchedThereAgain) {
    // The row names the archive's own picture: fetched at a chosen size it would be
    // catalogued a second time, under another name.
    const QString archived = base() + "/th?id=OHR.Lighthouse_1920x1080.jpg";
    const PictureSizeGuard size("UHD");
    // Only the archive's address has a row. The look-up at the UHD address finds nothing, the
    // second one finds the row, and with no file stored the picture has to be fetched again.
    host.rowsOf = [&](const QString& url) { return url == archived ? 1 : 0; };
    std::vector<daypaper::harvest::DayEntry> started;
    host.onStartDownload = [&](const daypaper::harvest::DayEntry& entry) { started.push_back(entry); };
    server.enqueue({htmlReply(kHomePage)});
    server.enqueue({htmlReply(kSnippetPage)});
    server.enqueue({archiveWithBase("/th?id=OHR.Lighthouse_1920x1080.jpg&rf=x", "/th?id=OHR.Lighthouse")});
    EXPECT_EQ(runHarvest(http, strings, host, base()), DayPicture::New);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].imageUrl, archived);
    // Nothing remains to fall back on, since the download already uses the archive's address.
    EXPECT_TRUE(started[0].archiveUrl.isEmpty());
}

TEST_F(Harvest, APictureCataloguedUnderTheOtherSchemeIsTheSamePicture) {
    // Rows stored before the service was asked over https hold http addresses, and the
    // other way round.
    const QString url = base() + "/th?id=OHR.Lighthouse_1920x1080.jpg";
    // Dropping the first four characters takes off "http" and leaves "://" and the rest, so the
    // twin differs from the address in its scheme alone.
    const QString twin = "https" + url.mid(4);
    // The order of the two passes does not matter: one creates the file and the other removes it,
    // whatever was there before.
    for (const bool fileStored : {true, false}) {
        SCOPED_TRACE(fileStored ? "its file is stored" : "its file is gone");
        if (fileStored)
            store("OHR.Lighthouse_1920x1080.jpg");
        else
            QFile::remove(daypaper::harvest::imageFolder() + "OHR.Lighthouse_1920x1080.jpg");
        RecordingHost fresh;
        // The address as it was asked for has no row, so the picture can be recognised only by
        // trying the other scheme.
        fresh.rowsOf = [&](const QString& address) { return address == twin ? 1 : 0; };
        std::vector<daypaper::harvest::DayEntry> started;
        fresh.onStartDownload = [&](const daypaper::harvest::DayEntry& entry) { started.push_back(entry); };
        server.enqueue({htmlReply(kHomePage)});
        server.enqueue({htmlReply(kSnippetPage)});
        server.enqueue({archive("/th?id=OHR.Lighthouse_1920x1080.jpg&rf=x")});
        EXPECT_EQ(runHarvest(http, strings, fresh, base()), fileStored ? DayPicture::Known : DayPicture::New);
        EXPECT_EQ(started.size(), fileStored ? 0u : 1u) << "fetched only when its file is gone";
        if (fileStored) {
            // The label shows the address the row holds, not the one the archive gave.
            EXPECT_TRUE(fresh.calls().contains("lbl1=已存在" + twin))
                << fresh.calls().join(u'\n').toStdString();
        }
    }
}

TEST(PictureSizeSetting, ScreenMeansUhdOnlyOnAScreenWiderThan1920Pixels) {
    using daypaper::harvest::chosenPictureSize;
    // A fixed setting ignores the width: "UHD" holds even at 0, and "archive" stays empty at 3840.
    // For "screen" the limit itself does not count: 1920 gives the archive's size, while 2560
    // gives "UHD" and not "2560x1440". A width of 0 falls on the small side.
    const struct {
        const char* setting;
        int widest;
        const char* size;
    } cases[] = {{"archive", 3840, ""},   {"UHD", 0, "UHD"},       {"2560x1440", 0, "2560x1440"},
                 {"screen", 3840, "UHD"}, {"screen", 2560, "UHD"}, {"screen", 1920, ""},
                 {"screen", 0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(chosenPictureSize(QString::fromLatin1(c.setting), c.widest), QString::fromLatin1(c.size))
            << c.setting << " " << c.widest;
    }
}
