// Byte sources.

#include "cli/Input.h"

#include <algorithm>
#include <cerrno>
#include <streambuf>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/Interrupt.h"

namespace portena {

// Gives at most what the stream has ready, so a caller is not held up until `size` bytes have
// come; 0 means the end or a failure.
std::size_t TStreamBytes::ReadSome(char* buffer, std::size_t size) {
    std::streambuf* const stream = in_.rdbuf();
    if (stream == nullptr || size == 0) {
        return 0;
    }
    try {
        // sgetc waits for one byte; after it the buffer holds what is there without waiting.
        if (std::streambuf::traits_type::eq_int_type(stream->sgetc(),
                                                     std::streambuf::traits_type::eof())) {
            return 0;
        }
        // in_avail may give 0 or -1 for a stream without a buffer, though sgetc has just seen a
        // byte; with 10 ready and room for 4, 4 are taken.
        const std::streamsize ready = std::max<std::streamsize>(stream->in_avail(), 1);
        const std::streamsize wanted = std::min(ready, static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(stream->sgetn(buffer, wanted));
    } catch (...) {
        failed_ = true;
        return 0;
    }
}

// 0 stands for an empty file, a pipe or terminal, and a failed fstat alike.
std::uint64_t TFileBytes::RegularFileSize() const {
    struct stat status {};
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

std::size_t TFileBytes::ReadSome(char* buffer, std::size_t size) {
    // A failure or an interrupt is final; a plain end of file leaves Finished, so a later call
    // reads again.
    if (ending_ != TInputEnd::Finished) {
        return 0;
    }
    for (;;) {
        // Looked at again after EINTR, so a signal that sets the request ends the input, while
        // another just repeats the read.
        if (InterruptRequested()) {
            ending_ = TInputEnd::Interrupted;
            return 0;
        }
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0) {
            bytesRead_ += static_cast<std::uint64_t>(got);
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            ending_ = TInputEnd::Failed;
            return 0;
        }
    }
}

} // namespace portena
