/*
 * Finds the running program's file through /proc and derives a title from a file name.
 */
#include "platform/ProgramFile.h"

#include <QFileInfo>

#include <unistd.h>

#include <climits>

namespace daypaper::platform {

QString programFilePath() {
    // /proc/self/exe is the file actually running, whatever argv[0] says.
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the length n goes along with the buffer below.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return {};
    }
    return QString::fromLocal8Bit(buffer, n);
}

// "/opt/MyTool.v2.bin" gives "Mytool"; a name starting with a full stop gives an empty title.
QString applicationTitle(const QString& programFile) {
    QString name = QFileInfo(programFile).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

}  // namespace daypaper::platform
