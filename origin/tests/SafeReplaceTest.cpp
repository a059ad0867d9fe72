// The replacement of a file that the origin file's save goes through: the new content takes the
// file's place whole or not at all, through links, with the old file's permissions; what cannot
// be replaced is refused with the errno of the refusal and left exactly as it was, on a full disk
// too.

#include "origin/SafeReplace.h"
#include "origin/tests/FileFolderTest.h"
#include "testsupport/ChildAnswer.h"
#include "testsupport/FillDisk.h"
#include "testsupport/SmallTmpfs.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace portena {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view OldBytes = "13\0"sv;
constexpr std::string_view NewBytes = "47\0"sv;

// "replaced", or the errno of the refusal.
std::string ReplaceAndAnswer() {
    try {
        ReplaceFile("portena.ini", NewBytes);
        return "replaced";
    } catch (const std::system_error& error) {
        return "errno " + std::to_string(error.code().value());
    }
}

std::string Errno(int value) {
    return "errno " + std::to_string(value);
}

using SafeReplaceTest = FileFolderTest;

struct TReplaceRow {
    std::string_view Note;
    void (*Prepare)();
    const char* WrittenPath; // the file that receives the bytes
    mode_t Mode;             // permission bits of the written file
};

void PrintTo(const TReplaceRow& row, std::ostream* os) {
    *os << row.Note;
}

class SafeReplace : public SafeReplaceTest, public testing::WithParamInterface<TReplaceRow> {};

void PrepareOldFile() {
    WriteBytes("portena.ini", OldBytes);
}

void PrepareLinkToOldFile() {
    fs::create_directory("sub");
    WriteBytes("sub/real.ini", OldBytes);
    fs::create_symlink("sub/real.ini", "portena.ini");
}

// clang-format off
const TReplaceRow ReplaceRows[] = {
    {"a new file", [] {}, "portena.ini", 0644},
    {"an old file", PrepareOldFile, "portena.ini", 0644},
    {"a longer old file is replaced whole", [] {
        WriteBytes("portena.ini", "2147483647\r\nmore\x1A");
    }, "portena.ini", 0644},
    {"the old file's permissions stay", [] {
        PrepareOldFile();
        fs::permissions("portena.ini", fs::perms::owner_read | fs::perms::owner_write);
    }, "portena.ini", 0600},
    {"through a link, into the file it points to", PrepareLinkToOldFile, "sub/real.ini", 0644},
    {"through a chain of links", [] {
        fs::create_directory("sub");
        WriteBytes("sub/real.ini", OldBytes);
        fs::create_symlink("real.ini", "sub/link.ini");
        fs::create_symlink("sub/link.ini", "portena.ini");
    }, "sub/real.ini", 0644},
};
// clang-format on

TEST_P(SafeReplace, PutsTheContentInTheFilesPlace) {
    const TReplaceRow& row = GetParam();
    row.Prepare();
    const bool wasLink = fs::is_symlink("portena.ini");
    const fs::path linkTarget = wasLink ? fs::read_symlink("portena.ini") : fs::path();
    const int descriptors = OpenDescriptorCount();

    ReplaceFile("portena.ini", NewBytes);

    EXPECT_EQ(ReadBytes(row.WrittenPath), NewBytes);
    EXPECT_EQ(ModeOf(row.WrittenPath) & 07777, row.Mode);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(row.WrittenPath)));
    EXPECT_EQ(fs::is_symlink("portena.ini"), wasLink);
    if (wasLink) {
        EXPECT_EQ(fs::read_symlink("portena.ini"), linkTarget);
    }
    EXPECT_FALSE(HoldsTemporaryFile());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Rows, SafeReplace, testing::ValuesIn(ReplaceRows));

struct TRefusalRow {
    std::string_view Note;
    void (*Prepare)();
    void (*InChild)(); // limits of the replacing process, or nullptr
    int ErrnoValue;
};

void PrintTo(const TRefusalRow& row, std::ostream* os) {
    *os << row.Note;
}

class SafeReplaceRefusal : public SafeReplaceTest,
                           public testing::WithParamInterface<TRefusalRow> {};

// clang-format off
const TRefusalRow RefusalRows[] = {
    {"a read-only file", [] {
        PrepareOldFile();
        fs::permissions("portena.ini", fs::perms::owner_read);
    }, nullptr, EACCES},
    {"a read-only folder", [] {
        PrepareOldFile();
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    }, nullptr, EACCES},
    {"a read-only folder without a file", [] {
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    }, nullptr, EACCES},
    {"a folder of that name", [] {
        fs::create_directory("portena.ini");
        WriteBytes("portena.ini/keep.txt", "kept");
    }, nullptr, EISDIR},
    {"a link to a folder", [] {
        fs::create_directory("sub");
        fs::create_directory_symlink("sub", "portena.ini");
    }, nullptr, EISDIR},
    {"a link to nothing", [] { fs::create_symlink("missing.ini", "portena.ini"); }, nullptr,
     ENOENT},
    {"a link to itself", [] { fs::create_symlink("portena.ini", "portena.ini"); }, nullptr,
     ELOOP},
    {"a link to a read-only file", [] {
        PrepareLinkToOldFile();
        fs::permissions("sub/real.ini", fs::perms::owner_read);
    }, nullptr, EACCES},
    {"a link into a read-only folder", [] {
        PrepareLinkToOldFile();
        fs::permissions("sub", fs::perms::owner_read | fs::perms::owner_exec);
    }, nullptr, EACCES},
    {"a pipe of that name", [] { ASSERT_EQ(::mkfifo("portena.ini", 0644), 0); }, nullptr,
     EINVAL},
    {"a link to a device", [] { fs::create_symlink("/dev/null", "portena.ini"); }, nullptr,
     EINVAL},
    {"no room to write", PrepareOldFile, [] {
        // Only the first byte fits; the next write fails with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1, 1};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }, EFBIG},
};
// clang-format on

TEST_P(SafeReplaceRefusal, FailsAndLeavesEverythingAsItWas) {
    const TRefusalRow& row = GetParam();
    row.Prepare();
    const std::map<std::string, std::string> before = SnapshotOfWorkFolder();
    const std::optional<std::string> outcome =
        RunUnprivileged(ReplaceAndAnswer,
                        row.InChild ? std::function<void()>(row.InChild) : std::function<void()>());
    if (!outcome) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(*outcome, Errno(row.ErrnoValue));
    EXPECT_EQ(SnapshotOfWorkFolder(), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, SafeReplaceRefusal, testing::ValuesIn(RefusalRows));

constexpr std::string_view Unmountable = "cannot mount a tmpfs here";

// In the child: a small tmpfs as working folder, with the old file and a filler that takes the
// rest; then the replacement. Answers what happened and what the folder holds afterwards, apart
// from the filler.
std::string ReplaceOnFullDisk(const fs::path& folder) {
    if (!testsupport::EnterOwnMountNamespace() || !testsupport::MountSmallTmpfs(folder) ||
        ::chdir(folder.c_str()) != 0) {
        return std::string(Unmountable);
    }
    {
        std::ofstream old("portena.ini", std::ios::binary);
        old.write(OldBytes.data(), static_cast<std::streamsize>(OldBytes.size()));
    }
    if (!testsupport::FillDisk(".")) {
        return "the disk did not fill";
    }
    std::string answer = ReplaceAndAnswer() + "|" + ReadBytes("portena.ini") + "|";
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name != "filler") {
            answer += name + ";";
        }
    }
    return answer;
}

TEST(SafeReplaceFullDisk, FailsWithNoSpaceAndKeepsTheOldFile) {
    const testsupport::TTemporaryFolder folder("portena-full");
    const testsupport::TChildAnswer child =
        testsupport::AnswerFromChild([&] { return ReplaceOnFullDisk(folder.Path()); });
    ASSERT_TRUE(child.ExitedCleanly()) << child.Text;
    if (child.Text == Unmountable) {
        GTEST_SKIP() << Unmountable;
    }
    EXPECT_EQ(child.Text, Errno(ENOSPC) + "|" + std::string(OldBytes) + "|portena.ini;");
}

} // namespace
} // namespace portena
