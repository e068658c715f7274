// The delimited split with both delimiters, and the two name rules on the last
// segment it gives. The input is UTF-16 code units, so NULs, control characters and
// lone surrogates all reach the split.
#include "harvest/DelimitedSplit.h"
#include "harvest/FileNaming.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QString>

#include <algorithm>
#include <cstdint>

using namespace daypaper::harvest;

namespace {

// Without quotation marks and characters up to the space, the split is a plain cut
// at every delimiter that keeps empty items.
void checkPlainSplit(const QString& text, QChar delimiter) {
    const QStringList items = delimitedSplit(text, delimiter);
    const bool plain = !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == u'"' || c.unicode() <= 32;
    });
    if (plain) {
        FUZZ_CHECK(items == text.split(delimiter));
    }
}

bool isControl(char16_t u) {
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

// Whether name stands in text, but for the "_" that stand for control characters.
bool standsIn(const QString& name, const QString& text) {
    for (qsizetype start = 0; start + name.size() <= text.size(); ++start) {
        bool same = true;
        for (qsizetype i = 0; same && i < name.size(); ++i) {
            const QChar c = text[start + i];
            same = name[i] == c || (name[i] == u'_' && isControl(c.unicode()));
        }
        if (same) return true;
    }
    return false;
}

void checkNameRules(const QString& url) {
    const QString segment = lastSegment(url);
    const QString download = downloadName(segment);
    const QString stored = storedPictureName(segment);
    for (const QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'}) {
        FUZZ_CHECK(!download.contains(c));
    }
    for (const QChar c : download) {
        FUZZ_CHECK(!isControl(c.unicode()));
    }
    if (!stored.isEmpty()) {
        // A picture stored by the download is found again from its address.
        FUZZ_CHECK(stored == download);
        FUZZ_CHECK(standsIn(stored, segment));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    checkPlainSplit(text, u'/');
    checkPlainSplit(text, u'&');
    checkNameRules(text);
    return 0;
}
