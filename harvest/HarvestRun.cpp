#include "harvest/HarvestRun.h"

#include "catalog/CatalogInUse.h"
#include "catalog/PictureAddress.h"
#include "harvest/CatchUp.h"
#include "harvest/DayNotifications.h"
#include "harvest/DelimitedSplit.h"
#include "harvest/EditionPages.h"
#include "harvest/FileNaming.h"
#include "harvest/HarvestHost.h"
#include "harvest/HarvestPages.h"
#include "harvest/HttpClient.h"
#include "harvest/ImageFolder.h"
#include "harvest/Log.h"
#include "harvest/PictureSize.h"
#include "harvest/RunStrings.h"
#include "harvest/UnshownPicture.h"
#include "platform/Error.h"
#include "platform/LogText.h"
#include "platform/Today.h"

#include <QDate>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace daypaper::harvest {

namespace {

using Label = HarvestHost::Label;

constexpr int kExitDelayMs = 10000;

constexpr const char* kLookUpFailed = QT_TRANSLATE_NOOP("daypaper", "无法查找今日图片");

// Runs one step of the look-up; a failure says what failed, at which address and why,
// in the log and to the user, before it ends the run.
template <class Step>
auto logged(const char* what, const QString& url, Step step) {
    try {
        return step();
    } catch (...) {
        reportCurrentFailure(lcHarvest(), what, kLookUpFailed, url);
        throw;
    }
}

QString fetchPage(HttpClient& http, const QString& url) {
    return logged("look-up failed:", url, [&] { return http.get(url); });
}

// Points entry at the picture size chosen, when the archive gives its address without
// a size (urlBase); the archive's own address is kept to fall back on.
void setSize(DayEntry& entry, const std::optional<QString>& urlBase, const QString& serviceBaseAddress) {
    const QString size = pictureSize();
    if (size.isEmpty()) {
        return;
    }
    if (!urlBase) {
        qCWarning(lcHarvest).noquote()
            << "picture size" << platform::logText(size) << "not offered: the archive gives no urlbase; using"
            << platform::logText(entry.imageUrl);
        return;
    }
    entry.archiveUrl = entry.imageUrl;
    entry.imageUrl = serviceBaseAddress + sizedPictureAddress(*urlBase, size);
}

// The archive answers at most this many days a request, from idx 0 to kArchiveLastStart.
constexpr int kArchiveDaysPerRequest = 8;
constexpr int kArchiveLastStart = 7;

QString archiveAddress(const QString& serviceBaseAddress, int start, int count, const QString& market) {
    QString url = serviceBaseAddress + QStringLiteral("/HPImageArchive.aspx?format=js&idx=") +
                  QString::number(start) + QStringLiteral("&n=") + QString::number(count);
    if (!market.isEmpty()) {
        url += QStringLiteral("&mkt=") + market;
    }
    return url;
}

// The earlier days of today's archive page and, for more days than it holds, of a
// second page from the archive's last start. A second page that cannot be read costs
// only its days, and unread says so: the run fails, and its retry fills them in.
QList<ArchiveDay> archiveEarlierDays(HttpClient& http, const QString& page, const QString& serviceBaseAddress,
                                     const QString& market, int days, bool& unread) {
    QList<ArchiveDay> earlier = parseEarlierArchiveDays(page);
    if (days < kArchiveDaysPerRequest) {
        return earlier;
    }
    const QString secondUrl =
        archiveAddress(serviceBaseAddress, kArchiveLastStart, days - kArchiveLastStart + 1, market);
    try {
        earlier += parseEarlierArchiveDays(http.get(secondUrl), kArchiveLastStart);
    } catch (const ProgramEnding&) {
        throw;
    } catch (...) {
        unread = true;
        qCWarning(lcHarvest).noquote()
            << "earlier days not read:" << platform::logText(secondUrl) + u':'
            << platform::logText(currentErrorReason()) + u';' << "a later run fills them in";
    }
    return earlier;
}

// The text a page gave, else the archive's, made the run-wide one; else the run-wide one.
QString textOf(RunStrings& strings, RunStrings::Name name, const std::optional<QString>& fromPage,
               const std::optional<QString>& fromArchive) {
    if (const auto& text = fromPage ? fromPage : fromArchive) {
        strings.set(name, *text);
        return *text;
    }
    return strings.get(name);
}

}  // namespace

DayPicture runHarvest(HttpClient& http, RunStrings& strings, HarvestHost& host,
                      const QString& serviceBaseAddress) {
    // The user's own day, which the window shows; the pictures are dated by their own.
    const QDate runDay = platform::today();
    host.setLabel(Label::Status, {});
    host.setLabel(Label::File, {});
    host.setLabel(Label::Date,
                  {QT_TRANSLATE_NOOP("daypaper", "今天："), runDay.toString(QStringLiteral("yyyy-MM-dd"))});

    // What this run found; a text neither the pages nor the archive gave is the run-wide
    // one as it stands.
    DayEntry entry;
    const QString chosenMarket = market();
    // With a market, the archive gives the texts: the edition's own pages are not read.
    const EditionTexts pages =
        chosenMarket.isEmpty() ? readEditionPages(http, serviceBaseAddress) : EditionTexts{};

    const int earlierDays = catchUpDays();
    const QString archiveUrl = archiveAddress(
        serviceBaseAddress, 0, 1 + std::min(earlierDays, kArchiveDaysPerRequest - 1), chosenMarket);
    const QString page = fetchPage(http, archiveUrl);
    // The address as this run builds it; the run-wide string may meanwhile hold another
    // run's.
    const ArchiveEntry archive =
        logged("look-up failed:", archiveUrl, [&] { return parseArchivePage(page); });
    if (chosenMarket.isEmpty()) {
        entry.caption = textOf(strings, RunStrings::ImageCaption, pages.caption, archive.copyright);
        entry.explain = textOf(strings, RunStrings::ImageExplain, pages.explain, archive.title);
    } else {
        std::tie(entry.caption, entry.explain) =
            logged("look-up failed:", archiveUrl, [&] { return archiveTexts(archive); });
        strings.set(RunStrings::ImageCaption, entry.caption);
        strings.set(RunStrings::ImageExplain, entry.explain);
    }
    // A picture's row is dated by its own day in its market, whenever and wherever it is
    // fetched: one picture a day, no day left out between two stored ones.
    entry.day = archive.day;
    if (!entry.day.isValid()) {
        qCInfo(lcHarvest).noquote() << "the archive gives no startdate for the day's picture: it is dated"
                                    << "by the local date it is catalogued on";
    }
    const QString pictureDay = (entry.day.isValid() ? entry.day : runDay).toString(Qt::ISODate);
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
    setSize(entry, archive.urlBase, serviceBaseAddress);
    imageUrl = entry.imageUrl;
    if (earlierDays > 0) {
        QSet<int> taken;
        for (const ArchiveDay& day : archiveEarlierDays(http, page, serviceBaseAddress, chosenMarket,
                                                        earlierDays, entry.earlierDaysUnread)) {
            // A day both answers hold is filled in once.
            if (day.index > earlierDays || taken.contains(day.index)) {
                continue;
            }
            taken.insert(day.index);
            DayEntry earlier;
            const QStringList parts = delimitedSplit(day.url, u'&');
            earlier.imageUrl = serviceBaseAddress + (parts.isEmpty() ? day.url : parts.first());
            earlier.caption = day.copyright;
            earlier.explain = day.title;
            earlier.day = day.day;
            setSize(earlier, day.urlBase, serviceBaseAddress);
            entry.earlierDays.push_back(earlier);
        }
    }

    // Known at the chosen size, or at the archive's own when that size was not offered
    // before; and stored: a catalogued picture whose file was removed is stored again
    // (its row is not added twice).
    // The address url's picture is catalogued under: url as the image look-up finds it,
    // else the other scheme's (rows stored before the service was asked over https);
    // empty for neither.
    bool catalogHeld = false;
    const auto catalogued = [&](const QString& url) {
        if (url.isEmpty() || catalogHeld) {
            return QString();
        }
        try {
            if (host.imageLookup(url) > 0) {
                return url;
            }
            return host.isCatalogued(url) ? catalog::otherSchemeAddress(url) : QString();
        } catch (const catalog::CatalogInUse&) {
            if (!host.fetchesWhenCatalogHeld()) {
                reportCurrentFailure(lcHarvest(), "catalog look-up failed:", kLookUpFailed, url);
                throw;
            }
            // The download says the catalog is in use when it cannot catalogue the picture.
            qCInfo(lcHarvest).noquote()
                << "the catalog is in use by another daypaper, fetching without a look-up:"
                << platform::logText(url);
            catalogHeld = true;
            return QString();
        } catch (...) {
            reportCurrentFailure(lcHarvest(), "catalog look-up failed:", kLookUpFailed, url);
            throw;
        }
    };
    QString known = catalogued(imageUrl);
    if (known.isEmpty()) {
        known = catalogued(entry.archiveUrl);
    }
    const QString storedFile =
        known.isEmpty() ? QString() : storedDownloadFile(imageFolder(), lastSegment(known));
    const bool stored = !known.isEmpty() && QFileInfo(storedFile).isFile();
    if (!known.isEmpty() && !stored) {
        qCInfo(lcHarvest).noquote() << "picture catalogued but not stored, fetching it again:"
                                    << platform::logText(storedFile);
        // Fetched as its row names it: at another size it would be stored under another
        // name and catalogued twice.
        if (!entry.archiveUrl.isEmpty() &&
            (known == entry.archiveUrl || known == catalog::otherSchemeAddress(entry.archiveUrl))) {
            entry.imageUrl = std::exchange(entry.archiveUrl, {});
            imageUrl = entry.imageUrl;
        }
    }
    if (!stored) {
        qCInfo(lcHarvest).noquote() << "new picture of" << pictureDay + u':' << platform::logText(imageUrl);
        DayPicture found = DayPicture::New;
        try {
            if (!catalogHeld) {
                host.recentList();
            }
            host.startDownload(entry);
        } catch (...) {
            // Neither the reopen nor the worker's start keeps the program from ending.
            reportCurrentFailure(lcHarvest(), "download not started:", kDownloadFailed, imageUrl);
            found = DayPicture::NotDownloaded;
        }
        host.wait(kExitDelayMs);
        host.armExitTimer();
        return found;
    }
    qCInfo(lcHarvest).noquote() << "picture of" << pictureDay
                                << "already catalogued:" << platform::logText(known);
    host.setLabel(Label::Status, {QT_TRANSLATE_NOOP("daypaper", "已存在"), known});
    host.setLabel(Label::File, {QT_TRANSLATE_NOOP("daypaper", "停止下载")});
    host.recentList();
    const bool shown = showUnshownDayPicture(storedFile, entry.caption);
    // Turned on later, catch-up fills the gaps all the same.
    if (earlierDaysMissing(http, host, entry)) {
        return DayPicture::KnownButEarlierDayMissing;
    }
    return shown ? DayPicture::Known : DayPicture::KnownButNotShown;
}

}  // namespace daypaper::harvest
