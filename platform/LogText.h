#pragma once

#include <QString>
#include <QStringView>

namespace daypaper::platform {

// How many characters of one outside value reach the log.
inline constexpr qsizetype kLogTextLimit = 300;

// An outside value (a status line, a header value, an address, the transport's error
// text, a file name, a settings value) as the log may carry it: control characters
// (C0, DEL, C1) and the bidirectional controls shown as visible escapes ("\x1b",
// "\u202e"), and the value cut after kLogTextLimit characters, saying how many bytes
// were left out. Nothing from outside can then move the cursor, retitle the terminal
// or pass for a line of its own.
QString logText(QStringView text);

// Whether c is a control character (C0, DEL, C1) or a bidirectional control: what
// must neither reach the log raw nor stand in a file name.
constexpr bool isControlOrDirection(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace daypaper::platform
