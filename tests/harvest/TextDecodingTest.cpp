// How reply bodies become text: which charset, and decoding with it.
#include "harvest/TextDecoding.h"

#include <gtest/gtest.h>

using daypaper::harvest::decodeReplyText;

TEST(TextDecoding, CharsetRulesAndConverters) {
    const QByteArray utf8Page = "<html><head><meta charset=\"utf-8\"></head>必应</html>";
    const QByteArray gbk = "\xB1\xD8\xD3\xA6";  // 必应 in GBK
    struct Case {
        const char* what;
        QByteArray contentType;
        QByteArray body;
        QString text;
    };
    const std::vector<Case> cases{
        {"header charset", "text/plain; charset=UTF-8", "caf\xC3\xA9", QStringLiteral("café")},
        {"quoted header charset", "text/plain; charset=\"utf-8\"", "caf\xC3\xA9", QStringLiteral("café")},
        {"html without any charset is ISO-8859-1", "text/html", "caf\xC3\xA9",
         QString::fromLatin1("caf\xC3\xA9")},
        {"meta charset of an html page", "text/html", utf8Page,
         QStringLiteral("<html><head><meta charset=\"utf-8\"></head>必应</html>")},
        {"meta charset replaces the header's", "text/html; charset=ISO-8859-1", utf8Page,
         QStringLiteral("<html><head><meta charset=\"utf-8\"></head>必应</html>")},
        {"http-equiv meta", "text/html",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">" + gbk,
         QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">必应")},
        {"xml declaration", "application/rss+xml; charset=ISO-8859-1",
         "<?xml version=\"1.0\" encoding=\"GBK\"?><a>" + gbk + "</a>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?><a>必应</a>")},
        {"xml without declaration is UTF-8", "application/xml", "<a>\xC3\xA9</a>",
         QStringLiteral("<a>é</a>")},
        {"xml byte-order mark", "application/xml", QByteArray("\xFF\xFE<\0a\0>\0", 8), QStringLiteral("<a>")},
        {"text/* default", "text/css", "\xE9", QStringLiteral("é")},
        {"text/xml default is us-ascii", "text/xml", "<a/>", QStringLiteral("<a/>")},
        {"json is UTF-8", "application/json", "{\"t\":\"\xE5\xBF\x85\"}", QStringLiteral("{\"t\":\"必\"}")},
        {"+json is UTF-8", "application/vnd.x+json", "\xE5\xBF\x85", QStringLiteral("必")},
        {"other types byte for byte", "application/octet-stream", "\xE5\xBF\x85",
         QString::fromLatin1("\xE5\xBF\x85")},
        {"unknown charset byte for byte", "text/plain; charset=x-no-such", "\xE5\xBF\x85",
         QString::fromLatin1("\xE5\xBF\x85")},
        {"GBK", "text/plain; charset=GBK", gbk, QStringLiteral("必应")},
        {"no content type byte for byte", "", "\xE9", QString::fromLatin1("\xE9")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeReplyText(c.body, c.contentType), c.text) << c.what;
    }
}

TEST(TextDecoding, InvalidBytesBecomeReplacementCharacters) {
    const QString text = decodeReplyText(
        "a\xFF"
        "b",
        "text/plain; charset=us-ascii");
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(text[0], u'a');
    EXPECT_EQ(text[1], QChar::ReplacementCharacter) << "not taken byte for byte";
    EXPECT_EQ(text[2], u'b');
}
