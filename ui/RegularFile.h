#pragma once

#include <QFile>
#include <QString>

namespace daypaper::ui {

// Whether a link at the file's own name is followed.
enum class Links { Follow, DoNotFollow };

// Opens path for reading into file only when it is a regular file, without ever
// blocking on the opening (a FIFO, a device or a socket planted there is refused, not
// waited for). Raises an error naming the file otherwise.
void openRegularFile(const QString& path, QFile& file, Links links = Links::Follow);

}  // namespace daypaper::ui
