/*
 * Measures contrast from relative luminance and shifts a colour's lightness in small steps until
 * it reads well on a background.
 */
#include "ui/PaletteTone.h"

#include <algorithm>
#include <cmath>

namespace daypaper::ui {

namespace {

constexpr double kReadable = 4.5;

double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so argument order does not matter: white and black give 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& background) {
    // Near 0.18 both directions can succeed: black gives 0.23 / 0.05 = 4.6, white 1.05 / 0.23,
    // about 4.57.
    const bool darken = luminance(background) > 0.18;
    QColor colour = wanted.toHsl();
    // Black and white are always readable on one side: the loop ends there at the latest.
    for (int step = 0; step < 100 && contrastRatio(colour, background) < kReadable; ++step) {
        colour.setHslF(colour.hslHueF(), colour.hslSaturationF(),
                       std::clamp(colour.lightnessF() + (darken ? -0.01 : 0.01), 0.0, 1.0));
    }
    return colour.toRgb();
}

}  // namespace daypaper::ui
