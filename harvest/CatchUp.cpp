#include "harvest/CatchUp.h"

#include "harvest/Download.h"
#include "harvest/HarvestHost.h"
#include "harvest/Log.h"
#include "harvest/OldPictures.h"
#include "platform/Error.h"
#include "platform/LogText.h"
#include "platform/Notifications.h"

#include <QCoreApplication>

#include <atomic>
#include <mutex>

namespace daypaper::harvest {

namespace {

std::atomic<int> daysToCatchUp{0};
std::mutex marketLock;
QString& chosenMarket() {
    static QString market;
    return market;
}

bool catalogued(HarvestHost& host, const DayEntry& day) {
    return host.isCatalogued(day.imageUrl) ||
           (!day.archiveUrl.isEmpty() && host.isCatalogued(day.archiveUrl));
}

// Whether the day's row is there after a step that failed; a look-up that fails too
// says no.
bool landed(HarvestHost& host, const DayEntry& day) {
    try {
        return catalogued(host, day);
    } catch (const ProgramEnding&) {
        throw;
    } catch (...) {
        qCWarning(lcHarvest).noquote()
            << "look-up after a failed step failed:" << platform::logText(currentErrorReason());
        return false;
    }
}

}  // namespace

void setCatchUpDays(int days) { daysToCatchUp = days; }
int catchUpDays() { return daysToCatchUp; }

void setMarket(const QString& market) {
    const std::lock_guard lock(marketLock);
    chosenMarket() = market;
}

QString market() {
    const std::lock_guard lock(marketLock);
    return chosenMarket();
}

CatchUpOutcome catchUp(HttpClient& http, HarvestHost& host, std::vector<DayEntry> days,
                       std::chrono::steady_clock::time_point runStart) {
    CatchUpOutcome outcome;
    for (DayEntry& day : days) {
        const QString date = day.day.toString(Qt::ISODate);
        if (std::chrono::steady_clock::now() - runStart > kCatchUpTimeLimit) {
            qCInfo(lcHarvest).noquote() << "catch-up stops: the run has taken five minutes; the days from"
                                        << date << "back come with the next run";
            break;
        }
        if (olderThanKept(day.day)) {
            qCInfo(lcHarvest).noquote() << "earlier day" << date << "not fetched: keep-days would remove it";
            continue;
        }
        try {
            if (catalogued(host, day)) {
                continue;
            }
            QString fileName;
            const QString path = storeDayPicture(http, day, fileName);
            // Another catch-up (the window's and the timer's, or a second run) may
            // have added it meanwhile: it is counted by the one that did.
            if (!host.addEarlierDay(day)) {
                qCInfo(lcHarvest).noquote() << "earlier day" << date << "added by another run meanwhile";
                continue;
            }
            ++outcome.added;
            qCInfo(lcHarvest).noquote() << "earlier day" << date << "added:" << platform::logText(path);
        } catch (const ProgramEnding&) {
            throw;
        } catch (...) {
            const QString reason = currentErrorReason();
            // An I/O error late in the commit reports a failure for a row that is stored.
            if (landed(host, day)) {
                ++outcome.added;
                qCWarning(lcHarvest).noquote()
                    << "earlier day" << date
                    << "added although its insert reported:" << platform::logText(reason);
                continue;
            }
            ++outcome.failed;
            qCWarning(lcHarvest).noquote()
                << "earlier day" << date << "not added:" << platform::logText(day.imageUrl) + u':'
                << platform::logText(reason);
        }
    }
    if (outcome.added > 0) {
        // The days are stored and catalogued: a list that cannot be shown again changes
        // neither that nor the run's outcome, which its caller must still report.
        try {
            host.recentList();
        } catch (const ProgramEnding&) {
            qCInfo(lcHarvest).noquote() << "recent list not reopened: the program is ending";
        } catch (...) {
            qCWarning(lcHarvest).noquote()
                << "recent list not reopened:" << platform::logText(currentErrorReason());
        }
        platform::showNotification({.summary = QCoreApplication::translate(
                                        "daypaper", "已添加 %n 张较早的图片", nullptr, outcome.added),
                                    .body = {},
                                    .picturePath = {}});
    }
    return outcome;
}

bool earlierDaysMissing(HttpClient& http, HarvestHost& host, const DayEntry& entry) {
    const CatchUpOutcome outcome =
        entry.earlierDays.empty() ? CatchUpOutcome{} : catchUp(http, host, entry.earlierDays, entry.runStart);
    return outcome.failed > 0 || entry.earlierDaysUnread;
}

}  // namespace daypaper::harvest
