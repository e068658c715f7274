#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace daypaper::platform {

// How long a desktop's tool may take before it counts as failed.
inline constexpr int kToolTimeoutMs = 10000;

// A desktop tool run to its end, never through a shell, with nothing of this process's
// standard streams: what it printed on its standard output, or why it failed (it could
// not be started, did not end in time, or ended with another status than 0, followed by
// the first lines it printed on its standard error: the tool's own reason).
struct ToolRun {
    QByteArray output;
    std::optional<QString> failure;
};
ToolRun runTool(const QString& program, const QStringList& arguments);

// Starts the user's wallpaper command in a session of its own, its standard input,
// output and error on /dev/null, and waits up to waitMs for it. One that ends with 0,
// or is still running then (a setter that stays, such as swaybg, left to run on), has
// done its part; returns why not otherwise.
std::optional<QString> startCommand(const QString& program, const QStringList& arguments, int waitMs);

}  // namespace daypaper::platform
