#include "harvest/HarvestRun.h"

#include "harvest/DelimitedSplit.h"
#include "harvest/HarvestHost.h"
#include "harvest/HttpClient.h"
#include "harvest/RunStrings.h"
#include "platform/Error.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace daypaper::harvest {

namespace {

using Label = HarvestHost::Label;

constexpr int kExitDelayMs = 10000;
// The caption pattern's fixed text up to and including the quote after title=.
constexpr int kCaptionPrefix = 25;

// Case-sensitive, the leftmost match; [^\"]* spans line breaks.
QRegularExpressionMatch search(const QString& pattern, const QString& text) {
    return QRegularExpression(pattern).match(text);
}

QString archiveUrl(const QString& pageText) {
    const QJsonDocument document = QJsonDocument::fromJson(pageText.toUtf8());
    const QJsonValue images = document.object().value(QLatin1String("images"));
    if (!document.isObject() || !images.isArray() || images.toArray().isEmpty()) {
        throw Error(QStringLiteral("The picture archive holds no images"));
    }
    const QJsonValue first = images.toArray().at(0);
    const QJsonValue url = first.toObject().value(QLatin1String("url"));
    if (!first.isObject() || url.isUndefined()) {
        throw Error(QStringLiteral("The picture archive holds no images[0].url"));
    }
    return url.toVariant().toString();
}

}  // namespace

void runHarvest(HttpClient& http, RunStrings& strings, HarvestHost& host,
                const QString& serviceBaseAddress) {
    host.setLabel(Label::Status, {});
    host.setLabel(Label::File, {});
    host.setLabel(Label::Date,
                  QStringLiteral("今天：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    QString page = http.Get(serviceBaseAddress + u'/');
    strings.set(RunStrings::PageText, page);
    if (const auto caption = search(QStringLiteral(" class=\"sc_light\" title=\"[^\\\"]*\\)"), page);
        caption.hasMatch()) {
        strings.set(RunStrings::ImageCaption, caption.captured(0));
        strings.set(RunStrings::ImageCaption, strings.get(RunStrings::ImageCaption).mid(kCaptionPrefix));
    }
    QString dateId;
    QString igValue;
    if (const auto date = search(QStringLiteral("data-date=\"([^\\\"]*)\""), page); date.hasMatch()) {
        dateId = date.captured(1);
    }
    if (const auto ig = search(QStringLiteral("IG:\"([^\\\"]*)\""), page); ig.hasMatch()) {
        igValue = ig.captured(1);
    }

    page = http.Get(serviceBaseAddress + QStringLiteral("/cnhp/life?IID=SERP.") + dateId +
                    QStringLiteral("&IG=") + igValue);
    strings.set(RunStrings::PageText, page);
    if (const auto snippet = search(QStringLiteral("<div id=\"hplaSnippet\">([^\\\"]*)</div>"), page);
        snippet.hasMatch()) {
        strings.set(RunStrings::ImageExplain, snippet.captured(1));
    }

    page = http.Get(serviceBaseAddress + QStringLiteral("/HPImageArchive.aspx?format=js&idx=0&n=1"));
    strings.set(RunStrings::PageText, page);
    strings.set(RunStrings::ImageUrl, archiveUrl(page));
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
