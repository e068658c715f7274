#pragma once

#include <QIcon>
#include <QString>

#include <initializer_list>

namespace daypaper::ui {

// An icon from the raw square pictures pattern.arg(size), one per size, made at
// build time. Reading a PNG here would make the toolkit load every image-format
// plugin to ask whether it reads PNG, which slowed the first paint.
QIcon pixelIcon(const QString& pattern, std::initializer_list<int> sizes);

}  // namespace daypaper::ui
