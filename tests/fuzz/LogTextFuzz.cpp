// Any text on its way to the log comes out inert and bounded. The input is UTF-16
// code units, so every control, direction character and lone surrogate reaches it.
#include "platform/LogText.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const QString logged = daypaper::platform::logText(text);
    for (const QChar c : logged) {
        const char16_t u = c.unicode();
        FUZZ_CHECK(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u <= 0x9F));
        FUZZ_CHECK(!(u >= 0x202A && u <= 0x202E) && !(u >= 0x2066 && u <= 0x2069));
    }
    // At most six characters for each one kept (an escape), one more for a pair of
    // surrogates, and the note of what was left out.
    FUZZ_CHECK(logged.size() <= daypaper::platform::kLogTextLimit * 6 + 1 + 48);
    if (text.size() <= daypaper::platform::kLogTextLimit) {
        FUZZ_CHECK(!logged.contains(QStringLiteral("left out")) || text.contains(QStringLiteral("left out")));
    }
    return 0;
}
