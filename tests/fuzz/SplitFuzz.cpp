// The delimited split with both delimiters, and the two name rules on the last
// segment it gives. The input is UTF-16 code units, so NULs, control characters and
// lone surrogates all reach the split.
#include "harvest/DelimitedSplit.h"
#include "harvest/FileNaming.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QRegularExpression>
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

bool portable(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' ||
           u == u'_' || u == u'-';
}

// Whether name stands in text, but for the "_" that stand for any other character (a
// pair of surrogates being one).
bool standsIn(const QString& name, const QString& text) {
    for (qsizetype start = 0; start < text.size(); ++start) {
        qsizetype at = start;
        qsizetype i = 0;
        for (; i < name.size() && at < text.size(); ++i, ++at) {
            const QChar c = text[at];
            if (name[i] == c) continue;
            if (name[i] != u'_' || portable(c)) break;
            if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) ++at;
        }
        if (i == name.size()) return true;
    }
    return name.isEmpty();
}

// The name without the digest a name whose characters were replaced carries before
// its kind's suffix.
QString withoutDigest(const QString& name) {
    static const QRegularExpression digest(QStringLiteral("-[0-9a-f]{8}(?=(\\.[^.]{0,4})?$)"));
    return QString(name).remove(digest);
}

void checkNameRules(const QString& url) {
    const QString segment = lastSegment(url);
    const QString download = downloadName(segment);
    const QString stored = storedPictureName(segment);
    FUZZ_CHECK(std::all_of(download.begin(), download.end(), portable));
    if (!stored.isEmpty()) {
        // A picture stored by the download is found again from its address.
        FUZZ_CHECK(stored == download);
        FUZZ_CHECK(standsIn(stored, segment) || standsIn(withoutDigest(stored), segment));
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
