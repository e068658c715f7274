#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace daypaper::platform {

// Whether a link at the file's own name is followed.
enum class Links { Follow, DoNotFollow };

// Opens path for reading into file only when it is a regular file, without ever
// blocking on the opening (a FIFO, a device or a socket planted there is refused, not
// waited for). Raises an error naming the file otherwise.
void openRegularFile(const QString& path, QFile& file, Links links = Links::Follow);

// The folders a file another program could have placed may be read from: the user's
// own (owned by them and writable by no one else), the system's (owned by the user or
// by root, and writable by no one else, as /etc/xdg), or private (no one else may even
// enter it, and not a link), as a cache of files that are trusted once read.
enum class Folder { Own, System, Private };

// Whether path is a folder of this user's own that no one else may enter, and not a
// link: nobody else can then place a link or a file of theirs in it.
bool isPrivateFolder(const QString& path);

// The one reader of every file read whole from a place another program can write:
// only a regular file of at most maxBytes, opened without blocking, in a folder of the
// kind asked (a private folder's file is not followed through a link). Nothing when
// there is no file; raises an error naming the file and why it is not usable otherwise.
std::optional<QByteArray> readUserFile(const QString& path, qint64 maxBytes, Folder folder = Folder::Own);

// The same for a caller that goes on without the file: one that is not usable is said
// in the log (daypaper.files) and read as none.
std::optional<QByteArray> readUsableUserFile(const QString& path, qint64 maxBytes,
                                             Folder folder = Folder::Own);

}  // namespace daypaper::platform
