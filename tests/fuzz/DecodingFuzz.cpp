// A reply's text from its Content-Type header and body: the input's first line is
// the header, the rest the body.
#include "harvest/TextDecoding.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QByteArray>

#include <cstdint>

using namespace daypaper::harvest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype end = input.indexOf('\n');
    const QByteArray contentType = end < 0 ? input : input.left(end);
    const QByteArray body = end < 0 ? QByteArray() : input.mid(end + 1);

    const QByteArray charset = replyCharset(body, contentType);
    const QString text = decodeReplyText(body, contentType);
    FUZZ_CHECK(text == decodeCharset(body, charset));
    if (charset.isEmpty()) {
        // Byte for byte: each byte the character with the same code.
        FUZZ_CHECK(text == QString::fromLatin1(body));
    }
    return 0;
}
