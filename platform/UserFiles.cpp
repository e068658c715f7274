/*
 * Reads small files whole after checking who could have changed them. readUserFile judges the
 * parent folder first, then opens the file through openRegularFile, then holds it to the size
 * limit; readUsableUserFile turns its errors into a log line. The result keeps two cases apart:
 * nothing means there is no file, while an error means there is one that must not be used.
 */
#include "platform/UserFiles.h"

#include "platform/Error.h"
#include "platform/LogText.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace daypaper::platform {

namespace {

Q_LOGGING_CATEGORY(lcFiles, "daypaper.files", QtInfoMsg)

// A group of the user's own: their primary group, with no member named besides (the
// group each user gets on Debian, which a umask of 002 leaves writable).
// Asked on any thread: the re-entrant look-ups, into buffers of their own.
bool ownGroup(gid_t group) {
    std::vector<char> userBuffer(16384);
    std::vector<char> groupBuffer(65536);
    passwd userEntry{};
    struct group groupEntry {};
    passwd* user = nullptr;
    struct group* entry = nullptr;
    ::getpwuid_r(::geteuid(), &userEntry, userBuffer.data(), userBuffer.size(), &user);
    ::getgrgid_r(group, &groupEntry, groupBuffer.data(), groupBuffer.size(), &entry);
    // A failed look-up, or an entry too big for its buffer, leaves the pointer null; the answer is
    // then no, and a group-writable folder is refused.
    return user && entry && user->pw_gid == group && (!entry->gr_mem || !entry->gr_mem[0]);
}

bool ownFolder(const struct stat& status, Folder folder) {
    const bool owner = status.st_uid == ::geteuid() || (folder == Folder::System && status.st_uid == 0);
    // For a folder of the user's own, 0755 passes, 0775 passes only with a group of their own, and
    // 0777 fails. One owned by root passes only for Folder::System and never when its group may
    // write.
    return S_ISDIR(status.st_mode) && owner && (status.st_mode & S_IWOTH) == 0 &&
           ((status.st_mode & S_IWGRP) == 0 || (status.st_uid == ::geteuid() && ownGroup(status.st_gid)));
}

}  // namespace

void openRegularFile(const QString& path, QFile& file, Links links) {
    // O_NOFOLLOW concerns only the last part of the path; links among the folders above it are
    // still followed.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::DoNotFollow ? O_NOFOLLOW : 0);
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags);
    if (descriptor < 0) {
        throw Error(QStringLiteral("Cannot open %1: %2").arg(QFileInfo(path).fileName(), systemErrorText()));
    }
    struct stat status {};
    // Asked of the open descriptor, not of the path, so the answer holds for the very file that is
    // read even if the name is given to another meanwhile.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw Error(QStringLiteral("%1 is not a regular file").arg(QFileInfo(path).fileName()));
    }
    // Once this succeeds the descriptor belongs to file, which closes it; before that, each
    // failure has to close it here.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw Error(QStringLiteral("Cannot open %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    }
}

bool isPrivateFolder(const QString& path) {
    struct stat status {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR. The mask takes the
    // group's and others' bits: 0700 leaves 0, 0750 leaves 050 and is refused.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

std::optional<QByteArray> readUserFile(const QString& path, qint64 maxBytes, Folder folder) {
    const QString parent = QFileInfo(path).absolutePath();
    struct stat status {};
    if (::stat(QFile::encodeName(parent).constData(), &status) != 0) {
        // No folder, or a plain file where a folder should be, means there can be no file either;
        // other failures, such as a folder that may not be searched, are errors.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, systemErrorText()));
    }
    if (folder == Folder::Private ? !isPrivateFolder(parent) : !ownFolder(status, folder)) {
        throw Error(QStringLiteral("%1 is not used: its folder is not %2")
                        .arg(path, folder == Folder::Private
                                       ? QStringLiteral("private to this user")
                                       : QStringLiteral("this user's own, or others may write to it")));
    }
    QFile file;
    try {
        openRegularFile(path, file, folder == Folder::Private ? Links::DoNotFollow : Links::Follow);
    } catch (const Error& error) {
        // exists() follows links and is false for a dangling one, so isSymLink() is asked too:
        // such a link is reported, not taken for a missing file.
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) {
            return std::nullopt;
        }
        throw Error(QStringLiteral("%1 is not used: %2").arg(path, error.message()));
    }
    if (file.size() > maxBytes) {
        throw Error(QStringLiteral("%1 is not used: it is larger than %2 bytes")
                        .arg(path, QString::number(maxBytes)));
    }
    // It may grow meanwhile: never more than the limit is read.
    QByteArray bytes = file.read(maxBytes + 1);
    // A failed read can return an empty array just as an empty file does; only the error state
    // tells them apart.
    if (file.error() != QFileDevice::NoError) {
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    // The one extra byte asked for shows the excess: with a limit of 10, a file of 10 bytes passes
    // and one that has grown gives 11.
    if (bytes.size() > maxBytes) {
        throw Error(QStringLiteral("%1 is not used: it is larger than %2 bytes")
                        .arg(path, QString::number(maxBytes)));
    }
    return bytes;
}

std::optional<QByteArray> readUsableUserFile(const QString& path, qint64 maxBytes, Folder folder) {
    try {
        return readUserFile(path, maxBytes, folder);
    } catch (const Error& error) {
        qCWarning(lcFiles).noquote() << "not usable:" << logText(error.message());
        return std::nullopt;
    }
}

}  // namespace daypaper::platform
