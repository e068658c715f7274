#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

namespace daypaper::test {

// A small file system of the test's own (a tmpfs, which needs root) that fill() leaves
// without a free byte: files can still be made there, but no data written.
class FullFileSystem {
public:
    FullFileSystem() {
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()), "tmpfs", 0, "size=64k") == 0;
    }
    ~FullFileSystem() {
        if (mounted_) {
            ::umount2(QFile::encodeName(dir_.path()), MNT_DETACH);
        }
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }

    // Takes every free byte.
    void fill() {
        QFile filler(dir_.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            return;
        }
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

}  // namespace daypaper::test
