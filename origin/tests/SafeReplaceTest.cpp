// The replacement of a file that the origin file's save goes through: the new content takes the
// file's place whole or not at all, through links, with the old file's permissions; what cannot
// be replaced is refused with the errno of the refusal and left exactly as it was, on a full disk
// too.

#include "origin/SafeReplace.h"
#include "origin/tests/FileFolderTest.h"
#include "testsupport/ChildAnswer.h"
#include "testsupport/FailingSyscall.h"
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
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace portena {
namespace {

using namespace std::string_view_literals;

// The sv suffix keeps the NUL in the view, so both contents are three bytes. They differ in both
// digits, so a file holding a mixture would equal neither.
constexpr std::string_view OldBytes = "13\0"sv;
constexpr std::string_view NewBytes = "47\0"sv;

// "replaced", or the errno of the refusal.
std::string ReplaceAndAnswer() {
    // Uses the default options: links are followed, and a folder that takes no new file means a
    // refusal. ReplaceFile reports failures as exceptions, which are turned into text so that they
    // can come back from a child.
    try {
        ReplaceFile("portena.ini", NewBytes);
        return "replaced";
    } catch (const std::system_error& error) {
        return "errno " + std::to_string(error.code().value());
    }
}

// Writes an expected errno in the form that ReplaceAndAnswer gives, so that whole answers can be
// compared.
std::string Errno(int value) {
    return "errno " + std::to_string(value);
}

using SafeReplaceTest = FileFolderTest;

struct TReplaceRow {
    std::string_view Note;
    void (*Prepare)();
    // Differs from portena.ini where that is a link, since the content goes to the end of the
    // chain.
    const char* WrittenPath; // the file that receives the bytes
    mode_t Mode;             // permission bits of the written file
};

// Lets GoogleTest name the row in its output instead of dumping its bytes.
void PrintTo(const TReplaceRow& row, std::ostream* os) {
    *os << row.Note;
}

// The fixture already contains testing::Test, so only the parameter interface is added here.
class SafeReplace : public SafeReplaceTest, public testing::WithParamInterface<TReplaceRow> {};

void PrepareOldFile() {
    WriteBytes("portena.ini", OldBytes);
}

// A link's relative target is resolved from the folder that holds the link, here the working
// folder.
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
        // Narrower than the 0644 expected of a new file, so a replacement that kept its own
        // permissions would show.
        fs::permissions("portena.ini", fs::perms::owner_read | fs::perms::owner_write);
    }, "portena.ini", 0600},
    {"through a link, into the file it points to", PrepareLinkToOldFile, "sub/real.ini", 0644},
    {"through a chain of links", [] {
        fs::create_directory("sub");
        WriteBytes("sub/real.ini", OldBytes);
        // "real.ini" is meant from sub, where this link lies. Resolved from the working folder it
        // would name a file that is not there.
        fs::create_symlink("real.ini", "sub/link.ini");
        fs::create_symlink("sub/link.ini", "portena.ini");
    }, "sub/real.ini", 0644},
    {"through a link that climbs out of its folder", [] {
        fs::create_directory("sub");
        fs::create_directory("other");
        WriteBytes("other/real.ini", OldBytes);
        // Climbs from sub, the link's own folder, back to the working folder and down into other.
        fs::create_symlink("../other/real.ini", "sub/up.ini");
        fs::create_symlink("sub/up.ini", "portena.ini");
    }, "other/real.ini", 0644},
    {"through a link by its full path", [] {
        fs::create_directory("sub");
        WriteBytes("sub/real.ini", OldBytes);
        // Here the target starts at the root, so the folder of the link must play no part in
        // resolving it.
        fs::create_symlink(fs::absolute("sub/real.ini"), "portena.ini");
    }, "sub/real.ini", 0644},
    {"through a link with names . and .. and //", [] {
        fs::create_directory("sub");
        fs::create_directory("other");
        WriteBytes("other/real.ini", OldBytes);
        // Step by step: into sub, stay, back up, skip the empty name between the slashes, into
        // other, stay, and then real.ini.
        fs::create_symlink("sub/./..//other/./real.ini", "portena.ini");
    }, "other/real.ini", 0644},
    {"through a link that climbs to the root and down again", [] {
        fs::create_directory("other");
        WriteBytes("other/real.ini", OldBytes);
        // One ".." more than the working folder is deep: the last ones stay at the root.
        std::string target;
        const fs::path folder = fs::current_path();
        // Walking an absolute path gives the root as a name too: "/tmp/x" has the three parts "/",
        // "tmp" and "x", so three "../" are made for a folder two levels deep.
        for (auto name = folder.begin(); name != folder.end(); ++name) {
            target += "../";
        }
        // relative_path() drops the root, so for "/tmp/x" the target is
        // "../../../tmp/x/other/real.ini".
        fs::create_symlink(target + folder.relative_path().string() + "/other/real.ini",
                           "portena.ini");
    }, "other/real.ini", 0644},
    {"through a full path that climbs back to the root", [] {
        fs::create_directory("other");
        WriteBytes("other/real.ini", OldBytes);
        const fs::path folder = fs::current_path();
        // The first part is the root itself, so the second is taken: for "/tmp/x" that is "tmp",
        // and the target becomes "/tmp/../tmp/x/other/real.ini".
        const std::string first = (*++folder.begin()).string();
        fs::create_symlink("/" + first + "/../" + folder.relative_path().string() +
                           "/other/real.ini", "portena.ini");
    }, "other/real.ini", 0644},
    {"through a chain of as many links as the system follows", [] {
        WriteBytes("real.ini", OldBytes);
        // The chain is built from its end: link39 leads to the file, the loop adds link38 down to
        // link1, and portena.ini leads to link1. That makes 40 links, the most that Linux follows
        // in one lookup.
        fs::create_symlink("real.ini", "link39.ini");
        for (int k = 38; k >= 1; --k) {
            fs::create_symlink("link" + std::to_string(k + 1) + ".ini",
                               "link" + std::to_string(k) + ".ini");
        }
        fs::create_symlink("link1.ini", "portena.ini");
    }, "real.ini", 0644},
    {"through a link to nothing, the file it names is made", [] {
        // The link must stay and the missing file must appear under the name it gives, with the
        // permissions of a new file.
        fs::create_symlink("missing.ini", "portena.ini");
    }, "missing.ini", 0644},
    {"through a link to nothing in another folder", [] {
        fs::create_directory("sub");
        fs::create_symlink("sub/missing.ini", "portena.ini");
    }, "sub/missing.ini", 0644},
};
// clang-format on

TEST_P(SafeReplace, PutsTheContentInTheFilesPlace) {
    const TReplaceRow& row = GetParam();
    row.Prepare();
    // Noted before the replacement, because afterwards the link must still be there with the same
    // target.
    const bool wasLink = fs::is_symlink("portena.ini");
    const fs::path linkTarget = wasLink ? fs::read_symlink("portena.ini") : fs::path();
    // Counted after Prepare, so that only what ReplaceFile leaves open can change the number.
    const int descriptors = OpenDescriptorCount();

    ReplaceFile("portena.ini", NewBytes);

    EXPECT_EQ(ReadBytes(row.WrittenPath), NewBytes);
    // Masks off the file type, leaving the permission bits with setuid, setgid and sticky.
    EXPECT_EQ(ModeOf(row.WrittenPath) & 07777, row.Mode);
    // symlink_status() does not follow links, so this shows that the written name itself is a
    // plain file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(row.WrittenPath)));
    EXPECT_EQ(fs::is_symlink("portena.ini"), wasLink);
    if (wasLink) {
        EXPECT_EQ(fs::read_symlink("portena.ini"), linkTarget);
    }
    // A successful save must have used up its temporary file by giving it the file's name.
    EXPECT_FALSE(HoldsTemporaryFile());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Rows, SafeReplace, testing::ValuesIn(ReplaceRows));

// The disk fails to make the content durable.
void FailFdatasync() {
    testsupport::FailSyscall(SYS_fdatasync, EIO);
}

// The system has no random bytes to give for a temporary name.
void FailGetrandom() {
    testsupport::FailSyscall(SYS_getrandom, ENOSYS);
}

// Compares addresses, and gives false for nullptr. A further function that makes a system call
// fail has to be added here, or its rows would not be skipped where that cannot be done.
bool FailsASyscall(void (*inChild)()) {
    return inChild == FailFdatasync || inChild == FailGetrandom;
}

struct TRefusalRow {
    std::string_view Note;
    void (*Prepare)();
    void (*InChild)(); // limits of the replacing process, or nullptr
    // Given with its symbolic name and turned into text by Errno() for the comparison.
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
        // The folder would allow a rename over the file. The refusal has to come from the file's
        // own permissions, which a rename does not look at.
        fs::permissions("portena.ini", fs::perms::owner_read);
    }, nullptr, EACCES},
    {"a read-only folder", [] {
        PrepareOldFile();
        // The file itself could be written here, but the default options do not write in place;
        // SafeReplaceInPlace has the same case with the option set.
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    }, nullptr, EACCES},
    {"a read-only folder without a file", [] {
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    }, nullptr, EACCES},
    {"a folder of that name", [] {
        fs::create_directory("portena.ini");
        // Something inside the folder, so that the snapshot shows it was kept with its content.
        WriteBytes("portena.ini/keep.txt", "kept");
    }, nullptr, EISDIR},
    {"a link to a folder", [] {
        fs::create_directory("sub");
        // The link is followed as one to a file would be, and the folder at its end is refused.
        fs::create_directory_symlink("sub", "portena.ini");
    }, nullptr, EISDIR},
    {"a link into a missing folder", [] {
        // A missing file at the end of a link is made, but a missing folder on the way to it is
        // not.
        fs::create_symlink("missing/real.ini", "portena.ini");
    }, nullptr, ENOENT},
    {"a link that takes a file for a folder", [] {
        WriteBytes("real.ini", OldBytes);
        // real.ini is a plain file, so nothing can be looked up below it.
        fs::create_symlink("real.ini/portena.ini", "portena.ini");
    }, nullptr, ENOTDIR},
    {"a link that takes a file for a folder and climbs back out", [] {
        WriteBytes("real.ini", OldBytes);
        // Shortening "real.ini/.." as text would give other.ini and succeed. The walk has to
        // notice first that real.ini is no folder.
        fs::create_symlink("real.ini/../other.ini", "portena.ini");
    }, nullptr, ENOTDIR},
    {"a link to itself", [] { fs::create_symlink("portena.ini", "portena.ini"); }, nullptr,
     ELOOP},
    {"a link to a read-only file", [] {
        PrepareLinkToOldFile();
        fs::permissions("sub/real.ini", fs::perms::owner_read);
    }, nullptr, EACCES},
    {"a link into a read-only folder", [] {
        PrepareLinkToOldFile();
        // The working folder, where the link lies, stays writable. What counts is the folder of
        // the file that the link leads to.
        fs::permissions("sub", fs::perms::owner_read | fs::perms::owner_exec);
    }, nullptr, EACCES},
    {"a pipe of that name", [] { ASSERT_EQ(::mkfifo("portena.ini", 0644), 0); }, nullptr,
     EINVAL},
    {"a link to a device", [] { fs::create_symlink("/dev/null", "portena.ini"); }, nullptr,
     EINVAL},
    {"no room to write", PrepareOldFile, [] {
        // Only the first byte fits; the next write fails with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        // One byte as soft and hard limit; with the signal ignored, write() returns EFBIG instead
        // of the process being ended.
        const rlimit limit{1, 1};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }, EFBIG},
    {"the disk fails to make it durable", PrepareOldFile, FailFdatasync, EIO},
    {"the disk fails to make a new file durable", [] {}, FailFdatasync, EIO},
    {"no random bytes for a temporary name", PrepareOldFile, FailGetrandom, ENOSYS},
    {"a folder that may not be searched", [] {
        PrepareOldFile();
        // The folder can be listed and written but not searched, so no name in it can be looked
        // up.
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_write);
    }, nullptr, EACCES},
    {"a link into a folder that may not be searched", [] {
        PrepareLinkToOldFile();
        fs::permissions("sub", fs::perms::owner_read | fs::perms::owner_write);
    }, nullptr, EACCES},
};
// clang-format on

TEST_P(SafeReplaceRefusal, FailsAndLeavesEverythingAsItWas) {
    const TRefusalRow& row = GetParam();
    // Decided before Prepare, so a row that cannot run here leaves nothing arranged.
    if (FailsASyscall(row.InChild) && !testsupport::CanFailSyscalls()) {
        GTEST_SKIP() << "no system call can be made to fail here";
    }
    row.Prepare();
    // Covers names as well as contents, so a temporary file left after the refusal would make the
    // two snapshots differ.
    const std::map<std::string, std::string> before = SnapshotOfWorkFolder();
    // Run as root, the permission rows would succeed, because root is not held by permission bits.
    // The row's limit is set in the child as well and ends with it.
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

// Serves both as the child's answer, by which the test recognizes that it must skip, and as the
// reason shown for the skip.
constexpr std::string_view Unmountable = "cannot mount a tmpfs here";

// In the child: a small tmpfs as working folder, with the old file and a filler that takes the
// rest; then the replacement. Answers what happened and what the folder holds afterwards, apart
// from the filler.
std::string ReplaceOnFullDisk(const fs::path& folder) {
    // The order matters: with a mount namespace of its own first, the mount stays out of other
    // processes' sight, and the folder is entered only after mounting, since a process already in
    // it would stay in the folder underneath.
    if (!testsupport::EnterOwnMountNamespace() || !testsupport::MountSmallTmpfs(folder) ||
        ::chdir(folder.c_str()) != 0) {
        return std::string(Unmountable);
    }
    {
        // Written before the disk is filled, while there is room; the block closes the stream so
        // that the bytes are in the file by then.
        std::ofstream old("portena.ini", std::ios::binary);
        old.write(OldBytes.data(), static_cast<std::streamsize>(OldBytes.size()));
    }
    if (!testsupport::FillDisk(".")) {
        return "the disk did not fill";
    }
    std::string answer = ReplaceAndAnswer() + "|" + ReadBytes("portena.ini") + "|";
    // Lists what else is in the folder, so that a temporary file left by the failed save would
    // appear in the answer.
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
    // The mount namespace and the change of folder belong to the process that makes them, so they
    // end with the child.
    const testsupport::TChildAnswer child =
        testsupport::AnswerFromChild([&] { return ReplaceOnFullDisk(folder.Path()); });
    ASSERT_TRUE(child.ExitedCleanly()) << child.Text;
    if (child.Text == Unmountable) {
        GTEST_SKIP() << Unmountable;
    }
    // The three parts are the errno, the old content with its NUL, and a list with portena.ini
    // alone, which means that no temporary file stayed.
    EXPECT_EQ(child.Text, Errno(ENOSPC) + "|" + std::string(OldBytes) + "|portena.ini;");
}

// --- Links in a shared folder ------------------------------------------------------------------
// In a folder that every user may add to and that has the sticky bit (as /tmp), anyone can put a
// link that leads to a file of this user's. Such a link is followed only when it is this user's
// or the folder owner's, as the system's protected_symlinks rule has it, whether or not the
// system applies that rule; otherwise nothing is written anywhere.

constexpr uid_t OtherUser = UnprivilegedId;

struct TSharedLinkRow {
    std::string_view Note;
    // Three conditions meet in the refused rows: the sticky bit, write permission for others, and
    // a link owner who is neither this user nor the folder's owner. The last two rows take away
    // one of the first two and are followed.
    mode_t FolderMode;
    uid_t FolderOwner;
    std::optional<uid_t> LinkOwner; // the link shared/portena.ini; nothing: this user's
    bool ToNothing;                 // the link leads to a file that is not there yet
    // False expects a refusal with EACCES that names the link, and a folder left as it was.
    bool Followed;
};

void PrintTo(const TSharedLinkRow& row, std::ostream* os) {
    *os << row.Note;
}

class SafeReplaceSharedLink : public SafeReplaceTest,
                              public testing::WithParamInterface<TSharedLinkRow> {};

// clang-format off
const TSharedLinkRow SharedLinkRows[] = {
    {"another user's link", 01777, 0, OtherUser, false, false},
    {"another user's link to nothing", 01777, 0, OtherUser, true, false},
    {"this user's link", 01777, 0, std::nullopt, false, true},
    {"this user's link to nothing", 01777, 0, std::nullopt, true, true},
    {"the folder owner's link", 01777, OtherUser, OtherUser, false, true},
    {"another user's link, the folder not world-writable", 01775, 0, OtherUser, false, true},
    {"another user's link, the folder without the sticky bit", 0777, 0, OtherUser, false, true},
};
// clang-format on

// "replaced", or what stopped the replacement.
std::string ReplaceSharedAndAnswer(const std::string& path) {
    // Handlers are tried in order. The one for EForeignLink stands first so that the path of the
    // refused link gets into the answer.
    try {
        ReplaceFile(path, NewBytes);
        return "replaced";
    } catch (const EForeignLink& refusal) {
        return "refused the link " + refusal.LinkPath() + ", " + Errno(refusal.code().value());
    } catch (const std::system_error& error) {
        return Errno(error.code().value());
    }
}

TEST_P(SafeReplaceSharedLink, FollowsOnlyWhatTheProtectedLinksRuleFollows) {
    const TSharedLinkRow& row = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    fs::create_directory("shared");
    // Set by chmod() because the mode of a newly made folder is narrowed by the umask, which would
    // take away the write bit for others.
    ASSERT_EQ(::chmod("shared", row.FolderMode), 0);
    ASSERT_EQ(::chown("shared", row.FolderOwner, row.FolderOwner), 0);
    if (!row.ToNothing) {
        WriteBytes("victim.ini", OldBytes);
    }
    // The target is meant from shared, so it names victim.ini in the working folder. Where
    // ToNothing is set that file does not exist yet.
    fs::create_symlink("../victim.ini", "shared/portena.ini");
    if (row.LinkOwner) {
        // lchown() gives away the link itself and not the file it leads to. Without a LinkOwner
        // the link stays with root, who runs the test.
        ASSERT_EQ(::lchown("shared/portena.ini", *row.LinkOwner, *row.LinkOwner), 0);
    }
    const std::map<std::string, std::string> before = SnapshotOfWorkFolder();

    // Runs as root in this process, so permission bits decide nothing and the outcome depends on
    // the owners and the folder's mode.
    const std::string outcome = ReplaceSharedAndAnswer("shared/portena.ini");

    if (row.Followed) {
        EXPECT_EQ(outcome, "replaced");
        EXPECT_EQ(ReadBytes("victim.ini"), NewBytes);
    } else {
        EXPECT_EQ(outcome, "refused the link shared/portena.ini, " + Errno(EACCES));
        // For a link to nothing this also shows that victim.ini was not made.
        EXPECT_EQ(SnapshotOfWorkFolder(), before);
    }
    // In both cases the link stays a link: followed means that the content goes past it, not into
    // its place.
    EXPECT_TRUE(fs::is_symlink("shared/portena.ini"));
    EXPECT_FALSE(HoldsTemporaryFile());
}

INSTANTIATE_TEST_SUITE_P(Rows, SafeReplaceSharedLink, testing::ValuesIn(SharedLinkRows));

// The rule holds for every link on the way: this user's own link that leads through another
// user's link in a shared folder is refused there, and so is a folder reached through one.
TEST_F(SafeReplaceTest, AnotherUsersLinkFurtherOnIsRefusedToo) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    fs::create_directory("shared");
    ASSERT_EQ(::chmod("shared", 01777), 0);
    fs::create_directory("private");
    WriteBytes("private/victim.ini", OldBytes);
    fs::create_symlink("../private/victim.ini", "shared/file.ini");
    // A link to a folder, used below in the middle of a path and not at its end.
    fs::create_symlink("../private", "shared/folder");
    ASSERT_EQ(::lchown("shared/file.ini", OtherUser, OtherUser), 0);
    ASSERT_EQ(::lchown("shared/folder", OtherUser, OtherUser), 0);
    // This link belongs to root and lies outside the shared folder, so it is followed itself; only
    // the next one is refused.
    fs::create_symlink("shared/file.ini", "portena.ini");
    fs::create_symlink("shared/folder/victim.ini", "second.ini");
    const std::map<std::string, std::string> before = SnapshotOfWorkFolder();

    // The answer names the link that was refused, by its path from the working folder, and not
    // portena.ini from which the walk began.
    EXPECT_EQ(ReplaceSharedAndAnswer("portena.ini"),
              "refused the link shared/file.ini, " + Errno(EACCES));
    // The walk must check the links among the folders of a path too: victim.ini is a plain file,
    // and only the way to it is another user's.
    EXPECT_EQ(ReplaceSharedAndAnswer("second.ini"),
              "refused the link shared/folder, " + Errno(EACCES));
    EXPECT_EQ(SnapshotOfWorkFolder(), before);
}

// --- A link that gives way --------------------------------------------------------------------
// Launchers replace a link in their place instead of writing where it leads: what it leads to,
// a file of someone else's or a device, is never touched.

struct TLinkRow {
    std::string_view Note;
    void (*Prepare)();
};

void PrintTo(const TLinkRow& row, std::ostream* os) {
    *os << row.Note;
}

class SafeReplaceLinkGivesWay : public SafeReplaceTest,
                                public testing::WithParamInterface<TLinkRow> {};

// clang-format off
const TLinkRow LinkRows[] = {
    {"a link to a file", PrepareLinkToOldFile},
    {"a link to a read-only file", [] {
        PrepareLinkToOldFile();
        fs::permissions("sub/real.ini", fs::perms::owner_read);
    }},
    {"a link to a pipe", [] {
        ASSERT_EQ(::mkfifo("pipe", 0644), 0);
        // The pipe must not even be opened for its content: opening one without a partner can wait
        // without end.
        fs::create_symlink("pipe", "portena.ini");
    }},
    {"a link to nothing", [] { fs::create_symlink("missing.ini", "portena.ini"); }},
    {"a link to a folder", [] {
        fs::create_directory("sub");
        // Shows that the folder behind the link keeps its content when the link is taken away.
        WriteBytes("sub/keep.txt", "kept");
        fs::create_directory_symlink("sub", "portena.ini");
    }},
    {"a link to itself", [] { fs::create_symlink("portena.ini", "portena.ini"); }},
    {"a chain of links", [] {
        fs::create_directory("sub");
        WriteBytes("sub/real.ini", OldBytes);
        fs::create_symlink("real.ini", "sub/link.ini");
        fs::create_symlink("sub/link.ini", "portena.ini");
    }},
};
// clang-format on

TEST_P(SafeReplaceLinkGivesWay, TheLinkIsReplacedAndWhatItLeadsToStays) {
    GetParam().Prepare();
    std::map<std::string, std::string> before = SnapshotOfWorkFolder();
    // The link is the one entry meant to change, so it is taken out of both snapshots; what
    // remains must be equal. Keys begin with "./", as the paths of the walk do.
    before.erase("./portena.ini");

    // With Replace the link counts as an entry to be replaced, so a link to itself or to a folder
    // is no failure here, unlike in RefusalRows.
    ReplaceFile("portena.ini", NewBytes, {.Link = TLinkInPlace::Replace});

    // Looks at the name itself: a link to a plain file would pass if it were followed.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("portena.ini")));
    EXPECT_EQ(ReadBytes("portena.ini"), NewBytes);
    // The permissions are those of a new file. In the row with a read-only target they must not be
    // taken from it.
    EXPECT_EQ(ModeOf("portena.ini") & 07777, 0644U);
    std::map<std::string, std::string> after = SnapshotOfWorkFolder();
    after.erase("./portena.ini");
    // For the link to nothing this also shows that missing.ini was not made.
    EXPECT_EQ(after, before);
    EXPECT_FALSE(HoldsTemporaryFile());
}

INSTANTIATE_TEST_SUITE_P(Rows, SafeReplaceLinkGivesWay, testing::ValuesIn(LinkRows));

// --- Permissions of the new content -----------------------------------------------------------

struct TModeRow {
    std::string_view Note;
    mode_t Umask;
    // An int and not a mode_t, so that it can hold the two negative markers, which no permission
    // bits equal.
    int OldMode; // the permissions of an old file; NewFile or LinkInPlace
    bool Executable;
    // A new file gets 0666, or 0777 when executable, without the umask's bits: 0777 under 027
    // gives 0750. An old file keeps its bits and, when executable is asked for, gains execute
    // wherever it has read: 0640 becomes 0750, and 0604 becomes 0705.
    mode_t Mode;
};

constexpr int NewFile = -1;
constexpr int LinkInPlace = -2;

void PrintTo(const TModeRow& row, std::ostream* os) {
    *os << row.Note;
}

class SafeReplaceMode : public SafeReplaceTest, public testing::WithParamInterface<TModeRow> {};

// clang-format off
const TModeRow ModeRows[] = {
    {"a new file", 022, NewFile, false, 0644},
    {"a new file under a narrow umask", 077, NewFile, false, 0600},
    {"a new executable file", 022, NewFile, true, 0755},
    {"executable for the owner alone", 077, NewFile, true, 0700},
    {"executable for the group too", 027, NewFile, true, 0750},
    {"executable for the group's writers", 002, NewFile, true, 0775},
    {"an old file's permissions stay", 022, 0600, false, 0600},
    {"an old executable file stays so", 022, 0755, false, 0755},
    {"an old private file made executable", 022, 0600, true, 0700},
    {"an old file read by the group made executable", 022, 0640, true, 0750},
    {"an old file read by others made executable", 022, 0604, true, 0705},
    {"a link in the place counts as no file", 027, LinkInPlace, true, 0750},
};
// clang-format on

TEST_P(SafeReplaceMode, GetsTheOldOrNewFilesPermissions) {
    const TModeRow& row = GetParam();
    if (row.OldMode == LinkInPlace) {
        WriteBytes("target.ini", OldBytes);
        // 0600 at the link's target: if it were taken over, the row would give 0700 instead of the
        // 0750 of a new file under umask 027.
        fs::permissions("target.ini", fs::perms::owner_read | fs::perms::owner_write);
        fs::create_symlink("target.ini", "portena.ini");
    } else if (row.OldMode != NewFile) {
        PrepareOldFile();
        // chmod() is not narrowed by the umask, so the old file has exactly the row's permissions.
        ASSERT_EQ(::chmod("portena.ini", static_cast<mode_t>(row.OldMode)), 0);
    }
    ::umask(row.Umask);

    // Link is set to Replace for all rows, but it matters only for the one in which a link lies in
    // the place.
    ReplaceFile("portena.ini", NewBytes,
                {.Link = TLinkInPlace::Replace, .Executable = row.Executable});

    EXPECT_EQ(ModeOf("portena.ini") & 07777, row.Mode);
    EXPECT_EQ(ReadBytes("portena.ini"), NewBytes);
}

INSTANTIATE_TEST_SUITE_P(Rows, SafeReplaceMode, testing::ValuesIn(ModeRows));

// --- Rewriting in place where the folder takes no new file ------------------------------------

struct TInPlaceRow {
    std::string_view Note;
    void (*Prepare)();
    void (*InChild)();        // limits of the replacing process, or nullptr
    // Its inode and permissions are compared before and after, to tell a rewrite from a
    // replacement.
    const char* WrittenPath;  // the file that holds the new bytes, or nullptr for a refusal
    std::string_view Outcome; // "replaced", or the errno of the refusal
};

void PrintTo(const TInPlaceRow& row, std::ostream* os) {
    *os << row.Note;
}

class SafeReplaceInPlace : public SafeReplaceTest,
                           public testing::WithParamInterface<TInPlaceRow> {};

// Takes away write and keeps search, so the files inside can still be opened and written while no
// new name can be made beside them.
void MakeFolderReadOnly(const char* folder) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
}

// Objects and not calls within the table, because the rows hold views: the string returned by
// Errno() would be gone at the end of its expression.
const std::string RefusedForAccess = Errno(EACCES);
const std::string FailedToSync = Errno(EIO);

// clang-format off
const TInPlaceRow InPlaceRows[] = {
    {"a writable file in a read-only folder", [] {
        // 17 bytes of old content against 3 new ones, so the rewrite must also shorten the file.
        WriteBytes("portena.ini", "2147483647\r\nmore\x1A");
        MakeFolderReadOnly(".");
    }, nullptr, "portena.ini", "replaced"},
    {"through a link into a read-only folder", [] {
        PrepareLinkToOldFile();
        // Only sub is closed to new files. The temporary file could still be made in the working
        // folder, but the answer must be to write sub/real.ini itself.
        MakeFolderReadOnly("sub");
    }, nullptr, "sub/real.ini", "replaced"},
    {"a read-only file in a read-only folder", [] {
        PrepareOldFile();
        // Neither way is open: the folder takes no new file and the file takes no new bytes.
        fs::permissions("portena.ini", fs::perms::owner_read);
        MakeFolderReadOnly(".");
    }, nullptr, nullptr, RefusedForAccess},
    {"no file in a read-only folder", [] { MakeFolderReadOnly("."); }, nullptr, nullptr,
     RefusedForAccess},
    {"the disk fails to make it durable", [] {
        PrepareOldFile();
        MakeFolderReadOnly(".");
    }, FailFdatasync, nullptr, FailedToSync},
};
// clang-format on

TEST_P(SafeReplaceInPlace, WritesTheFileItselfOrFails) {
    const TInPlaceRow& row = GetParam();
    if (FailsASyscall(row.InChild) && !testsupport::CanFailSyscalls()) {
        GTEST_SKIP() << "no system call can be made to fail here";
    }
    row.Prepare();
    const std::map<std::string, std::string> before = SnapshotOfWorkFolder();
    struct stat old {};
    // Stays false if the file cannot be looked at, and then the inode check below fails instead of
    // comparing with zeros.
    const bool hadFile = row.WrittenPath != nullptr && ::stat(row.WrittenPath, &old) == 0;
    const std::optional<std::string> outcome = RunUnprivileged(
        [] {
            try {
                // The option only matters where the folder refuses; each row here makes its folder
                // refuse first.
                ReplaceFile("portena.ini", NewBytes, {.InPlaceWhereFolderRefuses = true});
                return std::string("replaced");
            } catch (const std::system_error& error) {
                return Errno(error.code().value());
            }
        },
        row.InChild ? std::function<void()>(row.InChild) : std::function<void()>());
    if (!outcome) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(*outcome, row.Outcome);
    if (row.WrittenPath != nullptr) {
        EXPECT_EQ(ReadBytes(row.WrittenPath), NewBytes);
        struct stat now {};
        ASSERT_EQ(::stat(row.WrittenPath, &now), 0);
        // A rename would put another inode under the name, so an equal number shows that the old
        // file was written.
        EXPECT_TRUE(hadFile && now.st_ino == old.st_ino) << "the file itself is written";
        EXPECT_EQ(now.st_mode & 07777, old.st_mode & 07777);
    } else if (row.InChild == nullptr) {
        // Left out for the row whose sync fails: in place, the new bytes may already be in the
        // file by then, so the old content is not promised.
        EXPECT_EQ(SnapshotOfWorkFolder(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SafeReplaceInPlace, testing::ValuesIn(InPlaceRows));

// Where the file system takes no locks, a temporary file cannot be told from another save's
// and the save goes on; where each new temporary file is already locked by another (a clearer
// taking it for a leftover), the save gives up after its tries.
TEST_F(SafeReplaceTest, TheLockOnTheTemporaryFileDecidesWhetherItIsUsed) {
    if (!testsupport::CanFailSyscalls()) {
        GTEST_SKIP() << "no system call can be made to fail here";
    }
    const struct {
        int FlockErrno;
        // 17 is EEXIST on Linux, the answer after each try found its new file locked.
        std::string_view Outcome;
    } rows[] = {{ENOLCK, "replaced"}, {EWOULDBLOCK, "errno 17"}};
    for (const auto& row : rows) {
        // Written again for each row, because a row that succeeds has replaced it.
        PrepareOldFile();
        const int flockErrno = row.FlockErrno;
        // The failing call is set up in the child, so the locks of the test's own process keep
        // working.
        const std::optional<std::string> outcome = RunUnprivileged(
            ReplaceAndAnswer, [flockErrno] { testsupport::FailSyscall(SYS_flock, flockErrno); });
        if (!outcome) {
            GTEST_SKIP() << "cannot drop privileges";
        }
        EXPECT_EQ(*outcome, row.Outcome) << row.FlockErrno;
    }
}

// The folder of a path whose folder name is one letter is that folder, not the root.
TEST_F(SafeReplaceTest, AFileInAFolderOfOneLetterIsReplacedThere) {
    fs::create_directory("d");
    WriteBytes("d/portena.ini", OldBytes);
    // Run without privileges because an ordinary user normally cannot make files in the root
    // folder, so taking "/" for "d" would fail instead of passing unnoticed.
    const std::optional<std::string> outcome = RunUnprivileged([] {
        ReplaceFile("d/portena.ini", NewBytes);
        return std::string("replaced");
    });
    if (!outcome) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(*outcome, "replaced");
    EXPECT_EQ(ReadBytes("d/portena.ini"), NewBytes);
}

// A launcher rewritten in place gets its execute bits as a new one would.
TEST_F(SafeReplaceTest, AFileRewrittenInPlaceGetsTheExecuteBitsAskedFor) {
    PrepareOldFile();
    // Set explicitly so that the expected 0755 does not depend on the umask: execute is added for
    // owner, group and others because all three may read.
    ASSERT_EQ(::chmod("portena.ini", 0644), 0);
    MakeFolderReadOnly(".");
    struct stat old {};
    ASSERT_EQ(::stat("portena.ini", &old), 0);
    const std::optional<std::string> outcome = RunUnprivileged([] {
        // Both options are needed: one allows writing the file itself, and the other asks for the
        // bits that such a write alone would not change.
        ReplaceFile("portena.ini", NewBytes,
                    {.InPlaceWhereFolderRefuses = true, .Executable = true});
        return std::string("replaced");
    });
    if (!outcome) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(*outcome, "replaced");
    EXPECT_EQ(ReadBytes("portena.ini"), NewBytes);
    struct stat now {};
    ASSERT_EQ(::stat("portena.ini", &now), 0);
    // Rules out a replacement, for which the execute bits would have come from a new file.
    EXPECT_EQ(now.st_ino, old.st_ino) << "the file itself is written";
    EXPECT_EQ(now.st_mode & 07777, 0755U);
}

// A shared folder with the sticky bit lets anyone add a file but replace only their own: a file
// of another user's that this user may write is rewritten in place, and the temporary file goes.
TEST_F(SafeReplaceTest, AnotherUsersFileInASharedFolderIsRewritten) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can make a folder shared by two users";
    }
    // Lets the other user pass through the working folder to reach shared.
    ASSERT_EQ(::chmod(".", 0755), 0);
    fs::create_directory("shared");
    ASSERT_EQ(::chmod("shared", 01777), 0);
    WriteBytes("shared/portena.ini", OldBytes);
    // Write permission for others is what makes the rewrite possible later on; the umask would
    // normally have taken it from a new file.
    ASSERT_EQ(::chmod("shared/portena.ini", 0666), 0);
    const testsupport::TChildAnswer child = testsupport::AnswerFromChild([] {
        // The groups go first and the user last, because after setuid() the process no longer has
        // the right to change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 ||
            ::setuid(UnprivilegedId) != 0) {
            return std::string("cannot drop privileges");
        }
        // The first save goes without the option and its failure is kept as text, so that the
        // second can still run. The sticky bit lets the user add the temporary file but refuses
        // the rename over root's file with EPERM.
        const std::string plain = [] {
            try {
                ReplaceFile("shared/portena.ini", NewBytes);
                return std::string("replaced");
            } catch (const std::system_error& error) {
                return Errno(error.code().value());
            }
        }();
        try {
            // The same save with the option has to take that EPERM as the folder's refusal too,
            // not only the EACCES of a read-only folder.
            ReplaceFile("shared/portena.ini", NewBytes, {.InPlaceWhereFolderRefuses = true});
            return plain + ", then replaced";
        } catch (const std::system_error& error) {
            return plain + ", then " + Errno(error.code().value());
        }
    });
    EXPECT_EQ(child.TextOrWhyNot(), Errno(EPERM) + ", then replaced");
    EXPECT_EQ(ReadBytes("shared/portena.ini"), NewBytes);
    struct stat status {};
    ASSERT_EQ(::stat("shared/portena.ini", &status), 0);
    // Still root's file: a replacement would belong to the user who made it.
    EXPECT_EQ(status.st_uid, 0U);
    // Both attempts could make a temporary file here, so both have one to remove.
    EXPECT_FALSE(HoldsTemporaryFile());
}

// The counterpart of the rewriting tests: the file is writable, yet without the option the
// folder's refusal stands and the old content stays.
TEST_F(SafeReplaceTest, ReadOnlyFolderRefusesUnlessAskedToWriteInPlace) {
    PrepareOldFile();
    MakeFolderReadOnly(".");
    const std::optional<std::string> outcome = RunUnprivileged(ReplaceAndAnswer);
    if (!outcome) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(*outcome, RefusedForAccess);
    EXPECT_EQ(ReadBytes("portena.ini"), OldBytes);
}

// A close that fails, as on a file system that reports a failed write only then, fails the
// replacement; in place too, where the new bytes may already be in the file.
TEST_F(SafeReplaceTest, AFailingCloseFailsTheReplacement) {
    if (!testsupport::CanFailSyscalls()) {
        GTEST_SKIP() << "no system call can be made to fail here";
    }
    for (const bool inPlace : {false, true}) {
        // Starts each pass with the old content; the second pass then also changes the owner and
        // closes the folder.
        PrepareOldFile();
        if (inPlace) {
            // The folder takes no new file, so the file itself is written, by its owner.
            ::lchown("portena.ini", UnprivilegedId, UnprivilegedId);
            ::lchown(".", UnprivilegedId, UnprivilegedId);
            MakeFolderReadOnly(".");
        }
        const testsupport::TChildAnswer child = testsupport::AnswerFromChild([inPlace] {
            // Root could add files to a read-only folder, so the in-place pass would be an
            // ordinary replacement if the privileges were kept.
            if (inPlace && ::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 ||
                 ::setuid(UnprivilegedId) != 0)) {
                return std::string("cannot drop privileges");
            }
            // Set up last, after the privileges are dropped, so that it affects the replacement
            // and not the preparation.
            testsupport::FailSyscall(SYS_close, EIO);
            try {
                ReplaceFile("portena.ini", NewBytes, {.InPlaceWhereFolderRefuses = inPlace});
                return std::string("replaced");
            } catch (const std::system_error& error) {
                return Errno(error.code().value());
            }
        });
        EXPECT_EQ(child.TextOrWhyNot(), Errno(EIO)) << (inPlace ? "in place" : "replaced");
        // Only the pass through a temporary file can promise the old content: the failing close
        // comes before the rename.
        if (!inPlace) {
            EXPECT_EQ(ReadBytes("portena.ini"), OldBytes);
        }
        // The failure must not keep the temporary file from being removed.
        EXPECT_FALSE(HoldsTemporaryFile());
    }
}

// --- Temporary files left behind --------------------------------------------------------------

enum class TLeftoverKind { File, FileInUse, Folder, Link, Pipe, OthersFile };

struct TLeftoverRow {
    std::string_view Note;
    // A name is cleared only as ".portena.ini-" with exactly 16 lower-case hexadecimal digits; the
    // later rows each miss that form in one point. A C string because open(), mkfifo() and chown()
    // take one.
    const char* Name;
    TLeftoverKind Kind;
    // Says what must have become of the entry after one ordinary save.
    bool Cleared;
};

void PrintTo(const TLeftoverRow& row, std::ostream* os) {
    *os << row.Note;
}

class SafeReplaceLeftover : public SafeReplaceTest,
                            public testing::WithParamInterface<TLeftoverRow> {};

using enum TLeftoverKind;

// clang-format off
const TLeftoverRow LeftoverRows[] = {
    {"a killed save's file", ".portena.ini-3f09c2a1b87e5d64", File, true},
    {"the file of a save at work", ".portena.ini-0000000000000000", FileInUse, false},
    {"a folder of such a name", ".portena.ini-1111111111111111", Folder, false},
    {"a link of such a name", ".portena.ini-2222222222222222", Link, false},
    {"a pipe of such a name", ".portena.ini-4444444444444444", Pipe, false},
    {"another user's file", ".portena.ini-3333333333333333", OthersFile, false},
    {"a digit too few", ".portena.ini-3f09c2a1b87e5d6", File, false},
    {"a digit too many", ".portena.ini-3f09c2a1b87e5d640", File, false},
    {"capital letters", ".portena.ini-3F09C2A1B87E5D64", File, false},
    {"letters past f", ".portena.ini-3g09c2a1b87e5d64", File, false},
    {"more after the digits", ".portena.ini-3f09c2a1b87e5d64.bak", File, false},
    {"no dot in front", "portena.ini-3f09c2a1b87e5d64", File, false},
    {"another file's", ".other.ini-3f09c2a1b87e5d64", File, false},
};
// clang-format on

TEST_P(SafeReplaceLeftover, ANextSaveClearsWhatKilledSavesLeft) {
    const TLeftoverRow& row = GetParam();
    PrepareOldFile();
    // Holds the descriptor open across the save: closing it would release the lock and make the
    // file look left behind.
    std::optional<int> inUse;
    switch (row.Kind) {
    case File:
        WriteBytes(row.Name, "4");
        break;
    case FileInUse:
        WriteBytes(row.Name, "4");
        inUse = ::open(row.Name, O_RDONLY | O_CLOEXEC);
        // The lock belongs to this opening of the file. ReplaceFile opens it anew, so it meets the
        // lock although it runs in the same process.
        ASSERT_EQ(::flock(*inUse, LOCK_EX | LOCK_NB), 0);
        break;
    case Folder:
        fs::create_directory(row.Name);
        break;
    case Link:
        WriteBytes("kept.ini", "4");
        // The name fits but it is a link: neither the link nor kept.ini behind it may be removed.
        fs::create_symlink("kept.ini", row.Name);
        break;
    case Pipe:
        // A clearing that opened the pipe for reading without O_NONBLOCK would wait here for a
        // writer.
        ASSERT_EQ(::mkfifo(row.Name, 0644), 0);
        break;
    case OthersFile:
        WriteBytes(row.Name, "4");
        // Only root can give the file to another user, so otherwise the row cannot be arranged.
        if (::geteuid() != 0 || ::chown(row.Name, UnprivilegedId, UnprivilegedId) != 0) {
            GTEST_SKIP() << "only root can give a file away";
        }
        break;
    }

    ReplaceFile("portena.ini", NewBytes);

    // Looks at the name itself, so the link counts as present whatever it leads to.
    EXPECT_EQ(fs::exists(fs::symlink_status(row.Name)), !row.Cleared);
    EXPECT_EQ(ReadBytes("portena.ini"), NewBytes);
    if (row.Kind == Link) {
        EXPECT_EQ(ReadBytes("kept.ini"), "4");
    }
    if (inUse) {
        ::close(*inUse);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SafeReplaceLeftover, testing::ValuesIn(LeftoverRows));

// Produces a real leftover by killing a save, where the table above makes its leftovers by hand.
TEST_F(SafeReplaceTest, ASaveKilledMidwayLeavesItsFileForTheNextToClear) {
    if (!testsupport::CanFailSyscalls()) {
        GTEST_SKIP() << "no system call can be made to fail here";
    }
    fs::create_directory("sub");
    WriteBytes("sub/real.ini", OldBytes);
    // Goes through a link, so the leftover must be found and cleared for the file at the link's
    // end.
    fs::create_symlink("sub/real.ini", "portena.ini");
    const testsupport::TChildAnswer killed = testsupport::AnswerFromChild([] {
        // At this call the new content is in the temporary file but has not taken the old one's
        // place, as the check of the old bytes below confirms.
        testsupport::KillAtSyscall(SYS_fdatasync);
        return ReplaceAndAnswer();
    });
    ASSERT_TRUE(WIFSIGNALED(killed.Status)) << killed.Text;
    // The signal tells that the child died at the chosen system call and not of something else.
    ASSERT_EQ(WTERMSIG(killed.Status), SIGSYS);
    // Without a leftover here, the check after the next save would pass without showing anything.
    ASSERT_TRUE(HoldsTemporaryFile());
    EXPECT_EQ(ReadBytes("sub/real.ini"), OldBytes);

    ReplaceFile("portena.ini", NewBytes);

    EXPECT_FALSE(HoldsTemporaryFile());
    EXPECT_EQ(ReadBytes("sub/real.ini"), NewBytes);
}

// The temporary file's name is drawn at random for each save, so that no other user can take it
// beforehand (the process number and a count, say, would be easy to foresee).
TEST_F(SafeReplaceTest, TemporaryNamesCannotBeForeseen) {
    if (!testsupport::CanFailSyscalls()) {
        GTEST_SKIP() << "no system call can be made to fail here";
    }
    PrepareOldFile();
    // Keeps the names across the passes, since a later save may clear what an earlier one left.
    std::set<std::string> names;
    for (int save = 0; save < 3; ++save) {
        const testsupport::TChildAnswer killed = testsupport::AnswerFromChild([] {
            // Killing the save before it finishes leaves its temporary file, the only way to see
            // the name from outside.
            testsupport::KillAtSyscall(SYS_fdatasync);
            return ReplaceAndAnswer();
        });
        ASSERT_TRUE(WIFSIGNALED(killed.Status)) << killed.Text;
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            if (name != "portena.ini") {
                const std::string_view prefix = ".portena.ini-";
                // The prefix has 13 characters, so a whole name has 29. Digits past f or capitals
                // would give a name that the clearing in the test above passes over.
                EXPECT_TRUE(name.starts_with(prefix) && name.size() == prefix.size() + 16 &&
                            name.find_first_not_of("0123456789abcdef", prefix.size()) ==
                                std::string::npos)
                    << name;
                names.insert(name);
            }
        }
    }
    // A set holds equal names once, so a size of 3 means that no name was used twice.
    EXPECT_EQ(names.size(), 3U);
    EXPECT_EQ(ReadBytes("portena.ini"), OldBytes);
}

TEST_F(SafeReplaceTest, ANameWithANulIsRefusedNotCutThere) {
    try {
        // The length is given because the constructor would otherwise stop at the NUL: 11
        // characters, the NUL and 4 more are 16.
        ReplaceFile(std::string("portena.ini\0.bak", 16), NewBytes);
        ADD_FAILURE() << "replaced";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), EINVAL);
    }
    // A name handed on as a C string would end at the NUL and make portena.ini; the empty folder
    // shows that this did not happen.
    EXPECT_TRUE(fs::is_empty("."));
}

} // namespace
} // namespace portena
