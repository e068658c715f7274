// Outside text on its way to the log: every control and direction character shown as
// a visible escape, and a long value cut with the size of what was left out.
#include "platform/LogText.h"

#include <gtest/gtest.h>

using daypaper::platform::kLogTextLimit;
using daypaper::platform::logText;

TEST(LogText, ControlAndDirectionCharactersBecomeVisibleEscapes) {
    const std::pair<QString, QString> cases[] = {
        {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"},
        {"灯塔 (© 摄影师)", "灯塔 (© 摄影师)"},
        {"a\x1b[2Jb", "a\\x1b[2Jb"},
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"x\r\ndaypaper.download: catalogued: y", "x\\x0d\\x0adaypaper.download: catalogued: y"},
        {QString(QChar(0)) + "\t\x7f", "\\x00\\x09\\x7f"},
        {QString::fromUtf8("\xc2\x9b"
                           "2J \xc2\x85 \xc2\xa0"),
         "\\u009b2J \\u0085 \xc2\xa0"},
        {QString::fromUtf16(u"gpj\u202eexe \u202a\u2066\u2069 \u202f"),
         "gpj\\u202eexe \\u202a\\u2066\\u2069 \u202f"},
        {QString::fromUtf16(u"\U0001F600"), QString::fromUtf16(u"\U0001F600")},
    };
    for (const auto& [text, logged] : cases) {
        EXPECT_EQ(logText(text), logged) << text.toStdString();
    }
}

TEST(LogText, ALongValueIsCutAndSaysHowMuchWasLeftOut) {
    const QString statusLine = "HTTP/1.1 500 " + QString(90 * 1024, u'B');
    const QString logged = logText(statusLine);
    EXPECT_EQ(logged,
              statusLine.left(kLogTextLimit) +
                  QStringLiteral("... (%1 more bytes left out)").arg(statusLine.size() - kLogTextLimit));
    EXPECT_EQ(logText(QString(kLogTextLimit, u'x')), QString(kLogTextLimit, u'x')) << "at the bound: whole";

    // Escapes count as the one character they stand for; a pair of surrogates stays
    // whole at the cut.
    EXPECT_EQ(logText(QString(kLogTextLimit + 1, u'\x1b')).count("\\x1b"), kLogTextLimit);
    const QString pairs = QString(kLogTextLimit - 1, u'x') + QString::fromUtf16(u"\U0001F600\U0001F600");
    EXPECT_EQ(logText(pairs), QString(kLogTextLimit - 1, u'x') + QString::fromUtf16(u"\U0001F600") +
                                  "... (4 more bytes left out)");
}
