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

// The address of the first picture in the archive's JSON; raises an Error when the
// archive holds no images[0].url.
QString parseArchivePage(const QString& page);

}  // namespace daypaper::harvest
