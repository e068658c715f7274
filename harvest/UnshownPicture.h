#pragma once

#include <QString>

#include <optional>

namespace daypaper::harvest {

// The day's picture a run stored and catalogued but could not make the wallpaper (the
// desktop refused it), remembered in the program's state folder until a later run
// makes it the wallpaper; with what the desktop showed before that run, where the
// desktop could be asked, so that a picture the user has put there since is left alone.
struct UnshownPicture {
    QString picture;
    std::optional<QString> desktopShowed;
};

// Remembers picture as not shown, unless it is already remembered (what the desktop
// showed before the first refusal counts). A mark that cannot be written is a warning.
void rememberUnshown(const QString& picture, const std::optional<QString>& desktopShowed);

// The picture remembered, if any.
std::optional<UnshownPicture> unshownPicture();

// Forgets the picture remembered: a wallpaper was made since.
void forgetUnshown();

// For a run that finds the day's picture at storedFile already catalogued: when an
// earlier run could not make it the wallpaper, makes it so and says so (the log and
// the new picture's notification with caption), unless the desktop shows a picture
// the user put there since. Returns false only when the desktop refused it again.
bool showUnshownDayPicture(const QString& storedFile, const QString& caption);

}  // namespace daypaper::harvest
