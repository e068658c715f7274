#include "platform/WholeFile.h"

#include "platform/Error.h"
#include "platform/ExitGuard.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace daypaper::platform {

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw Error(QStringLiteral("Cannot write %1: %2").arg(path, reason));
}

// How old an unlocked temporary file must be before it is taken for a leftover when
// its writer cannot be asked: on a file system without unnamed files a writer's file
// has its name a moment before its lock, and another machine's writer is not seen.
constexpr int kLeftoverAgeSeconds = 5 * 60;

// This machine, as a temporary file's name gives it: writers on other machines (a home
// on NFS) are told apart.
QString machineTag() {
    static const QString tag =
        QString::number(qHash(QSysInfo::machineUniqueId() + QSysInfo::machineHostName().toUtf8()), 16);
    return tag;
}

// A temporary file is named after its final name, hidden, with this machine, the
// writer's process and a mark of its own, so that what a killed write left can be told
// from anything else in the folder and from a write under way.
QString temporaryTemplate(const QString& path) {
    const QFileInfo info(path);
    // One substitution: a "%1" in a folder's name is not a place for the next value.
    return QStringLiteral("%1/.%2.daypaper-%3.%4.XXXXXX")
        .arg(info.absolutePath(), info.fileName(), machineTag(),
             QString::number(QCoreApplication::applicationPid()));
}

// Whether the temporary file named name is surely a leftover: its writer, a process of
// this machine, has ended; or it is older than any write takes. The caller holds its
// lock, so no write is under way on it now.
bool isLeftover(const QString& name, const QFileInfo& file) {
    const QStringList parts = name.section(QStringLiteral(".daypaper-"), -1).split(u'.');
    // Ours: "mark" (as earlier versions named them) or "machine.process.mark".
    if ((parts.size() != 1 && parts.size() != 3) || parts.last().size() != 6) {
        return false;
    }
    if (parts.size() == 3 && parts[0] == machineTag()) {
        bool number = false;
        const pid_t writer = pid_t(parts[1].toLongLong(&number));
        if (number && writer > 0 && ::kill(writer, 0) != 0 && errno == ESRCH) {
            return true;
        }
    }
    return file.lastModified().secsTo(QDateTime::currentDateTime()) > kLeftoverAgeSeconds;
}

// Removes the temporary files of writes killed before their rename. A write under way
// holds a lock on its file until it is renamed; a killed one holds none.
void removeLeftovers(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".*.daypaper-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray leftover = QFile::encodeName(folder + u'/' + name);
        const int fd = ::open(leftover.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            continue;  // gone already: renamed by its write, or removed by another
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && isLeftover(name, QFileInfo(folder + u'/' + name))) {
            ::unlink(leftover.constData());
        }
        ::close(fd);
    }
}

// Gives the finished temporary file at from the name path unless a file has it; false
// when one has.
bool renameUnlessPresent(const QString& path, const QByteArray& from) {
    const QByteArray to = QFile::encodeName(path);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        fail(path, systemErrorText());
    }
    // A file system that cannot rename so: a link is made only where no name is.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    fail(path, systemErrorText());
}

}  // namespace

// Not QSaveFile: it does not report a failed flush or sync, nor sync the folder.
WholeFileWriter::WholeFileWriter(const QString& path) : path_(path), file_(temporaryTemplate(path)) {
    removeLeftovers(path);
    if (!file_.open()) {
        fail(path, file_.errorString());
    }
    // Taken before the file has a name (where the system opens it unnamed), so that no
    // other write ever takes it for a leftover. Where locks are not supported the write
    // goes on; only a leftover of its own would then stay.
    ::flock(file_.handle(), LOCK_EX);
}

QByteArray WholeFileWriter::head(qint64 count) {
    const qint64 end = file_.pos();
    if (!file_.seek(0)) {
        fail(path_, file_.errorString());
    }
    const QByteArray bytes = file_.read(count);
    if (!file_.seek(end)) {
        fail(path_, file_.errorString());
    }
    return bytes;
}

void WholeFileWriter::replace() { place(Existing::Replace); }

bool WholeFileWriter::placeUnlessPresent() { return place(Existing::Keep); }

// The temporary file goes with file_ on every failure, and when an existing file is kept.
bool WholeFileWriter::place(Existing existing) {
    WriteInProgress noExitNow;
    if (failed() || !file_.flush()) {
        fail(path_, file_.errorString());
    }
    if (::fsync(file_.handle()) != 0) {
        fail(path_, systemErrorText());
    }
    if (::fchmod(file_.handle(), mode_ & 07777) != 0) {
        fail(path_, systemErrorText());
    }
    const QByteArray temporary = QFile::encodeName(file_.fileName());
    if (existing == Existing::Replace) {
        if (std::rename(temporary.constData(), QFile::encodeName(path_).constData()) != 0) {
            fail(path_, systemErrorText());
        }
    } else if (!renameUnlessPresent(path_, temporary)) {
        return false;
    }
    file_.setAutoRemove(false);
    // A rename is only durable once the folder that holds the name is synced.
    try {
        syncFolder(QFileInfo(path_).absolutePath());
    } catch (const Error& error) {
        fail(path_, error.message());
    }
    return true;
}

namespace {

// The write as a whole is one no exit cuts in half.
bool writeWhole(const QString& path, const QByteArray& bytes, bool replace, mode_t mode = kReadableByAll) {
    WriteInProgress noExitNow;
    WholeFileWriter file(path);
    file.setMode(mode);
    if (file.device().write(bytes) != bytes.size()) {
        fail(path, file.device().errorString());
    }
    if (!replace) {
        return file.placeUnlessPresent();
    }
    file.replace();
    return true;
}

}  // namespace

void writeWholeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    writeWhole(path, bytes, true, mode);
}

bool writeNewWholeFile(const QString& path, const QByteArray& bytes) {
    return writeWhole(path, bytes, false);
}

}  // namespace daypaper::platform
