// daypaper.conf of any bytes: read without a crash or a hang, every warning names the
// file, and no user information of an address is ever echoed, whatever line holds it.
#include "app/Settings.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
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
    // On any line, with or without "=", what stands between its first "://" and its
    // last "@" may be a password: made a mark found nowhere else, no warning may show it.
    static const QByteArray mark = "Pw0rdMark";
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
        const qsizetype scheme = line.indexOf(QStringLiteral("://"));
        const qsizetype at = line.lastIndexOf(u'@');
        if (scheme < 0 || at <= scheme + 3) {
            continue;
        }
        const QByteArray secret = line.mid(scheme + 3, at - scheme - 3).toUtf8();
        if (bytes.count(secret) != 1 || bytes.contains(mark)) {
            continue;
        }
        for (const QString& warning : warningsOf(QByteArray(bytes).replace(secret, mark))) {
            FUZZ_CHECK(!warning.contains(QLatin1String(mark)));
        }
    }
    return 0;
}
