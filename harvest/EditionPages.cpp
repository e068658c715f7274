/*
 * Gathers the day's caption and description over two requests, the second built from values the
 * first page holds. Errors raised by a fetch or a parse are caught and logged here, so the caller
 * gets whatever was read up to then, and a text left unset means it was not found.
 */
#include "harvest/EditionPages.h"

#include "harvest/HarvestPages.h"
#include "harvest/HttpClient.h"
#include "harvest/Log.h"
#include "platform/Error.h"
#include "platform/LogText.h"

namespace daypaper::harvest {

namespace {

void warnNotUsed(const char* page, const QString& url, const QString& why) {
    qCWarning(lcHarvest).noquote() << page << "not used:" << platform::logText(url) + u':'
                                   << platform::logText(why) + u';' << "the archive's texts stand in";
}

}  // namespace

EditionTexts readEditionPages(HttpClient& http, const QString& serviceBaseAddress) {
    EditionTexts texts;
    const QString homeUrl = serviceBaseAddress + u'/';
    HomePage home;
    try {
        home = parseHomePage(http.get(homeUrl));
    } catch (...) {
        warnNotUsed("home page", homeUrl, currentErrorReason());
        return texts;
    }
    // Kept before the snippet page is tried, so that a failure there does not lose it.
    texts.caption = home.caption;
    // Gives up only when both values are empty; with one of them the request still goes out, the
    // other parameter left blank.
    if (home.dateId.isEmpty() && home.igValue.isEmpty()) {
        warnNotUsed("home page", homeUrl,
                    home.caption ? QStringLiteral("it holds no date id or IG value for the snippet page")
                                 : QStringLiteral("it holds no caption, date id or IG value"));
        return texts;
    }
    // A missing caption alone does not end the reading: the description can still be found.
    if (!home.caption) {
        warnNotUsed("home page", homeUrl, QStringLiteral("it holds no caption"));
    }
    const QString snippetUrl = serviceBaseAddress + QStringLiteral("/cnhp/life?IID=SERP.") + home.dateId +
                               QStringLiteral("&IG=") + home.igValue;
    try {
        texts.explain = parseSnippetPage(http.get(snippetUrl));
    } catch (...) {
        warnNotUsed("snippet page", snippetUrl, currentErrorReason());
        return texts;
    }
    if (!texts.explain) {
        warnNotUsed("snippet page", snippetUrl, QStringLiteral("it holds no description"));
    }
    return texts;
}

}  // namespace daypaper::harvest
