// The descriptor owner that every file operation goes through: it closes what it holds exactly
// once, descriptor 0 included, and forgets a descriptor once it has closed it.

#include "origin/FileDescriptor.h"
#include "testsupport/ChildAnswer.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace portena {
namespace {

bool IsOpenDescriptor(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(FileDescriptor, CloseForgetsTheDescriptor) {
    int reused = -1;
    {
        TFileDescriptor first(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(first.IsOpen());
        const int number = first.Get();
        EXPECT_EQ(first.Close(), 0);
        EXPECT_FALSE(first.IsOpen());
        EXPECT_FALSE(IsOpenDescriptor(number));
        // The lowest free number comes back for the next file, which is no longer first's.
        reused = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(reused, number);
    }
    EXPECT_TRUE(IsOpenDescriptor(reused)) << "closed again by its former owner";
    ::close(reused);
}

// An owner made empty holds no descriptor, and leaving it closes none: not descriptor 0.
TEST(FileDescriptor, AnEmptyOwnerHoldsNone) {
    {
        const TFileDescriptor none;
        EXPECT_FALSE(none.IsOpen());
        EXPECT_EQ(none.Get(), -1);
    }
    EXPECT_TRUE(IsOpenDescriptor(0));
}

TEST(FileDescriptor, DescriptorZeroIsOneLikeAnyOther) {
    const testsupport::TChildAnswer child = testsupport::AnswerFromChild([] {
        ::close(0);
        std::string answer;
        {
            const TFileDescriptor file(::open("/dev/null", O_RDONLY | O_CLOEXEC));
            answer += file.Get() == 0 ? "got 0" : "got " + std::to_string(file.Get());
            answer += file.IsOpen() ? ", open" : ", taken for none";
        }
        answer += IsOpenDescriptor(0) ? ", left open" : ", closed";
        return answer;
    });
    EXPECT_EQ(child.TextOrWhyNot(), "got 0, open, closed");
}

} // namespace
} // namespace portena
