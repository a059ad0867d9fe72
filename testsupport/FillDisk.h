#pragma once

// Fills the file system that holds `folder` with a file "filler" until it has no room left, so
// that the next write there fails as on a full disk.

#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace portena::testsupport {

// True when the disk refused with ENOSPC.
inline bool FillDisk(const std::filesystem::path& folder) {
    const int fd =
        ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const int error = errno;
    ::close(fd);
    return error == ENOSPC;
}

} // namespace portena::testsupport
