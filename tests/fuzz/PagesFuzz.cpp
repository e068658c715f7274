// What a harvest run reads from the service's pages. The input holds the home page,
// the snippet page and the archive JSON, separated by form feeds.
#include "harvest/DelimitedSplit.h"
#include "harvest/HarvestPages.h"
#include "platform/Error.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QString>

#include <cstdint>

using namespace daypaper::harvest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList pages =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\f');

    const HomePage home = parseHomePage(pages.value(0));
    if (home.caption) {
        FUZZ_CHECK(home.caption->endsWith(u')') && !home.caption->contains(u'"'));
    }
    FUZZ_CHECK(!home.dateId.contains(u'"') && !home.igValue.contains(u'"'));

    if (const auto explain = parseSnippetPage(pages.value(1))) {
        FUZZ_CHECK(!explain->contains(u'"'));
    }

    try {
        const auto entry = parseArchivePage(pages.value(2));
        delimitedSplit(entry.url, u'&');
        FUZZ_CHECK(!entry.urlBase || !entry.urlBase->isEmpty());
    } catch (const daypaper::Error&) {
        // An archive without images[0].url; any other exception is a finding.
    }
    return 0;
}
