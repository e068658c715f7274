// Which reply bodies are pictures of a kind the program shows, by their first bytes.
#include "harvest/PictureSignature.h"

#include <gtest/gtest.h>

using daypaper::harvest::holdsPicture;

TEST(PictureSignature, KnowsTheKindsThePictureWindowShowsAndNothingElse) {
    const QByteArray emfHeader = QByteArray("\x01\x00\x00\x00", 4) + QByteArray(36, '\0') + " EMF";
    const std::vector<std::pair<QByteArray, bool>> cases{
        {QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), true},
        {QByteArray("\xFF\xD8\xFF\xE1\x00\x10"
                    "Exif",
                    10),
         true},
        {QByteArray("BM\x36\x00\x0C\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00", 18), true},
        {QByteArray("II*\x00\x08\x00\x00\x00", 8), true},
        {QByteArray("MM\x00*\x00\x00\x00\x08", 8), true},
        {QByteArray("\x00\x00\x01\x00\x01\x00", 6), true},
        {QByteArray("\xD7\xCD\xC6\x9A\x00\x00", 6), true},
        {QByteArray("\x01\x00\x09\x00\x00\x03", 6), true},
        {emfHeader, true},
        {QByteArray("\x01\x00\x00\x00", 4) + QByteArray(36, '\0') + " EMX", false},
        {"", false},
        {"\xFF\xD8", false},
        {"<!DOCTYPE html><html>", false},
        {"GIF89a", false},
        {"\x89PNG\r\n\x1A\n", false},
        {"BMP is a fine format", false},
        {QByteArray("II*\x01", 4), false},
    };
    for (const auto& [body, picture] : cases) {
        EXPECT_EQ(holdsPicture(body), picture) << body.toHex(' ').toStdString();
    }
}
