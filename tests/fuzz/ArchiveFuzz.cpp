// The archive's JSON with several days: whatever the page, every earlier day is read
// whole or left out, and the first day's texts are read or refused with an Error.
#include "harvest/HarvestPages.h"
#include "platform/Error.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QString>

#include <cstdint>

using namespace daypaper::harvest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    int previous = 0;
    for (const ArchiveDay& day : parseEarlierArchiveDays(page)) {
        FUZZ_CHECK(day.index > previous);
        previous = day.index;
        FUZZ_CHECK(day.day.isValid());
        FUZZ_CHECK(day.url.startsWith(u'/'));
        FUZZ_CHECK(!day.copyright.trimmed().isEmpty() && !day.title.trimmed().isEmpty());
        FUZZ_CHECK(!day.urlBase || !day.urlBase->trimmed().isEmpty());
    }
    try {
        const auto [copyright, title] = archiveTexts(parseArchivePage(page));
        FUZZ_CHECK(!copyright.trimmed().isEmpty() && !title.trimmed().isEmpty());
    } catch (const daypaper::Error&) {
        // A first day without its texts; any other exception is a finding.
    }
    return 0;
}
