#include "app/BackgroundRun.h"

#include "app/Translation.h"
#include "catalog/CatalogModule.h"
#include "catalog/Log.h"
#include "harvest/Download.h"
#include "harvest/HarvestHost.h"
#include "harvest/HarvestRun.h"
#include "harvest/HttpClient.h"
#include "harvest/Log.h"
#include "harvest/RunCatalogEntry.h"
#include "harvest/RunStrings.h"
#include "harvest/TransferLimits.h"
#include "platform/DataPlaces.h"
#include "platform/Error.h"
#include "platform/ExitGuard.h"
#include "platform/LogText.h"
#include "platform/RunDeadline.h"
#include "threads/HandOff.h"
#include "threads/Worker.h"

#include <QCoreApplication>

#include <memory>

namespace daypaper::app {

namespace {

using threads::handOff;

// Ends the event loop with the run's exit code; the first outcome counts.
void finish(int exitCode) {
    try {
        handOff([exitCode] { QCoreApplication::exit(exitCode); });
    } catch (const ProgramEnding&) {
        qCDebug(harvest::lcHarvest) << "outcome" << exitCode << "not used: the run has ended already";
    }
}

// The harvest's host without a window: catalog calls are handed off to the main
// thread as the window's are; labels and the description memo have nobody to show
// them, and the exit follows the download instead of a timer.
class BackgroundHost : public harvest::HarvestHost, public std::enable_shared_from_this<BackgroundHost> {
public:
    BackgroundHost(catalog::CatalogModule& catalog, std::shared_ptr<harvest::RunStrings> strings,
                   std::shared_ptr<harvest::HttpClient> http)
        : catalog_(catalog), strings_(std::move(strings)), http_(std::move(http)) {}

    void setLabel(Label, const harvest::ShownText&) override {}
    int imageLookup(const QString& url) override {
        return handOff([this, url] { return catalog_.imageLookup(url); });
    }
    void recentList() override {
        handOff([this] { catalog_.recentList(); });
    }
    void startDownload(const harvest::DayEntry& entry) override {
        threads::startWorker([self = shared_from_this(), entry] {
            // Success only when the desktop shows the picture; whatever happens, the run
            // ends with its outcome rather than waiting for the unit's time-out.
            int exitCode = 1;
            try {
                exitCode =
                    harvest::downloadPicture(*self->http_, *self, entry) == harvest::DownloadOutcome::Done
                        ? 0
                        : 1;
            } catch (...) {
                qCWarning(harvest::lcDownload).noquote()
                    << "download ended early:" << platform::logText(currentErrorReason());
            }
            finish(exitCode);
        });
    }
    void armExitTimer() override {}
    void showMessage(const harvest::ShownText& text) override {
        qCWarning(harvest::lcDownload).noquote() << platform::logText(text.original());
    }
    void showExplainText(const QString&) override {}
    void saveCatalogEntry(const harvest::DayEntry& entry) override {
        handOff([this, &entry] { harvest::saveRunCatalogEntry(catalog_, strings_, entry); });
    }
    QList<catalog::CataloguedPicture> cataloguedPictures() override {
        return handOff([this] { return catalog_.cataloguedPictures(); });
    }
    bool isCatalogued(const QString& url) override {
        return handOff([this, url] { return catalog_.isCatalogued(url); });
    }
    bool addEarlierDay(const harvest::DayEntry& day) override {
        return handOff(
            [this, &day] { return catalog_.addEarlierDay(day.imageUrl, day.caption, day.explain, day.day); });
    }
    // The window's run waits before arming its exit; here the download's end is the exit.
    void wait(int) override {}
    // The day's picture matters more than its row, which a later run adds.
    bool fetchesWhenCatalogHeld() const override { return true; }

private:
    catalog::CatalogModule& catalog_;
    std::shared_ptr<harvest::RunStrings> strings_;
    std::shared_ptr<harvest::HttpClient> http_;
};

}  // namespace

int runInBackground(int argc, char** argv, const QString& serviceBaseAddress) {
    QCoreApplication application(argc, argv);
    // For the notifications; the log keeps the program's own texts.
    installTranslation(application);
    auto handOffs = std::make_shared<threads::HandOffQueue>();
    threads::HandOffQueue::install(handOffs);

    auto catalog = std::make_unique<catalog::CatalogModule>(platform::catalogFile());
    if (!catalog->connection.fileExists()) {
        qCWarning(catalog::lcCatalog).noquote()
            << "no catalog:" << platform::logText(catalog->connection.path()) + u';'
            << "an install keeps one in" << platform::logText(platform::installedCatalogFolder());
        return 1;
    }
    // Workers may still run when the process ends: what they reach outlives this frame.
    auto strings = std::make_shared<harvest::RunStrings>();
    auto http = std::make_shared<harvest::HttpClient>();
    platform::setRunDeadline(std::chrono::steady_clock::now() + harvest::kRunTimeLimit);
    auto host = std::make_shared<BackgroundHost>(*catalog, strings, http);
    try {
        threads::startWorker([host, strings, http, serviceBaseAddress] {
            try {
                switch (harvest::runHarvest(*http, *strings, *host, serviceBaseAddress)) {
                case harvest::DayPicture::Known:
                    finish(0);
                    break;
                case harvest::DayPicture::KnownButEarlierDayMissing:
                case harvest::DayPicture::KnownButNotShown:
                case harvest::DayPicture::NotDownloaded:
                    finish(1);
                    break;
                case harvest::DayPicture::New:
                    break;  // the download's end is the outcome
                }
            } catch (...) {
                finish(1);
            }
        });
    } catch (...) {
        qCWarning(harvest::lcHarvest).noquote()
            << "harvest not started:" << platform::logText(currentErrorReason());
        return 1;
    }
    const int exitCode = application.exec();

    handOffs->close();
    catalog.reset();
    // A picture being written is finished first; no new write begins.
    platform::holdExit();
    return exitCode;
}

}  // namespace daypaper::app
