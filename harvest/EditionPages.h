#pragma once

#include <QString>

#include <optional>

namespace daypaper::harvest {

class HttpClient;

// The day's texts as the service's edition pages give them.
struct EditionTexts {
    std::optional<QString> caption;  // the home page's
    std::optional<QString> explain;  // the snippet page's
};

// Reads the home page, then the snippet page it points at. The pages only add texts
// (the archive has the picture and texts of its own): a page that cannot be fetched
// or lacks its text costs only that text, and one warning names the page, its address
// and why. A snippet page the home page gives no date id or IG value for is not asked
// for.
EditionTexts readEditionPages(HttpClient& http, const QString& serviceBaseAddress);

}  // namespace daypaper::harvest
