#pragma once

namespace daypaper::platform {

// Keeps the process from ending in the middle of a file write. Writers hold a
// WriteInProgress for the write and its rename into place; shutdown calls
// holdExit(), which waits for the writes under way and lets no new one begin.
class WriteInProgress {
public:
    WriteInProgress();
    ~WriteInProgress();
    WriteInProgress(const WriteInProgress&) = delete;
    WriteInProgress& operator=(const WriteInProgress&) = delete;
};

void holdExit();

}  // namespace daypaper::platform
