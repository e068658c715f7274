// The mask of an address's user information: whatever text comes in, what stood
// between "://" and the last "@" never comes out, in the address itself nor where a
// message repeats it.
#include "platform/AddressMask.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QString>

#include <cstdint>

using daypaper::platform::withoutUserInfo;
using daypaper::platform::withoutUserInfoOf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString address = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString masked = withoutUserInfo(address);
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    const qsizetype at = address.lastIndexOf(u'@');
    if (at < start) {
        FUZZ_CHECK(masked == address);
        return 0;
    }
    // All before the user information and all from its "@" on stay; of it, nothing.
    FUZZ_CHECK(masked == address.left(start) + QStringLiteral("***") + address.mid(at));

    const QString secret = address.mid(start, at - start);
    const QString message = QStringLiteral("Unsupported proxy syntax in '") + address + QStringLiteral("'");
    const QString shown = withoutUserInfoOf(message, {address});
    // Where the rest of the message holds the same text by itself, it may stay there.
    const QString rest = QStringLiteral("Unsupported proxy syntax in '") + address.left(start) +
                         address.mid(at) + QStringLiteral("'***");
    if (secret.size() >= 3 && !rest.contains(secret)) {
        FUZZ_CHECK(!shown.contains(secret));
    }
    return 0;
}
