// daypaper.conf of any bytes: read without a crash or a hang, every warning names the
// file, and the password of a proxy line is never echoed.
#include "app/Settings.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

QStringList warnings;

void record(QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; }

// The folder the settings file goes to, made once for the run.
QString configFolder() {
    static const QString folder = [] {
        const QString made = QDir::temp().filePath(QStringLiteral("daypaper-fuzz-%1").arg(getpid()));
        QDir().mkpath(made + QStringLiteral("/daypaper"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(made));
        qInstallMessageHandler(record);
        return made;
    }();
    return folder;
}

// Writes bytes as the settings file and reads it; returns its warnings.
QStringList warningsOf(const QByteArray& bytes) {
    QFile file(configFolder() + QStringLiteral("/daypaper/daypaper.conf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::abort();
    }
    file.write(bytes);
    file.close();
    warnings.clear();
    daypaper::app::readSettings(QStringLiteral("http://compiled.in"));
    return warnings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& warning : warningsOf(bytes)) {
        FUZZ_CHECK(warning.contains(QStringLiteral("daypaper.conf")));
    }
    // A proxy line's password (between "://" and the last "@" of its value), made a
    // mark found nowhere else: no warning may show the mark.
    static const QByteArray mark = "Pw0rdMark";
    static const QRegularExpression proxyLine(QStringLiteral("^[ \\t]*proxy[ \\t]*=(.*)$"),
                                              QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(bytes);
    for (auto match = proxyLine.globalMatch(text); match.hasNext();) {
        const QString value = match.next().captured(1);
        const qsizetype scheme = value.indexOf(QStringLiteral("://"));
        const qsizetype at = value.lastIndexOf(u'@');
        if (scheme < 0 || at <= scheme + 3) {
            continue;
        }
        const QByteArray secret = value.mid(scheme + 3, at - scheme - 3).toUtf8();
        if (bytes.count(secret) != 1 || bytes.contains(mark)) {
            continue;
        }
        for (const QString& warning : warningsOf(QByteArray(bytes).replace(secret, mark))) {
            FUZZ_CHECK(!warning.contains(QLatin1String(mark)));
        }
    }
    return 0;
}
