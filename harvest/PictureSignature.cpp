#include "harvest/PictureSignature.h"

namespace daypaper::harvest {

namespace {

bool at(const QByteArray& body, qsizetype offset, QByteArrayView bytes) {
    return body.size() >= offset + bytes.size() && QByteArrayView(body).sliced(offset, bytes.size()) == bytes;
}

// "BM", the file size, four reserved zero bytes, the pixel offset, then the size of
// one of the known info headers.
bool isBmp(const QByteArray& body) {
    if (!at(body, 0, "BM") || !at(body, 6, QByteArrayView("\0\0\0\0", 4)) || body.size() < 18) {
        return false;
    }
    const int infoSize = quint8(body[14]) | quint8(body[15]) << 8;
    return at(body, 16, QByteArrayView("\0\0", 2)) &&
           (infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 ||
            infoSize == 108 || infoSize == 124);
}

// A metafile without the placeable header: in memory or on disk, a header of nine
// words, version 1 or 3.
bool isPlainWmf(const QByteArray& body) {
    return (at(body, 0, QByteArrayView("\x01\x00\x09\x00", 4)) ||
            at(body, 0, QByteArrayView("\x02\x00\x09\x00", 4))) &&
           (at(body, 4, QByteArrayView("\x00\x01", 2)) || at(body, 4, QByteArrayView("\x00\x03", 2)));
}

}  // namespace

bool holdsPicture(const QByteArray& body) {
    return at(body, 0, "\xFF\xD8\xFF") || isBmp(body) || at(body, 0, QByteArrayView("II*\0", 4)) ||
           at(body, 0, QByteArrayView("MM\0*", 4)) ||
           (at(body, 0, QByteArrayView("\0\0\1\0", 4)) && body.size() >= 6 &&
            (body[4] != 0 || body[5] != 0)) ||
           at(body, 0, "\xD7\xCD\xC6\x9A") || isPlainWmf(body) ||
           (at(body, 0, QByteArrayView("\1\0\0\0", 4)) && at(body, 40, " EMF"));
}

}  // namespace daypaper::harvest
