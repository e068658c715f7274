/*
 * Copies the text character by character, writing escapes where needed, until the input or the
 * limit runs out.
 */
#include "platform/LogText.h"

namespace daypaper::platform {

QString logText(QStringView text) {
    QString shown;
    shown.reserve(std::min(text.size(), kLogTextLimit) + 16);
    qsizetype next = 0;
    // next counts UTF-16 units and taken counts characters: a surrogate pair moves next by two but
    // taken by one, and an escape counts once however long it is.
    for (qsizetype taken = 0; next < text.size() && taken < kLogTextLimit; ++next, ++taken) {
        const char16_t c = text[next].unicode();
        if (c < 0x20 || c == 0x7F) {
            shown += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        } else if (isControlOrDirection(c)) {
            shown += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        } else {
            shown += QChar(c);
            // A pair of surrogates stays whole at the cut.
            if (QChar::isHighSurrogate(c) && next + 1 < text.size() && text[next + 1].isLowSurrogate()) {
                shown += text[++next];
            }
        }
    }
    if (next < text.size()) {
        shown += QStringLiteral("... (%1 more bytes left out)").arg(text.sliced(next).toUtf8().size());
    }
    return shown;
}

}  // namespace daypaper::platform
