#include "harvest/HarvestRun.h"

#include "harvest/DayNotifications.h"
#include "harvest/DelimitedSplit.h"
#include "harvest/FileNaming.h"
#include "harvest/HarvestHost.h"
#include "harvest/HarvestPages.h"
#include "harvest/HttpClient.h"
#include "harvest/ImageFolder.h"
#include "harvest/Log.h"
#include "harvest/PictureSize.h"
#include "harvest/RunStrings.h"
#include "platform/Error.h"
#include "platform/LogText.h"

#include <QDate>
#include <QFileInfo>

namespace daypaper::harvest {

namespace {

using Label = HarvestHost::Label;

constexpr int kExitDelayMs = 10000;

// Runs one step of the look-up; a failure says what failed, at which address and why,
// in the log and to the user, before it ends the run.
template <class Step>
auto logged(const char* what, const QString& url, Step step) {
    try {
        return step();
    } catch (...) {
        reportCurrentFailure(lcHarvest(), what, QT_TRANSLATE_NOOP("daypaper", "无法查找今日图片"), url);
        throw;
    }
}

QString fetchPage(HttpClient& http, const QString& url) {
    return logged("look-up failed:", url, [&] { return http.get(url); });
}

}  // namespace

DayPicture runHarvest(HttpClient& http, RunStrings& strings, HarvestHost& host,
                      const QString& serviceBaseAddress) {
    host.setLabel(Label::Status, {});
    host.setLabel(Label::File, {});
    host.setLabel(Label::Date, {QT_TRANSLATE_NOOP("daypaper", "今天："),
                                QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});

    QString page = fetchPage(http, serviceBaseAddress + u'/');
    const HomePage home = parseHomePage(page);
    // What this run found; a value it did not find is the run-wide one as it stands.
    DayEntry entry;
    if (home.caption) {
        strings.set(RunStrings::ImageCaption, *home.caption);
        entry.caption = *home.caption;
    } else {
        entry.caption = strings.get(RunStrings::ImageCaption);
    }

    page = fetchPage(http, serviceBaseAddress + QStringLiteral("/cnhp/life?IID=SERP.") + home.dateId +
                               QStringLiteral("&IG=") + home.igValue);
    if (const auto explain = parseSnippetPage(page)) {
        strings.set(RunStrings::ImageExplain, *explain);
        entry.explain = *explain;
    } else {
        entry.explain = strings.get(RunStrings::ImageExplain);
    }

    const QString archiveUrl =
        serviceBaseAddress + QStringLiteral("/HPImageArchive.aspx?format=js&idx=0&n=1");
    page = fetchPage(http, archiveUrl);
    // The address as this run builds it; the run-wide string may meanwhile hold another
    // run's.
    const ArchiveEntry archive =
        logged("look-up failed:", archiveUrl, [&] { return parseArchivePage(page); });
    QString imageUrl = archive.url;
    strings.set(RunStrings::ImageUrl, imageUrl);
    const QStringList items = delimitedSplit(imageUrl, u'&');
    if (!items.isEmpty()) {
        imageUrl = items.first();
        strings.set(RunStrings::ImageUrl, imageUrl);
    }
    imageUrl = serviceBaseAddress + imageUrl;
    strings.set(RunStrings::ImageUrl, imageUrl);
    entry.imageUrl = imageUrl;
    if (const QString size = pictureSize(); !size.isEmpty()) {
        if (archive.urlBase) {
            entry.archiveUrl = imageUrl;
            imageUrl = serviceBaseAddress + sizedPictureAddress(*archive.urlBase, size);
            entry.imageUrl = imageUrl;
        } else {
            qCWarning(lcHarvest).noquote()
                << "picture size" << platform::logText(size)
                << "not offered: the archive gives no urlbase; using" << platform::logText(imageUrl);
        }
    }

    // Known at the chosen size, or at the archive's own when that size was not offered
    // before; and stored: a catalogued picture whose file was removed is stored again
    // (its row is not added twice).
    const auto catalogued = [&](const QString& url) {
        return !url.isEmpty() &&
               logged("catalog look-up failed:", url, [&] { return host.imageLookup(url); }) > 0;
    };
    const QString known = catalogued(imageUrl)           ? imageUrl
                          : catalogued(entry.archiveUrl) ? entry.archiveUrl
                                                         : QString();
    const QString storedFile = known.isEmpty() ? QString() : imageFolder() + downloadName(lastSegment(known));
    const bool stored = !known.isEmpty() && QFileInfo(storedFile).isFile();
    if (!known.isEmpty() && !stored) {
        qCInfo(lcHarvest).noquote() << "picture catalogued but not stored, fetching it again:"
                                    << platform::logText(storedFile);
    }
    if (!stored) {
        qCInfo(lcHarvest).noquote() << "new picture:" << platform::logText(imageUrl);
        DayPicture found = DayPicture::New;
        try {
            host.recentList();
            host.startDownload(entry);
        } catch (...) {
            // Neither the reopen nor the worker's start keeps the program from ending.
            reportFailure(lcHarvest(), "download not started:", kDownloadFailed, imageUrl,
                          currentErrorReason());
            found = DayPicture::NotDownloaded;
        }
        host.wait(kExitDelayMs);
        host.armExitTimer();
        return found;
    }
    qCInfo(lcHarvest).noquote() << "picture already catalogued:" << platform::logText(known);
    host.setLabel(Label::Status, {QT_TRANSLATE_NOOP("daypaper", "已存在"), known});
    host.setLabel(Label::File, {QT_TRANSLATE_NOOP("daypaper", "停止下载")});
    host.recentList();
    return DayPicture::Known;
}

}  // namespace daypaper::harvest
