/*
 * Turns the text of the service's replies into plain values, with no network access and no state
 * kept between calls. JSON archive pages go through Qt's JSON classes, HTML pages through regular
 * expressions. Only the archive's first picture is compulsory: without it an Error is raised,
 * while other gaps come back as empty values or skipped days. runHarvest parses the first picture,
 * passes it to archiveTexts when a market is set, and reads earlier days from the same page text.
 */
#include "harvest/HarvestPages.h"

#include "harvest/Log.h"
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

QJsonArray archiveImages(const QString& page) {
    // Malformed JSON gives a null document, whose object and array are empty, so callers see no
    // images instead of an error.
    const QJsonDocument document = QJsonDocument::fromJson(page.toUtf8());
    return document.object().value(QLatin1String("images")).toArray();
}

// A text of an archive day: a non-empty JSON string, else nothing.
std::optional<QString> text(const QJsonObject& day, const char* key) {
    const QJsonValue value = day.value(QLatin1String(key));
    // Trimming serves only the test for blank text; the value is returned with its surrounding
    // spaces.
    return value.isString() && !value.toString().trimmed().isEmpty() ? std::optional(value.toString())
                                                                     : std::nullopt;
}

// An archive day's startdate (yyyymmdd): the picture's own day in its market; invalid
// when missing or malformed.
QDate startDate(const QJsonObject& day) {
    const std::optional<QString> start = text(day, "startdate");
    // "20240131" becomes 31 January 2024; "20240231" has the right length but still yields an
    // invalid date.
    return start && start->size() == 8 ? QDate::fromString(*start, QStringLiteral("yyyyMMdd")) : QDate();
}

}  // namespace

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
    const QJsonObject day = first.toObject();
    const QJsonValue urlBase = day.value(QLatin1String("urlbase"));
    // The values follow the order of ArchiveEntry's fields. toVariant also turns a url that is a
    // JSON number into text.
    return {url.toVariant().toString(), startDate(day),
            urlBase.isString() && !urlBase.toString().isEmpty() ? std::optional(urlBase.toString())
                                                                : std::nullopt,
            text(day, "copyright"), text(day, "title")};
}

HomePage parseHomePage(const QString& page) {
    HomePage home;
    // The match runs to the last ")" before the closing quote: title="Lake (© A) x" gives "Lake (©
    // A)". A title without ")" sets no caption.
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
    // A description containing a double quote does not match; an empty div does, and gives an
    // empty string rather than nullopt.
    if (const auto snippet = search(QStringLiteral("<div id=\"hplaSnippet\">([^\\\"]*)</div>"), page);
        snippet.hasMatch()) {
        return snippet.captured(1);
    }
    return std::nullopt;
}

QList<ArchiveDay> parseEarlierArchiveDays(const QString& page, int pageStart) {
    const QJsonArray images = archiveImages(page);
    QList<ArchiveDay> days;
    // With pageStart 0, eight images give indexes 1 to 7; with pageStart 7, the first image is
    // index 7 again, and runHarvest drops that repeat.
    for (qsizetype place = pageStart == 0 ? 1 : 0; place < images.size(); ++place) {
        const int index = pageStart + int(place);
        const QJsonObject day = images.at(place).toObject();
        const QDate date = startDate(day);
        const std::optional<QString> url = text(day, "url");
        const std::optional<QString> copyright = text(day, "copyright");
        const std::optional<QString> title = text(day, "title");
        // The leading slash is required because the caller puts the service's base address
        // directly in front. A missing urlbase does not cost the day.
        if (!date.isValid() || !url || !url->startsWith(u'/') || !copyright || !title) {
            qCWarning(lcHarvest).noquote()
                << "earlier day" << index
                << "of the archive skipped: its startdate, url, copyright or title "
                   "is missing or malformed";
            continue;
        }
        days.append({index, date, *url, text(day, "urlbase"), *copyright, *title});
    }
    return days;
}

std::pair<QString, QString> archiveTexts(const ArchiveEntry& archive) {
    // Blank texts count as missing too, since text() has already turned them into nullopt.
    if (!archive.copyright || !archive.title) {
        throw Error(QStringLiteral("The picture archive holds no images[0].copyright and title"));
    }
    return {*archive.copyright, *archive.title};
}

}  // namespace daypaper::harvest
