#include "harvest/HarvestPages.h"

#include "platform/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace daypaper::harvest {

namespace {

// The caption pattern's fixed text up to and including the quote after title=.
constexpr int kCaptionPrefix = 25;

// Case-sensitive, the leftmost match; [^\"]* spans line breaks.
QRegularExpressionMatch search(const QString& pattern, const QString& text) {
    return QRegularExpression(pattern).match(text);
}

}  // namespace

HomePage parseHomePage(const QString& page) {
    HomePage home;
    if (const auto caption = search(QStringLiteral(" class=\"sc_light\" title=\"[^\\\"]*\\)"), page);
        caption.hasMatch()) {
        home.caption = caption.captured(0).mid(kCaptionPrefix);
    }
    if (const auto date = search(QStringLiteral("data-date=\"([^\\\"]*)\""), page); date.hasMatch()) {
        home.dateId = date.captured(1);
    }
    if (const auto ig = search(QStringLiteral("IG:\"([^\\\"]*)\""), page); ig.hasMatch()) {
        home.igValue = ig.captured(1);
    }
    return home;
}

std::optional<QString> parseSnippetPage(const QString& page) {
    if (const auto snippet = search(QStringLiteral("<div id=\"hplaSnippet\">([^\\\"]*)</div>"), page);
        snippet.hasMatch()) {
        return snippet.captured(1);
    }
    return std::nullopt;
}

ArchiveEntry parseArchivePage(const QString& page) {
    const QJsonDocument document = QJsonDocument::fromJson(page.toUtf8());
    const QJsonValue images = document.object().value(QLatin1String("images"));
    if (!document.isObject() || !images.isArray() || images.toArray().isEmpty()) {
        throw Error(QStringLiteral("The picture archive holds no images"));
    }
    const QJsonValue first = images.toArray().at(0);
    const QJsonValue url = first.toObject().value(QLatin1String("url"));
    if (!first.isObject() || url.isUndefined()) {
        throw Error(QStringLiteral("The picture archive holds no images[0].url"));
    }
    const QJsonValue urlBase = first.toObject().value(QLatin1String("urlbase"));
    return {url.toVariant().toString(), urlBase.isString() && !urlBase.toString().isEmpty()
                                            ? std::optional(urlBase.toString())
                                            : std::nullopt};
}

}  // namespace daypaper::harvest
