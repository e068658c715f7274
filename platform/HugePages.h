#pragma once

class QByteArray;

namespace daypaper::platform {

// Asks the kernel to back the whole 2 MiB blocks of the buffer's reserved space with
// huge pages: filling a large body then takes a few hundred page faults instead of one
// per 4 KiB. Only advice; nothing changes where the kernel does not take it.
void adviseHugePages(QByteArray& buffer);

}  // namespace daypaper::platform
