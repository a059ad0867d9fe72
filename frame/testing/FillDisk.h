#pragma once

// Fills the file system that holds `folder` with a file "filler" until it has no room left.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace portena::testing {

// True when the disk is full afterwards.
inline bool FillDisk(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/filler")).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
    }
    const int error = errno;
    ::close(fd);
    return error == ENOSPC;
}

} // namespace portena::testing
