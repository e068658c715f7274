#include "harvest/DelimitedSplit.h"

namespace daypaper::harvest {

namespace {

constexpr QChar kQuote = u'"';

bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

}  // namespace

QStringList delimitedSplit(QStringView text, QChar delimiter) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const qsizetype end = nul < 0 ? text.size() : nul;
    QStringList items;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < end && isBlank(text[i]))
            ++i;
    };

    skipBlanks();
    while (i < end) {
        QString item;
        if (text[i] == kQuote) {
            for (++i; i < end; ++i) {
                if (text[i] != kQuote) {
                    item += text[i];
                } else if (i + 1 < end && text[i + 1] == kQuote) {
                    item += kQuote;
                    ++i;
                } else {
                    // Steps past the closing mark; text right after it starts a new item.
                    ++i;
                    break;
                }
            }
        } else {
            const qsizetype start = i;
            while (i < end && text[i] != delimiter && text[i].unicode() > 32)
                ++i;
            item = text.mid(start, i - start).toString();
        }
        items.append(item);
        skipBlanks();
        if (i < end && text[i] == delimiter) {
            // The loop ends at end, so the empty last item is added here: "a/" gives "a" and "",
            // but "a/ " only "a".
            if (i + 1 == end) {
                items.append(QString());
            }
            ++i;
            skipBlanks();
        }
    }
    return items;
}

}  // namespace daypaper::harvest
