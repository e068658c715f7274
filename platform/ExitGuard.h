#pragma once

namespace daypaper::platform {

// Keeps the process from ending in the middle of a write: a file and its rename into
// place, or the desktop's wallpaper settings. Writers hold a WriteInProgress for the
// write; shutdown calls holdExit(), which waits for the writes under way and lets no
// new one begin once they have ended (one begun while they run is waited for too, so
// that marks nest). A WriteInProgress may end on another thread than it began.
class WriteInProgress {
public:
    WriteInProgress();
    ~WriteInProgress();
    WriteInProgress(const WriteInProgress&) = delete;
    WriteInProgress& operator=(const WriteInProgress&) = delete;
};

void holdExit();

}  // namespace daypaper::platform
