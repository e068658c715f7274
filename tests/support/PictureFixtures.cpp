/*
 * Makes test pictures: the two metafiles are put together in memory record by record, the raster
 * picture goes through Qt's image writer, and the large BMP is a written header with its pixels
 * left as a gap. Sizes, counts and the checksum inside the metafiles depend on their records, so a
 * changed record means new totals in the header. The functions that write files raise an error
 * when they fail.
 */
#include "tests/support/PictureFixtures.h"

#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <stdexcept>

namespace daypaper::test {

namespace {

// QDataStream writes big-endian unless told otherwise, while these formats store the low byte
// first. The casts at each write matter as much, since the type decides how many bytes go out.
QDataStream& littleEndian(QDataStream& out) {
    out.setByteOrder(QDataStream::LittleEndian);
    return out;
}

}  // namespace

QByteArray redSquareWmf() {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    littleEndian(out);
    // Placeable header: key, handle, bounds 0,0,100,100, 1440 units an inch, checksum.
    const quint16 placeable[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 100, 1440, 0, 0};
    quint16 checksum = 0;
    // The checksum is the XOR of the ten words before it: 0xCDD7 ^ 0x9AC6 = 0x5711, the two 100s
    // cancel out, and ^ 1440 (0x05A0) gives 0x52B1.
    for (quint16 word : placeable) {
        out << word;
        checksum ^= word;
    }
    out << checksum;
    // Metafile header: in memory, 9 words, version 3, 40 words in all, one object,
    // largest record 7 words.
    out << quint16(1) << quint16(9) << quint16(0x0300) << quint32(40) << quint16(1) << quint32(7)
        << quint16(0);
    // Each record starts with its own length in 16-bit words, counting the two of the length and
    // the one of the function number. The six add up to 5 + 5 + 7 + 4 + 7 + 3 = 31, and 9 for the
    // header makes the 40 stated there.
    out << quint32(5) << quint16(0x020B) << qint16(0) << qint16(0);      // SetWindowOrg 0,0
    out << quint32(5) << quint16(0x020C) << qint16(100) << qint16(100);  // SetWindowExt 100,100
    out << quint32(7) << quint16(0x02FC) << quint16(0) << quint32(0x000000FF) << quint16(0);  // red brush
    out << quint32(4) << quint16(0x012D) << quint16(0);                                       // select it
    out << quint32(7) << quint16(0x041B) << qint16(100) << qint16(100) << qint16(0)
        << qint16(0);                 // rectangle
    out << quint32(3) << quint16(0);  // end
    return bytes;
}

QByteArray redSquareEmf() {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    littleEndian(out);
    // Header: bounds in pixels, frame in 0.01 mm, " EMF", version, 168 bytes, 5 records,
    // 2 handles, no description or palette, a 1920 x 1080 device of 508 x 286 mm.
    out << quint32(1) << quint32(88) << qint32(0) << qint32(0) << qint32(99) << qint32(99) << qint32(0)
        << qint32(0) << qint32(2646) << qint32(2646) << quint32(0x464D4520) << quint32(0x10000)
        << quint32(168) << quint32(5) << quint16(2) << quint16(0) << quint32(0) << quint32(0) << quint32(0)
        << qint32(1920) << qint32(1080) << qint32(508) << qint32(286);
    // Here lengths are in bytes: 88 + 24 + 12 + 24 + 20 = 168. The brush gets handle 1 because
    // index 0 is reserved, hence 2 handles in the header.
    out << quint32(39) << quint32(24) << quint32(1) << quint32(0) << quint32(0x000000FF) << quint32(0);
    out << quint32(37) << quint32(12) << quint32(1);
    out << quint32(43) << quint32(24) << qint32(0) << qint32(0) << qint32(100) << qint32(100);
    out << quint32(14) << quint32(20) << quint32(0) << quint32(16) << quint32(20);
    return bytes;
}

void writeRedRaster(const QString& path, const char* format) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    QImageWriter writer(path, format);
    if (!writer.write(image)) {
        throw std::runtime_error(writer.errorString().toStdString());
    }
}

void writeHugeBmpHeader(const QString& path, int width, int height) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const quint32 row = (quint32(width) * 3 + 3) & ~3u;
    // Multiplied in 64 bits, as 40000 x 40000 pixels already take 4,800,000,000 bytes, more than
    // 32 bits hold.
    const quint64 pixels = quint64(row) * quint32(height);
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Raw, because << would put a length before the text.
    out.writeRawData("BM", 2);
    out << quint32(54 + pixels) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0)
        << quint32(pixels) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() ||
        !file.resize(qint64(54 + pixels))) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

}  // namespace daypaper::test
