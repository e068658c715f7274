#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace daypaper::harvest {

// What a harvest run takes from the service's home page. A value the page does not
// hold is empty (caption: not set at all, so the run keeps its earlier one).
struct HomePage {
    std::optional<QString> caption;
    QString dateId;
    QString igValue;
};

HomePage parseHomePage(const QString& page);

// The picture's description on the snippet page, when the page holds one.
std::optional<QString> parseSnippetPage(const QString& page);

// The first picture of the archive's JSON: its address (images[0].url) and, when the
// archive gives them, its own day in its market (startdate; invalid when missing or
// malformed), the address without its size (images[0].urlbase), its caption with its
// credit (copyright) and its title.
struct ArchiveEntry {
    QString url;
    QDate day;
    std::optional<QString> urlBase;
    std::optional<QString> copyright;
    std::optional<QString> title;
};

// Raises an Error when the archive holds no images[0].url.
ArchiveEntry parseArchivePage(const QString& page);

// An earlier day of the archive, as catch-up fetches it.
struct ArchiveDay {
    int index = 0;  // its place in the archive: 0 the newest
    QDate day;      // its startdate
    QString url;
    std::optional<QString> urlBase;
    QString copyright;  // the picture's caption with its "(© ...)" credit
    QString title;
};

// The earlier days of an archive page whose first day is the archive's pageStart (its
// idx): after that first day for today's page (pageStart 0), all of them for a later
// one; newest first, each with its index in the whole archive. A day whose startdate
// (yyyymmdd), url, copyright or title is missing or malformed is left out with a
// warning that names its index.
QList<ArchiveDay> parseEarlierArchiveDays(const QString& page, int pageStart = 0);

// The first day's copyright and title, as a run with a market takes its caption and
// description from the archive; raises an Error when either is missing.
std::pair<QString, QString> archiveTexts(const ArchiveEntry& archive);

}  // namespace daypaper::harvest
