// The standard streams' connections, through POSIX.

#include "cli/modes/Terminal.h"

#include <sys/stat.h>
#include <unistd.h>

namespace portena {

// Asks POSIX about a file descriptor and turns a failed call into false or 0.
bool IsTerminal(int fd) {
    return isatty(fd) == 1;
}

std::uint64_t RegularFileSize(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

std::uint64_t FileOffset(int fd) {
    // Seeking by 0 bytes reports the offset without moving it; on a pipe it fails with -1.
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    return offset < 0 ? 0 : static_cast<std::uint64_t>(offset);
}

} // namespace portena
