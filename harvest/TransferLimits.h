#pragma once

#include <QtGlobal>

#include <chrono>

namespace daypaper::harvest {

// What the HTTP client allows a reply, in one place (the README names them too). A
// reply over a limit fails the call like a dropped connection.

// A page read in text: the service's pages are some hundred kilobytes.
inline constexpr qint64 kPageSizeLimit = 16 * 1024 * 1024;
// A picture: the service's largest are a few tens of megabytes.
inline constexpr qint64 kPictureSizeLimit = 256 * 1024 * 1024;
// A reply slower than this many bytes a second for the low-speed time fails.
inline constexpr long kLowSpeedBytesPerSecond = 1024;
// The low-speed time unless the client is told otherwise.
inline constexpr long kLowSpeedSeconds = 30;
// How long making the connection may take.
inline constexpr long kConnectTimeoutSeconds = 30;
// How long a page may take in all, redirects included, however fast it trickles in.
inline constexpr long kPageTimeLimitSeconds = 2 * 60;
// How long the picture may take in all.
inline constexpr long kPictureTimeLimitSeconds = 10 * 60;
// How long the transfers of a run in the background may take together (pages, picture,
// a size fallback, earlier days): it then ends cleanly within the daily timer's
// 15 minutes, with time left for the desktop's tools and the catalog.
inline constexpr std::chrono::minutes kRunTimeLimit{12};

}  // namespace daypaper::harvest
