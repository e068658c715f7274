#include "harvest/HarvestRun.h"

#include "harvest/DelimitedSplit.h"
#include "harvest/HarvestHost.h"
#include "harvest/HarvestPages.h"
#include "harvest/HttpClient.h"
#include "harvest/RunStrings.h"

#include <QDate>

namespace daypaper::harvest {

namespace {

using Label = HarvestHost::Label;

constexpr int kExitDelayMs = 10000;

}  // namespace

void runHarvest(HttpClient& http, RunStrings& strings, HarvestHost& host, const QString& serviceBaseAddress) {
    host.setLabel(Label::Status, {});
    host.setLabel(Label::File, {});
    host.setLabel(Label::Date,
                  QStringLiteral("今天：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    QString page = http.get(serviceBaseAddress + u'/');
    const HomePage home = parseHomePage(page);
    if (home.caption) {
        strings.set(RunStrings::ImageCaption, *home.caption);
    }

    page = http.get(serviceBaseAddress + QStringLiteral("/cnhp/life?IID=SERP.") + home.dateId +
                    QStringLiteral("&IG=") + home.igValue);
    if (const auto explain = parseSnippetPage(page)) {
        strings.set(RunStrings::ImageExplain, *explain);
    }

    page = http.get(serviceBaseAddress + QStringLiteral("/HPImageArchive.aspx?format=js&idx=0&n=1"));
    strings.set(RunStrings::ImageUrl, parseArchivePage(page));
    const QStringList items = delimitedSplit(strings.get(RunStrings::ImageUrl), u'&');
    if (!items.isEmpty()) {
        strings.set(RunStrings::ImageUrl, items.first());
    }
    strings.set(RunStrings::ImageUrl, serviceBaseAddress + strings.get(RunStrings::ImageUrl));

    if (host.imageLookup(strings.get(RunStrings::ImageUrl)) == 0) {
        try {
            host.recentList();
            host.startDownload();
        } catch (...) {
            // Neither the reopen nor the worker's start keeps the program from ending.
        }
        host.wait(kExitDelayMs);
        host.armExitTimer();
    } else {
        host.setLabel(Label::Status, QStringLiteral("已存在") + strings.get(RunStrings::ImageUrl));
        host.setLabel(Label::File, QStringLiteral("停止下载"));
        host.recentList();
    }
}

}  // namespace daypaper::harvest
