#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <sys/types.h>

namespace daypaper::platform {

// What a whole-file write places a file with, unless asked otherwise.
inline constexpr mode_t kReadableByAll = 0644;

// Writes bytes to path in one piece: into a temporary file beside it, checked at every
// step (write, flush, sync to disk) and only then renamed into place, after which the
// folder is synced too, so that the new name survives a power cut as well as the data.
// A failure raises an error and leaves whatever was at path before; no exit cuts the
// write in half. The file is placed with the permission bits of mode.
void writeWholeFile(const QString& path, const QByteArray& bytes, mode_t mode = kReadableByAll);

// The same for a file that must not replace one: written only when no file has the
// name path as the write ends (a file another process made meanwhile stays as it is,
// even when that process has it open). Returns whether it was written.
bool writeNewWholeFile(const QString& path, const QByteArray& bytes);

// A whole-file write made in pieces, for a file too large to hold in memory: written
// into the temporary file beside path (device()), then synced and renamed into place
// as writeWholeFile does (replace()). The exit waits for replace(), not for the pieces
// before it. Until then path is untouched, and a writer never placed takes its
// temporary file with it; one the process ends under is removed by a later write.
class WholeFileWriter {
public:
    // Raises when the temporary file cannot be made.
    explicit WholeFileWriter(const QString& path);
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    QIODevice& device() { return file_; }
    // The permission bits the file is placed with (kReadableByAll unless set).
    void setMode(mode_t mode) { mode_ = mode; }
    // Whether a write to device() failed.
    bool failed() const { return file_.error() != QFileDevice::NoError; }
    // The first count bytes written.
    QByteArray head(qint64 count);
    // Puts the file in place of whatever path named; raises on any failure.
    void replace();
    // Puts the file at path unless a file has that name by then; whether it did.
    bool placeUnlessPresent();

private:
    enum class Existing { Replace, Keep };
    bool place(Existing existing);

    QString path_;
    QTemporaryFile file_;
    mode_t mode_ = kReadableByAll;
};

}  // namespace daypaper::platform
