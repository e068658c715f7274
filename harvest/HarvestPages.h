#pragma once

#include <QString>

#include <optional>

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
// archive gives it, the address without its size (images[0].urlbase).
struct ArchiveEntry {
    QString url;
    std::optional<QString> urlBase;
};

// Raises an Error when the archive holds no images[0].url.
ArchiveEntry parseArchivePage(const QString& page);

}  // namespace daypaper::harvest
