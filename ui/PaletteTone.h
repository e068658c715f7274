#pragma once

#include <QColor>
#include <QPalette>

namespace daypaper::ui {

// Whether palette is a dark one (light text on dark windows), for the few colours the
// program picks itself.
inline bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

// How readable text of one colour is on the other, as WCAG 2 measures it (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);

// wanted, made darker on a light background or lighter on a dark one, in the same hue,
// until text of it reaches 4.5:1 on background (WCAG AA); wanted itself when it does.
QColor readableOn(const QColor& wanted, const QColor& background);

}  // namespace daypaper::ui
