// The settings file changed key by key, as the Preferences dialog changes it: all the
// rest stays byte for byte, values are written as the reader reads them, and the file
// is written whole, private when it holds a password.
#include "app/SettingsText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using daypaper::app::readSettingsBytes;
using daypaper::app::SettingsText;
using daypaper::app::writeSettingsBytes;

namespace {

// A user's own file: a byte-order mark, CRLF, comments, blank lines, an unknown key and
// an unknown section.
const QByteArray kHandWrittenFile =
    "\xEF\xBB\xBF# my settings\r\n"
    "[picture]\r\n"
    "size=UHD\r\n"
    "; keep a fortnight\r\n"
    "keep-days=14\r\n"
    "future-key=yes\r\n"
    "\r\n"
    "[unknown]\r\n"
    "a = b\r\n";

}  // namespace

TEST(SettingsText, OnlyTheChangedKeysLinesChange) {
    struct Case {
        const char* what;
        QString section;
        QString key;
        std::optional<QString> value;
        QByteArray expected;
    };
    const Case cases[] = {
        {"a key in place", "picture", "keep-days", "7",
         QByteArray(kHandWrittenFile).replace("keep-days=14", "keep-days=7")},
        {"a new key after its section's last one", "picture", "catch-up", "3",
         QByteArray(kHandWrittenFile).replace("future-key=yes\r\n", "future-key=yes\r\ncatch-up=3\r\n")},
        {"a new section at the end", "network", "proxy", "none",
         kHandWrittenFile + "\r\n[network]\r\nproxy=none\r\n"},
        {"a key removed", "picture", "size", std::nullopt,
         QByteArray(kHandWrittenFile).replace("size=UHD\r\n", "")},
    };
    for (const Case& c : cases) {
        SettingsText text(kHandWrittenFile);
        text.setValue(c.section, c.key, c.value);
        EXPECT_EQ(text.bytes(), c.expected) << c.what;
        EXPECT_EQ(text.value(c.section, c.key), c.value) << c.what;
    }
}

TEST(SettingsText, ValuesAreWrittenAsTheReaderReadsThem) {
    for (const QString& value : {QString(" leading space"), QString("back\\slash"), QString("two\nlines"),
                                 QString("feh --bg-fill 'two words'"), QString::fromUtf8("必应")}) {
        SettingsText text;
        text.setValue("wallpaper", "command", value);
        EXPECT_EQ(SettingsText(text.bytes()).value("wallpaper", "command"), value) << value.toStdString();
        EXPECT_EQ(text.bytes().count('\n'), 2) << "one line for the key: " << text.bytes().toStdString();
    }
}

TEST(SettingsText, IsWrittenWholeAndPrivateWhenItHoldsAPassword) {
    QTemporaryDir folder;
    const QString path = folder.filePath("new/daypaper.conf");
    EXPECT_EQ(readSettingsBytes(path), QByteArray()) << "no file yet";
    SettingsText text;
    text.setValue("network", "proxy", "http://user:secret@proxy:3128");
    writeSettingsBytes(path, text);
    EXPECT_EQ(readSettingsBytes(path), text.bytes());
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);
    text.setValue("network", "proxy", "http://proxy:3128");
    writeSettingsBytes(path, text);
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadOther) << "nothing secret left";
}
