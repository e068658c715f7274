// The settings file changed key by key, as the Preferences dialog changes it: all the
// rest stays byte for byte, values are written as the reader reads them, every copy of
// a key changes, and the file is written whole, its mode never looser than before and
// private when it holds a password.
#include "app/SettingsText.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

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

// One key set (or removed, without a value) in a file, and the file it then is.
struct Edit {
    const char* what;
    QString section;
    QString key;
    std::optional<QString> value;
    QByteArray expected;
};

template <std::size_t N>
void expectEdits(const QByteArray& file, const Edit (&edits)[N]) {
    for (const Edit& edit : edits) {
        SettingsText text(file);
        text.setValue(edit.section, edit.key, edit.value);
        EXPECT_EQ(text.bytes(), edit.expected) << edit.what;
        EXPECT_EQ(text.value(edit.section, edit.key), edit.value) << edit.what;
    }
}

}  // namespace

TEST(SettingsText, OnlyTheChangedKeysLinesChange) {
    const Edit cases[] = {
        {"a key in place", "picture", "keep-days", "7",
         QByteArray(kHandWrittenFile).replace("keep-days=14", "keep-days=7")},
        {"a new key after its section's last one", "picture", "catch-up", "3",
         QByteArray(kHandWrittenFile).replace("future-key=yes\r\n", "future-key=yes\r\ncatch-up=3\r\n")},
        {"a new section at the end", "network", "proxy", "none",
         kHandWrittenFile + "\r\n[network]\r\nproxy=none\r\n"},
        {"a key removed", "picture", "size", std::nullopt,
         QByteArray(kHandWrittenFile).replace("size=UHD\r\n", "")},
    };
    expectEdits(kHandWrittenFile, cases);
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
    EXPECT_FALSE(QFile::permissions(path) & QFile::ReadOther) << "a mode never loosens";
}

namespace {

mode_t modeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Sets the process's umask for one test, and the earlier one back.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(previous_); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t previous_;
};

}  // namespace

TEST(SettingsText, EveryCopyOfAKeyChangesSoNoOlderValueComesBack) {
    // The reader takes the last copy; the earlier ones must not come back either.
    const QByteArray file =
        "[picture]\nkeep-days=7\nsize=UHD\n[network]\nproxy=http://me:oldsecret@old.example\n"
        "[picture]\nkeep-days=30\n[network]\nproxy=http://new.example\n";
    const Edit cases[] = {
        {"removed: no copy is left", "picture", "keep-days", std::nullopt,
         "[picture]\nsize=UHD\n[network]\nproxy=http://me:oldsecret@old.example\n[picture]\n[network]\n"
         "proxy=http://new.example\n"},
        {"set: the last copy's line, the others gone", "network", "proxy", "none",
         "[picture]\nkeep-days=7\nsize=UHD\n[network]\n[picture]\nkeep-days=30\n[network]\nproxy=none\n"},
    };
    expectEdits(file, cases);
}

TEST(SettingsText, TheWriterReadsSectionsAsTheReaderDoes) {
    // The reader trims a no-break space after a section's name, so the writer must too.
    const QByteArray file = "[network]\u00A0\nproxy=http://me:secret@proxy.example\n[picture]\nsize=UHD\n";
    SettingsText text(file);
    EXPECT_EQ(text.value("network", "proxy"), "http://me:secret@proxy.example");
    text.setValue("network", "proxy", std::nullopt);
    EXPECT_EQ(text.bytes(), QByteArray("[network]\u00A0\n[picture]\nsize=UHD\n"));
    using Kind = SettingsText::Line::Kind;
    const QList<SettingsText::Line> lines = SettingsText(file).lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].kind, Kind::Section);
    EXPECT_EQ(lines[1].section, "network");
}

TEST(SettingsText, TheFilesModeNeverLoosensAndAPasswordAnywhereMakesItPrivate) {
    QTemporaryDir folder;
    const QString path = folder.filePath("daypaper.conf");
    const auto writeFile = [&](const QByteArray& bytes, mode_t mode) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    struct Case {
        const char* what;
        QByteArray file;
        mode_t mode;
        mode_t expected;
    };
    const Case cases[] = {
        {"two proxy lines, the password in the first",
         "[network]\nproxy=http://me:oldsecret@old\nproxy=http://b\n", 0644, 0600},
        {"a password under a section the writer once misread", "[network]\u00A0\nproxy=http://me:secret@p\n",
         0644, 0600},
        {"a password in a comment", "# proxy=http://me:secret@p\n", 0664, 0600},
        {"a private file without a password", "[picture]\nsize=UHD\n", 0600, 0600},
        {"a file readable by the group stays so", "[picture]\nsize=UHD\n", 0640, 0640},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(writeFile(c.file, c.mode));
        SettingsText text(c.file);
        text.setValue("picture", "catch-up", "2");  // a change of another key
        writeSettingsBytes(path, text);
        EXPECT_EQ(modeOf(path), c.expected) << c.what;
        EXPECT_EQ(daypaper::app::readSettingsBytes(path), text.bytes()) << c.what;
    }
    // A new file follows the umask.
    const UmaskGuard privateByDefault(077);
    ASSERT_TRUE(QFile::remove(path));
    SettingsText text;
    text.setValue("picture", "size", "UHD");
    writeSettingsBytes(path, text);
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST(SettingsText, ALinkIsWrittenThroughAndAReadOnlyFileIsNotReplaced) {
    QTemporaryDir folder;
    const QString target = folder.filePath("dotfiles/daypaper.conf");
    const QString path = folder.filePath("daypaper.conf");
    ASSERT_TRUE(QDir().mkpath(folder.filePath("dotfiles")));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[picture]\nsize=UHD\n");
    }
    ASSERT_TRUE(QFile::link(target, path));
    SettingsText text(daypaper::app::readSettingsBytes(path));
    text.setValue("picture", "catch-up", "2");
    writeSettingsBytes(path, text);
    EXPECT_TRUE(QFileInfo(path).isSymLink()) << "still the user's link";
    EXPECT_EQ(daypaper::app::readSettingsBytes(target), "[picture]\nsize=UHD\ncatch-up=2\n");

    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    text.setValue("picture", "catch-up", "3");
    try {
        writeSettingsBytes(path, text);
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const daypaper::Error& error) {
        EXPECT_TRUE(error.message().contains("read-only")) << error.what();
    }
    EXPECT_EQ(daypaper::app::readSettingsBytes(target), "[picture]\nsize=UHD\ncatch-up=2\n");
}

TEST(SettingsText, AFileTheReaderIgnoresIsNotEdited) {
    // One byte of Latin-1 in a comment: the program reads none of the file.
    const QByteArray latin1 = "# caf\xE9\n[picture]\nkeep-days=7\n";
    SettingsText text(latin1);
    ASSERT_TRUE(text.unreadable().has_value());
    EXPECT_EQ(text.value("picture", "keep-days"), std::nullopt) << "as the program reads it";
    EXPECT_THROW(text.setValue("picture", "keep-days", std::nullopt), daypaper::Error);
    EXPECT_EQ(text.bytes(), latin1);
    QTemporaryDir folder;
    const QString path = folder.filePath("daypaper.conf");
    EXPECT_THROW(writeSettingsBytes(path, text), daypaper::Error);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SettingsText, OnlyARegularFileOfBoundedSizeIsRead) {
    QTemporaryDir folder;
    const QString fifo = folder.filePath("fifo.conf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = folder.filePath("zero.conf");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    for (const QString& path : {fifo, zero}) {
        EXPECT_THROW(daypaper::app::readSettingsBytes(path), daypaper::Error) << path.toStdString();
    }
}
