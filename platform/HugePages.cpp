/*
 * Trims a buffer's address range to whole 2 MiB blocks and passes them to madvise.
 */
#include "platform/HugePages.h"

#include <QByteArray>

#include <cstdint>

#include <sys/mman.h>

namespace daypaper::platform {

void adviseHugePages(QByteArray& buffer) {
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    // Start rounds up and end rounds down: addresses from 1 to 7 MiB give 2 to 6 MiB.
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + std::uintptr_t(buffer.capacity())) & ~(kHugePage - 1);
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

}  // namespace daypaper::platform
