// Loading the stored pictures the picture window shows, one small fixture per kind.
#include "platform/Error.h"
#include "tests/support/PictureFixtures.h"
#include "ui/PictureLoader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using daypaper::Error;
using daypaper::ui::loadPicture;

namespace {

// The bounds are loose because JPEG is lossy and a decoded red seldom comes back as exactly (255,
// 0, 0): (250, 5, 3) passes, while black, white and a blue are refused.
bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(PictureLoader, EveryKindIsLoadedByItsExtensionWithoutRegardToCase) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* format;  // null: a metafile
    };
    // Upper-case names and both spellings, jpg with jpeg and tif with tiff, stand beside the plain
    // ones, so a lookup that compared case or knew one spelling would fail here.
    const std::vector<Case> cases{
        {"a.jpg", "jpeg"}, {"b.JPG", "jpeg"},  {"c.jpeg", "jpeg"}, {"d.bmp", "bmp"},   {"e.ico", "ico"},
        {"f.tif", "tiff"}, {"g.TIFF", "tiff"}, {"h.wmf", nullptr}, {"i.emf", nullptr},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        if (c.format) {
            daypaper::test::writeRedRaster(path, c.format);
        } else {
            // This comparison is case-sensitive, so a metafile added to the table needs a
            // lower-case extension to get the right bytes.
            writeBytes(path, QString(c.name).endsWith("wmf") ? daypaper::test::redSquareWmf()
                                                             : daypaper::test::redSquareEmf());
        }
        // Caught inside the loop, so that one kind that fails is reported by name and the others
        // are still tried.
        try {
            const QImage image = loadPicture(path);
            // Has to come before the pixel is read, since a null image has no centre.
            ASSERT_FALSE(image.isNull()) << c.name;
            EXPECT_TRUE(isRed(image.pixel(image.width() / 2, image.height() / 2)))
                << c.name << " drew " << std::hex << image.pixel(image.width() / 2, image.height() / 2);
        } catch (const Error& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

TEST(PictureLoader, OtherExtensionsAndUnreadableContentFail) {
    QTemporaryDir dir;
    writeBytes(dir.filePath("p.png"), "whatever");
    try {
        loadPicture(dir.filePath("p.png"));
        ADD_FAILURE() << "png is not a kind the window loads";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Unknown picture file extension (.png)");
    }
    // These extensions are all known ones, so the refusal has to come from the content.
    for (const char* name : {"x.jpg", "x.bmp", "x.tif", "x.ico", "x.wmf", "x.emf"}) {
        writeBytes(dir.filePath(QLatin1String(name)), "this is not a picture at all, only text");
        EXPECT_THROW(loadPicture(dir.filePath(QLatin1String(name))), Error) << name;
    }
    EXPECT_THROW(loadPicture(dir.filePath("missing.jpg")), Error);
}
