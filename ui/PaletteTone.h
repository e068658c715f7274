#pragma once

#include <QPalette>

namespace daypaper::ui {

// Whether palette is a dark one (light text on dark windows), for the few colours the
// program picks itself.
inline bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

}  // namespace daypaper::ui
