#pragma once

#include <QString>

#include <optional>

namespace daypaper::platform::desktops {

// Why tool cannot take path: a control character, which the tools that write a path to
// a line of their own, or expand it, cannot carry; nothing when it can.
std::optional<QString> lineBreakingCharacter(const QString& tool, const QString& path);

}  // namespace daypaper::platform::desktops
