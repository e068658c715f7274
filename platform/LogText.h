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

}  // namespace daypaper::platform
