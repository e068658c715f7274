// Naming picture files from addresses: the delimited split, the last segment and
// the two name rules.
#include "harvest/DelimitedSplit.h"
#include "harvest/FileNaming.h"
#include "harvest/ImageFolder.h"
#include "platform/ProgramFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace daypaper::harvest;

// Each row compares the whole returned list, so an empty item too many or too few fails just as a
// wrong text does.
TEST(FileNaming, DelimitedSplit) {
    struct Case {
        QString text;
        QChar delimiter;
        QStringList items;
    };
    // Blanks part items as the delimiter does: "a b/c" gives three. An empty item is kept between
    // two delimiters and after a final one, yet "a/ " gives only "a", because a blank follows its
    // delimiter. Inside quotes the delimiter is plain text, a doubled quote stands for one, and a
    // quote left open takes the rest. A null character ends the text, so "/c" is lost. Blank text
    // gives an empty list, not a list of one empty item.
    const std::vector<Case> cases{
        {"a&&b&", u'&', {"a", "", "b", ""}},
        {"a/ /b", u'/', {"a", "", "b"}},
        {"a/ ", u'/', {"a"}},
        {"/a", u'/', {"", "a"}},
        {"\"q/x\"/y", u'/', {"q/x", "y"}},
        {"\"say \"\"hi\"\"\"/y", u'/', {"say \"hi\"", "y"}},
        {"\"open/end", u'/', {"open/end"}},
        {"  \t a", u'/', {"a"}},
        {"", u'/', {}},
        {" \n\t", u'/', {}},
        {"th?id=OHR.X_1920x1080.jpg&rf=LaDigue&pid=hp",
         u'&',
         {"th?id=OHR.X_1920x1080.jpg", "rf=LaDigue", "pid=hp"}},
        {QString("a/b") + QChar(0) + "/c", u'/', {"a", "b"}},
        {"a b/c", u'/', {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(delimitedSplit(c.text, c.delimiter), c.items) << c.text.toStdString();
    }
}

namespace {

// Whether name has the form given, where "#" stands for the digest of a name whose
// characters were replaced.
bool hasForm(const QString& name, const QString& form) {
    // The form "a.jpg_b-#.png" falls into "a.jpg_b-" and ".png". Escaping each part makes its
    // dots, "$" and brackets match only themselves.
    QStringList parts = form.split(u'#');
    for (QString& part : parts)
        part = QRegularExpression::escape(part);
    // The anchors make the whole name count: a form without "#" asks for exactly that name, and an
    // empty form accepts an empty name but no other text.
    return QRegularExpression("^" + parts.join("[0-9a-f]{8}") + "$").match(name).hasMatch();
}

}  // namespace

// The address goes through lastSegment, and that result goes to both downloadName and
// storedPictureName. In each row the stored name is either the download name or empty, for example
// for a ".txt" file or for ".jpg" with nothing before the dot.
TEST(FileNaming, LastSegmentAndBothNames) {
    struct Case {
        QString url;
        QString segment;
        QString download;
        QString stored;
    };
    // The extension runs from the last dot and keeps three characters, so "photo.jpeg" becomes
    // "photo.jpe". A digest stands before it only when a character was replaced: "name.jpg?x=1"
    // loses its query and needs none, while "a.jpg&b.png" has its "&" replaced and gets one.
    const std::vector<Case> cases{
        {"http://h/pictures/Example_1920x1080.jpg", "Example_1920x1080.jpg", "Example_1920x1080.jpg",
         "Example_1920x1080.jpg"},
        {"http://h/pictures/show?id=Example_1920x1080.jpg", "show?id=Example_1920x1080.jpg",
         "Example_1920x1080.jpg", "Example_1920x1080.jpg"},
        {"http://h/name.jpg?x=1", "name.jpg?x=1", "name.jpg", "name.jpg"},
        {"http://h/photo.jpeg", "photo.jpeg", "photo.jpe", "photo.jpe"},
        {"http://h/my.photo.jpeg", "my.photo.jpeg", "my.photo.jpe", "my.photo.jpe"},
        {"http://h/a.b.c.png", "a.b.c.png", "a.b.c.png", "a.b.c.png"},
        {"http://h/name.JPG", "name.JPG", "name.JPG", "name.JPG"},
        {"http://h/a.jpg&b.png", "a.jpg&b.png", "a.jpg_b-#.png", "a.jpg_b-#.png"},
        {"http://h/picture?x=1", "picture?x=1", "picture_x_1-#", ""},
        {"http://h/.jpg", ".jpg", ".jpg", ""},
        {"http://h/a.jp-g", "a.jp-g", "a.jp-g", ""},
        {"http://h/必应壁纸.jpg", "必应壁纸.jpg", "____-#.jpg", "____-#.jpg"},
        {"http://h/photo.图片", "photo.图片", "photo-#.__", ""},
        {"http://h/photo.jpé", "photo.jpé", "photo-#.jp_", ""},
        // What the service names its pictures today stays as it is.
        {"http://h/th?id=OHR.LaDigue_ZH-CN1234_1920x1080.jpg&rf=x",
         "th?id=OHR.LaDigue_ZH-CN1234_1920x1080.jpg&rf=x", "OHR.LaDigue_ZH-CN1234_1920x1080.jpg",
         "OHR.LaDigue_ZH-CN1234_1920x1080.jpg"},
        // Nothing a tool reading or expanding a path could act on, and one "_" for a
        // character beyond the basic plane.
        {"http://h/th?id=OHR.x$(touch${IFS}pwned)'`;~ 😀.jpg", "😀.jpg", "_-#.jpg", "_-#.jpg"},
        {"http://h/OHR.x$(touch${IFS}pwned)'`;\\.jpg", "OHR.x$(touch${IFS}pwned)'`;\\.jpg",
         "OHR.x__touch__IFS_pwned_____-#.jpg", ""},
        {"http://h/dir/", "", "", ""},
        {"", "", "", ""},
        {"plain.jpg", "plain.jpg", "plain.jpg", "plain.jpg"},
        {"http://h/a b.jpg", "b.jpg", "b.jpg", "b.jpg"},
        {"http://h/x\"<a|b>*.txt", "x\"<a|b>*.txt", "x__a_b__-#.txt", ""},
        // Control and direction characters would make a name that shows as another.
        {QString::fromUtf16(u"http://h/th?id=OHR.x\u009b2J\u202egpj.exe_1920x1080.jpg"),
         QString::fromUtf16(u"th?id=OHR.x\u009b2J\u202egpj.exe_1920x1080.jpg"),
         "OHR.x_2J_gpj.exe_1920x1080-#.jpg", "OHR.x_2J_gpj.exe_1920x1080-#.jpg"},
        {QString::fromUtf16(u"http://h/a\u007fb\u2066c\u2069\u0085.jpg"),
         QString::fromUtf16(u"a\u007fb\u2066c\u2069\u0085.jpg"), "a_b_c__-#.jpg", "a_b_c__-#.jpg"},
        {QString::fromUtf16(u"http://h/x\u202a\u202d"), QString::fromUtf16(u"x\u202a\u202d"), "x__-#", ""},
    };
    for (const Case& c : cases) {
        // The names are built from the segment actually returned, not from the expected one, so a
        // wrong cut shows in the name checks as well.
        const QString segment = lastSegment(c.url);
        EXPECT_EQ(segment, c.segment) << c.url.toStdString();
        EXPECT_TRUE(hasForm(downloadName(segment), c.download))
            << c.url.toStdString() << ": " << downloadName(segment).toStdString();
        EXPECT_TRUE(hasForm(storedPictureName(segment), c.stored))
            << c.url.toStdString() << ": " << storedPictureName(segment).toStdString();
    }
}

// The text goes in without lastSegment, which would have cut it at the slash. The "=" is replaced
// along with the nine, giving ten underscores, and with no extension the digest comes last.
TEST(FileNaming, DownloadNameReplacesTheNineCharactersOnlyWithoutAMatch) {
    EXPECT_TRUE(hasForm(downloadName("a\\b/c:d*e?f\"g<h>i|j=k"), "a_b_c_d_e_f_g_h_i_j_k-#"));
}

TEST(FileNaming, NamesThatDifferOnlyInReplacedCharactersNeverShareAFile) {
    // "Ü" and "Ë" both turn into one underscore, so the readable parts of the two names are equal
    // and only the digests keep the pictures in separate files.
    const QString one = downloadName("th?id=OHR.Übung_ROW1_1920x1080.jpg");
    const QString other = downloadName("th?id=OHR.Ëbung_ROW1_1920x1080.jpg");
    EXPECT_TRUE(hasForm(one, "OHR._bung_ROW1_1920x1080-#.jpg")) << one.toStdString();
    EXPECT_TRUE(hasForm(other, "OHR._bung_ROW1_1920x1080-#.jpg")) << other.toStdString();
    EXPECT_NE(one, other);
    // The digest must not depend on what stands before the picture's name: with or without
    // "th?id=" the result is the same, so a later run finds the file again.
    EXPECT_EQ(one, downloadName("OHR.Übung_ROW1_1920x1080.jpg")) << "the same name every run";
}

TEST(FileNaming, APictureStoredUnderAnEarlierNameIsFoundUnderIt) {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    // An empty file is enough, as the look-up is expected to go by the name alone.
    const auto make = [&](const QString& name) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    const QString segment = "th?id=OHR.必应&x_1920x1080.jpg";
    const QString name = downloadName(segment);
    // Nothing stored: the new name, where the download will put it.
    EXPECT_EQ(storedDownloadFile(folder, segment), folder + name);
    // Each earlier form, the one with the digest's place empty and the first one.
    for (const QString& earlier : {QString("OHR.必应&x_1920x1080.jpg"), QString("OHR.___x_1920x1080.jpg")}) {
        // The files pile up from one pass to the next. In the second pass both earlier names
        // exist, and the one with underscores is expected to win over the one that kept its
        // characters.
        make(earlier);
        EXPECT_EQ(storedDownloadFile(folder, segment), folder + earlier);
        EXPECT_EQ(storedPictureFile(folder, segment), folder + earlier);
    }
    // Stored under the name of today too: that one counts.
    make(name);
    EXPECT_EQ(storedPictureFile(folder, segment), folder + name);
    // Without a picture extension storedPictureFile gives an empty string, not the bare folder,
    // whereas storedDownloadFile still gives the path a download would be written to.
    EXPECT_EQ(storedPictureFile(folder, "picture?x=1"), "");
    EXPECT_EQ(storedDownloadFile(folder, "picture?x=1"), folder + downloadName("picture?x=1"));
}

// The expected path ends in a slash, since callers append the file name directly. It follows the
// program file and not the working directory, so it is the same wherever the program is started
// from.
TEST(FileNaming, ImageFolderIsBesideTheProgramFile) {
    const QString folder = imageFolder();
    EXPECT_EQ(folder, QFileInfo(daypaper::platform::programFilePath()).absolutePath() + "/image/");
    EXPECT_TRUE(QFileInfo(folder).isAbsolute());
}
