// A write that a signal interrupts before it has written anything (EINTR) is made again: the
// save goes on as if nothing had happened. This suite's program is linked with
// --wrap=write, so that the replacement's write() comes here first and can be interrupted at
// will; a real interruption of a write to a disk file cannot be brought about on purpose.

#include "origin/SafeReplace.h"
#include "origin/tests/FileFolderTest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

#include <sys/types.h>

namespace {

// The writes still to be interrupted.
int interruptionsLeft = 0;

} // namespace

// The names that the linker's --wrap gives the real call and its wrapper.
extern "C" ssize_t __real_write(int fd, const void* data, std::size_t size);

extern "C" ssize_t __wrap_write(int fd, const void* data, std::size_t size) {
    if (interruptionsLeft > 0) {
        --interruptionsLeft;
        errno = EINTR;
        return -1;
    }
    return __real_write(fd, data, size);
}

namespace portena {
namespace {

using namespace std::string_view_literals;

using SafeReplaceInterrupted = FileFolderTest;

TEST_F(SafeReplaceInterrupted, AnInterruptedWriteIsMadeAgain) {
    WriteBytes("portena.ini", "13\0"sv);
    interruptionsLeft = 3;

    ReplaceFile("portena.ini", "47\0"sv);

    EXPECT_EQ(interruptionsLeft, 0) << "the replacement wrote through another call";
    EXPECT_EQ(ReadBytes("portena.ini"), "47\0"sv);
    EXPECT_FALSE(HoldsTemporaryFile());
}

} // namespace
} // namespace portena
