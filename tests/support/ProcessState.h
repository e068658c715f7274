#pragma once

#include <QFile>
#include <QProcess>

namespace daypaper::test {

// Whether process has stopped itself (its state in /proc is "T"), so that going on can
// only come from the test.
inline bool stopped(const QProcess& process) {
    QFile status(QStringLiteral("/proc/%1/stat").arg(process.processId()));
    if (!status.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = status.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state > 1 && state < line.size() && line[state] == 'T';
}

}  // namespace daypaper::test
