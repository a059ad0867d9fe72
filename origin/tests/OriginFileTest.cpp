/*
 * Checks how the origin code is read from bytes, loaded from portena.ini in a test's own working
 * folder, and saved there again. Many cases are table rows: a Prepare function arranges the
 * folder, the call runs, and its answer is reduced to one text that is compared with the row.
 * Calls that depend on permissions, limits or failing system calls run in another process through
 * RunUnprivileged or AnswerFromChild, so only text comes back and the test then inspects the
 * folder itself. Snapshots and descriptor counts are taken after the preparation and before the
 * call, since they are what the later state is compared with.
 */
#include "origin/OriginFile.h"
#include "origin/tests/FileFolderTest.h"
#include "testsupport/ChildAnswer.h"
#include "testsupport/FailingSyscall.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace portena {
namespace {

using namespace std::string_view_literals;

// A refused permission has this sentence of its own; the other system failures in the tables below
// are written as "I/O ｴﾗｰ" with the errno in brackets.
constexpr std::string_view AccessDenied = "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
using OriginFileTest = FileFolderTest;

// --- Reading ---------------------------------------------------------------------------------

struct TFileRow {
    // Names the row in the test output, which the raw bytes would not do readably.
    std::string_view Note;
    // A view, so that bytes after a NUL count. Rows with a NUL need the sv suffix: "13\0"sv has
    // three bytes, while the plain literal would be measured up to its NUL and give two.
    std::string_view Bytes;
    std::optional<std::int32_t> Value; // nothing: the conversion failure below
    // Read only when Value is empty; rows with a number leave it as "".
    std::string_view ErrorText;
};

// GoogleTest finds this overload through the argument's namespace and prints a failing parameter
// with it; otherwise the row would be dumped as bytes.
void PrintTo(const TFileRow& row, std::ostream* os) {
    *os << row.Note;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time, beside the one that OriginFileTest already has.
class OriginFileContent : public OriginFileTest, public testing::WithParamInterface<TFileRow> {};

// The count is of units, not bytes: 200 times "あ" is 600 bytes of UTF-8 but 200 characters, which
// is the difference the quoting rows depend on.
std::string Repeated(std::string_view unit, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

// Takes the value as it must appear in the message. Cutting, "…" and replacement characters are
// written out by the caller, so the expected text does not come from the code under test.
std::string ConvertError(std::string_view quoted) {
    return "'" + std::string(quoted) + "' は整数ではありません";
}

// A message quotes at most 200 characters of the value, then "…"; characters, not bytes.
const std::string Ascii200 = Repeated("a", 200);
// These strings stand at namespace scope and before FileRows because the rows keep views into
// them: they must be initialized first and outlive the tests.
const std::string Ascii201 = Repeated("a", 201);
const std::string Kana200 = Repeated("あ", 200);
const std::string Kana201 = Repeated("あ", 201);
// 201 characters in 205 bytes. The cut falls after the first kana, whose three bytes must all stay
// in the quote.
const std::string Ascii199Kana2 = Repeated("a", 199) + "あい";
// 0xFF occurs nowhere in well-formed UTF-8, so each of these bytes counts as one character and is
// quoted as one replacement character.
const std::string Stray201 = Repeated("\xFF", 201);
// 8 bytes times 524288 are 4 MiB before the CR LF. The 13 on the second line must not be taken for
// the value.
const std::string Line4MiB = Repeated("1234567x", 512 * 1024) + "\r\n13";
const std::string Ascii200Error = ConvertError(Ascii200);
const std::string Ascii200CutError = ConvertError(Ascii200 + "…");
const std::string Kana200Error = ConvertError(Kana200);
const std::string Kana200CutError = ConvertError(Kana200 + "…");
const std::string Ascii199KanaCutError = ConvertError(Repeated("a", 199) + "あ…");
// EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
const std::string Replacement200CutError = ConvertError(Repeated("\xEF\xBF\xBD", 200) + "…");
// 25 times the 8 characters of the unit are exactly the 200 that are quoted.
const std::string Line4MiBError = ConvertError(Repeated("1234567x", 25) + "…");
// Four-byte characters fill the quote with the fewest characters; the cut still falls after 200.
const std::string Emoji200 = Repeated("😀", 200);
const std::string Emoji201 = Repeated("😀", 201);
const std::string Emoji200Letter = Emoji200 + "a";
const std::string Emoji200Error = ConvertError(Emoji200);
const std::string Emoji200CutError = ConvertError(Emoji200 + "…");
// Ill-formed parts of three bytes (a four-byte sequence without its last byte), one character
// each.
const std::string Cut201 = Repeated("\xF0\x9F\x98", 201);
// E6 97 begins a three-byte sequence that the input ends before completing. It counts as the 200th
// character, so the message shows one replacement character and no "…".
const std::string Ascii199Cut = Repeated("a", 199) + "\xE6\x97";
const std::string Ascii199CutError = ConvertError(Repeated("a", 199) + "\xEF\xBF\xBD");
// The lone lead byte is a 201st character, so the quote is cut and the byte itself does not appear
// in it.
const std::string Ascii200Lead = Ascii200 + "\xE6";
// 40 digits whose value still fits: leading zeros must not count towards an overflow.
const std::string ZerosBeforeLargest = Repeated("0", 30) + "2147483647";

// clang-format off
const TFileRow FileRows[] = {
    {"one digit", "1\0"sv, 1, ""},
    {"two digits", "13\0"sv, 13, ""},
    {"the last prefecture", "47\0"sv, 47, ""},
    {"bytes after the NUL", "13\0" "x\r\n\x1A" "99\xFF"sv, 13, ""},
    {"CR LF", "13\r\n", 13, ""},
    {"no terminator", "13", 13, ""},
    {"end-of-file mark", "13\x1A" "5", 13, ""},
    {"next lines ignored", "13\rgarbage\r\n", 13, ""},
    {"leading space", " 7\0"sv, 7, ""},
    {"many leading spaces", "     7", 7, ""},
    {"plus sign", "+12\0"sv, 12, ""},
    {"leading zeros", "0047\0"sv, 47, ""},
    {"zero", "0\0"sv, 0, ""},
    {"negative", "-1\0"sv, -1, ""},
    {"minus zero", "-0", 0, ""},
    {"past the list", "48\0"sv, 48, ""},
    {"largest", "2147483647", 2147483647, ""},
    {"most negative accepted", "-2147483647", -2147483647, ""},
    {"empty file", "", std::nullopt, "'' は整数ではありません"},
    {"NUL only", "\0"sv, std::nullopt, "'' は整数ではありません"},
    {"empty first line", "\r\n13\0"sv, std::nullopt, "'' は整数ではありません"},
    {"line feed alone", "13\n", std::nullopt, "'13\n' は整数ではありません"},
    {"trailing space", "7 \0"sv, std::nullopt, "'7 ' は整数ではありません"},
    {"spaces only", "   ", std::nullopt, "'   ' は整数ではありません"},
    {"sign only", "-\0"sv, std::nullopt, "'-' は整数ではありません"},
    {"two signs", "+-1", std::nullopt, "'+-1' は整数ではありません"},
    {"space after the sign", "- 1", std::nullopt, "'- 1' は整数ではありません"},
    {"space inside", "1 3\0"sv, std::nullopt, "'1 3' は整数ではありません"},
    {"tab before", "\t7", std::nullopt, "'\t7' は整数ではありません"},
    {"hexadecimal", "0x1F", std::nullopt, "'0x1F' は整数ではありません"},
    {"a key", "origin=13\r\n", std::nullopt, "'origin=13' は整数ではありません"},
    {"one past the largest", "2147483648", std::nullopt, "'2147483648' は整数ではありません"},
    {"most negative 32-bit value", "-2147483648", std::nullopt, "'-2147483648' は整数ではありません"},
    {"far too long", "99999999999999999999\0"sv, std::nullopt, "'99999999999999999999' は整数ではありません"},
    {"text cut at its NUL", "ab\0cd"sv, std::nullopt, "'ab' は整数ではありません"},
    {"full-width digits", "１３\0"sv, std::nullopt, "'１３' は整数ではありません"},
    {"Shift-JIS bytes", "\x93\x8C\x8B\x9E", std::nullopt, "'\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD' は整数ではありません"},
    {"truncated sequence before a digit", "\xE6\x97" "7", std::nullopt, "'\xEF\xBF\xBD" "7' は整数ではありません"},
    {"overlong form of a digit", "\xC0\xB7", std::nullopt, "'\xEF\xBF\xBD\xEF\xBF\xBD' は整数ではありません"},
    {"200 characters quoted whole", Ascii200, std::nullopt, Ascii200Error},
    {"201 characters cut to 200", Ascii201, std::nullopt, Ascii200CutError},
    {"200 three-byte characters quoted whole", Kana200, std::nullopt, Kana200Error},
    {"201 three-byte characters cut to 200", Kana201, std::nullopt, Kana200CutError},
    {"cut after a whole character", Ascii199Kana2, std::nullopt, Ascii199KanaCutError},
    {"each stray byte counted as one character", Stray201, std::nullopt, Replacement200CutError},
    {"a first line of 4 MiB", Line4MiB, std::nullopt, Line4MiBError},
    // At the end of the input.
    {"a sign at the very end", "+", std::nullopt, "'+' は整数ではありません"},
    {"spaces and a sign at the very end", "   -", std::nullopt, "'   -' は整数ではありません"},
    {"CR as the last byte", "7\r", 7, ""},
    {"Ctrl+Z as the last byte", "7\x1A", 7, ""},
    {"NUL as the last byte after spaces", "  \0"sv, std::nullopt, "'  ' は整数ではありません"},
    {"a lead byte at the very end", "\xE3", std::nullopt, "'\xEF\xBF\xBD' は整数ではありません"},
    {"a sequence cut at the very end", "7\xE6\x97", std::nullopt, "'7\xEF\xBF\xBD' は整数ではありません"},
    {"many leading zeros before the largest", ZerosBeforeLargest, 2147483647, ""},
    {"200 four-byte characters quoted whole", Emoji200, std::nullopt, Emoji200Error},
    {"201 four-byte characters cut to 200", Emoji201, std::nullopt, Emoji200CutError},
    {"a letter after 200 four-byte characters", Emoji200Letter, std::nullopt, Emoji200CutError},
    {"201 ill-formed parts of three bytes", Cut201, std::nullopt, Replacement200CutError},
    {"the 200th character cut at the end", Ascii199Cut, std::nullopt, Ascii199CutError},
    {"a lead byte after 200 characters", Ascii200Lead, std::nullopt, Ascii200CutError},
};
// clang-format on

TEST_P(OriginFileContent, ParsesAsTheRulesSay) {
    // Only bytes go in here; the next test sends the same rows through a file.
    const TFileRow& row = GetParam();
    if (row.Value) {
        EXPECT_EQ(ParseOriginFile(row.Bytes), *row.Value);
    } else {
        try {
            // A call that returns goes on to ADD_FAILURE. The exception is caught by hand because
            // its text has to be compared, not only its type.
            ParseOriginFile(row.Bytes);
            ADD_FAILURE() << "no conversion failure";
        } catch (const EOriginConvertError& error) {
            EXPECT_EQ(error.what(), row.ErrorText);
        }
    }
}

TEST_P(OriginFileContent, LoadsFromTheWorkingFolder) {
    const TFileRow& row = GetParam();
    WriteBytes("portena.ini", row.Bytes);
    // Counted once the file is written and compared after both outcomes, so a descriptor left open
    // by a failed conversion shows as well as one left by a success.
    const int descriptors = OpenDescriptorCount();
    if (row.Value) {
        // Both sides are optionals, so "no file" would not equal a row's number.
        EXPECT_EQ(LoadOriginCode(), row.Value);
    } else {
        try {
            LoadOriginCode();
            ADD_FAILURE() << "no conversion failure";
        } catch (const EOriginConvertError& error) {
            EXPECT_EQ(error.what(), row.ErrorText);
        }
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    // Loading must leave the whole file alone, also the bytes after the part that it parses.
    EXPECT_EQ(ReadBytes("portena.ini"), row.Bytes);
}

INSTANTIATE_TEST_SUITE_P(Rows, OriginFileContent, testing::ValuesIn(FileRows));

struct TLoadRow {
    std::string_view Note;
    // Runs in the test's own process with the test folder as working folder, hence the relative
    // paths in the rows.
    void (*Prepare)();
    std::string_view Outcome;
};

void PrintTo(const TLoadRow& row, std::ostream* os) {
    *os << row.Note;
}

// Catches nothing: the rows that expect a failure's text rely on RunUnprivileged to make the
// exception into the answer.
std::string DescribeLoad() {
    const std::optional<std::int32_t> code = LoadOriginCode();
    return code ? std::to_string(*code) : "no file";
}

class OriginFileLoad : public OriginFileTest, public testing::WithParamInterface<TLoadRow> {};

// clang-format off
const TLoadRow LoadRows[] = {
    {"no file", [] {}, "no file"},
    {"a folder of that name", [] { fs::create_directory("portena.ini"); }, "no file"},
    {"a link to a folder", [] {
        fs::create_directory("sub");
        fs::create_directory_symlink("sub", "portena.ini");
    }, "no file"},
    {"a link to nothing", [] { fs::create_symlink("missing.ini", "portena.ini"); }, "no file"},
    {"a link to a file", [] {
        fs::create_directory("sub");
        WriteBytes("sub/real.ini", "13\0"sv);
        fs::create_symlink("sub/real.ini", "portena.ini");
    }, "13"},
    {"a file that may not be read", [] {
        WriteBytes("portena.ini", "13\0"sv);
        // No permission bits at all, so even the file's owner is refused.
        fs::permissions("portena.ini", fs::perms::none);
    }, AccessDenied},
    {"a link into a folder that may not be entered", [] {
        fs::create_directory("sub");
        WriteBytes("sub/real.ini", "13\0"sv);
        fs::create_symlink("sub/real.ini", "portena.ini");
        // Read without execute lets the folder be listed but not entered, so the lookup of
        // real.ini fails although the file itself is readable.
        fs::permissions("sub", fs::perms::owner_read);
    }, AccessDenied},
    {"a link to itself", [] { fs::create_symlink("portena.ini", "portena.ini"); }, "I/O ｴﾗｰ (40)"},
};
// clang-format on

TEST_P(OriginFileLoad, AnswersOrFails) {
    const TLoadRow& row = GetParam();
    row.Prepare();
    // Root is not stopped by permission bits: run as root, the unreadable file would give "13". An
    // empty outcome means that the privileges could not be dropped, so the row proves nothing and
    // is skipped.
    const std::optional<std::string> outcome = RunUnprivileged(DescribeLoad);
    if (!outcome) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(*outcome, row.Outcome);
}

INSTANTIATE_TEST_SUITE_P(Rows, OriginFileLoad, testing::ValuesIn(LoadRows));

// --- Saving ----------------------------------------------------------------------------------
// Where and how the file is replaced is ReplaceFile's, tested with it; here: what a save writes,
// and the texts of its failures.

struct TSaveRow {
    std::string_view Note;
    void (*Prepare)();
    std::int16_t Code;
    // The whole file as it must be afterwards, with its closing NUL.
    std::string_view Bytes;
};

void PrintTo(const TSaveRow& row, std::ostream* os) {
    *os << row.Note;
}

class OriginFileSave : public OriginFileTest, public testing::WithParamInterface<TSaveRow> {};

// clang-format off
const TSaveRow SaveRows[] = {
    {"first prefecture, new file", [] {}, 1, "1\0"sv},
    {"two digits", [] {}, 13, "13\0"sv},
    {"last prefecture", [] {}, 47, "47\0"sv},
    {"a second save keeps only the last code", [] { SaveOriginCode(47); }, 1, "1\0"sv},
    {"a longer old file is replaced whole", [] {
        // 17 bytes that the 2 bytes of "9\0" must replace entirely; a tail of the old text would
        // show in the comparison.
        WriteBytes("portena.ini", "2147483647\r\nmore\x1A");
    }, 9, "9\0"sv},
    {"one's own link to nothing: the file it names is made", [] {
        fs::create_symlink("missing.ini", "portena.ini");
    }, 13, "13\0"sv},
};
// clang-format on

TEST_P(OriginFileSave, WritesTheDigitsAndOneNul) {
    const TSaveRow& row = GetParam();
    row.Prepare();
    SaveOriginCode(row.Code);
    // Where portena.ini is a link, this reads the file that it leads to.
    EXPECT_EQ(ReadBytes("portena.ini"), row.Bytes);
    // What was saved must also load as the same number; an empty optional would be unequal to the
    // code.
    EXPECT_EQ(LoadOriginCode(), row.Code);
    EXPECT_FALSE(HoldsTemporaryFile());
}

INSTANTIATE_TEST_SUITE_P(Rows, OriginFileSave, testing::ValuesIn(SaveRows));

struct TSaveFailureRow {
    std::string_view Note;
    void (*Prepare)();
    void (*InChild)(); // limits of the saving process, or nullptr
    std::string_view ErrorText;
};

void PrintTo(const TSaveFailureRow& row, std::ostream* os) {
    *os << row.Note;
}

// A named function, so that a row can use it as its Prepare and other preparations can call it.
void PrepareOldFile() {
    WriteBytes("portena.ini", "13\0"sv);
}

class OriginFileSaveFailure : public OriginFileTest,
                              public testing::WithParamInterface<TSaveFailureRow> {};

// Read and execute without write: files in the folder can be reached, but no name can be added,
// renamed or removed. It has to come after the files are made.
void MakeWorkFolderReadOnly() {
    fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
}

// The test below recognizes this function by its address to know that the row needs a failing
// system call, so it cannot be a lambda in the row.
void FailFdatasync() {
    testsupport::FailSyscall(SYS_fdatasync, EIO);
}

// clang-format off
const TSaveFailureRow SaveFailureRows[] = {
    {"a read-only file", [] {
        PrepareOldFile();
        // The folder stays writable, so the system would let a new file be renamed over this one.
        // The save must refuse all the same, because the file itself may not be written.
        fs::permissions("portena.ini", fs::perms::owner_read);
    }, nullptr, AccessDenied},
    {"a read-only folder without a file", [] {
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    }, nullptr, AccessDenied},
    {"a folder of that name", [] {
        fs::create_directory("portena.ini");
        // The content goes into the snapshot, so a folder that was emptied or removed would be
        // noticed.
        WriteBytes("portena.ini/keep.txt", "kept");
    }, nullptr, "I/O ｴﾗｰ (21)"},
    {"a pipe of that name", [] { ASSERT_EQ(::mkfifo("portena.ini", 0644), 0); }, nullptr,
     "I/O ｴﾗｰ (22)"},
    {"no room to write", PrepareOldFile, [] {
        // Only the first byte fits; the next write fails with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        // One byte as soft and hard limit. The signal is ignored first because its default action
        // would end the child before write() could return EFBIG.
        const rlimit limit{1, 1};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }, "I/O ｴﾗｰ (27)"},
    {"a read-only file in a read-only folder", [] {
        PrepareOldFile();
        fs::permissions("portena.ini", fs::perms::owner_read);
        MakeWorkFolderReadOnly();
    }, nullptr, AccessDenied},
    {"a folder that may not be searched", [] {
        PrepareOldFile();
        // Without the execute bit no name in the folder can be looked up, so the save cannot even
        // find out whether the file is there.
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_write);
    }, nullptr, AccessDenied},
    {"a folder that may not be searched, without a file", [] {
        fs::permissions(".", fs::perms::owner_write);
    }, nullptr, AccessDenied},
    {"a link into a folder that may not be searched", [] {
        fs::create_directory("sub");
        WriteBytes("sub/real.ini", "13\0"sv);
        fs::create_symlink("sub/real.ini", "portena.ini");
        fs::permissions("sub", fs::perms::owner_read | fs::perms::owner_write);
    }, nullptr, AccessDenied},
    {"the disk fails to make it durable", PrepareOldFile, FailFdatasync, "I/O ｴﾗｰ (5)"},
};
// clang-format on

TEST_P(OriginFileSaveFailure, NamesTheFailureAndLeavesEverythingAsItWas) {
    const TSaveFailureRow& row = GetParam();
    if (row.InChild == FailFdatasync && !testsupport::CanFailSyscalls()) {
        GTEST_SKIP() << "no system call can be made to fail here";
    }
    row.Prepare();
    // Taken after Prepare and before the save. A temporary file left behind would be one more
    // entry, so comparing it again also covers clearing up after a failure.
    const std::map<std::string, std::string> before = SnapshotOfWorkFolder();
    // The second function sets the row's limit in the process that saves, so the test's own
    // process keeps working normally; an empty one sets none.
    const std::optional<std::string> outcome = RunUnprivileged(
        [] {
            try {
                SaveOriginCode(47);
                return std::string("saved");
            } catch (const EOriginFileError& error) {
                return std::string(error.what());
            }
        },
        row.InChild ? std::function<void()>(row.InChild) : std::function<void()>());
    if (!outcome) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(*outcome, row.ErrorText);
    EXPECT_EQ(SnapshotOfWorkFolder(), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, OriginFileSaveFailure, testing::ValuesIn(SaveFailureRows));

// Gives the result as text because only text comes back from a child. The code is 47 in every
// call, which is why the tests look for "47\0" in the file.
std::string SaveAndAnswer() {
    try {
        SaveOriginCode(47);
        return "saved";
    } catch (const EOriginFileError& error) {
        return error.what();
    }
}

// The folder takes no new file, but the file may be written: the registration is made, in the
// file itself, as a rewrite of it would make it.
TEST_F(OriginFileTest, WritableFileInAReadOnlyFolderIsRewritten) {
    // 12 bytes, more than the 3 written over them: a rewrite that did not shorten the file would
    // leave a tail.
    WriteBytes("portena.ini", "2147483647\r\n");
    MakeWorkFolderReadOnly();
    const std::optional<std::string> outcome = RunUnprivileged(SaveAndAnswer);
    if (!outcome) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(*outcome, "saved");
    EXPECT_EQ(ReadBytes("portena.ini"), "47\0"sv);
    // The mask takes off the file type and leaves the permission bits, which the rewrite must
    // keep.
    EXPECT_EQ(ModeOf("portena.ini") & 07777, 0644U);
}

// Another user who makes, beforehand, the names that a save's temporary file might have (the
// process number and a count, say) keeps no save from being made: the name is drawn at random.
TEST_F(OriginFileTest, NamesTakenBeforehandDoNotStopTheSave) {
    PrepareOldFile();
    const std::optional<std::string> outcome = RunUnprivileged([] {
        // The process number is asked for in the child, because that is the process that saves.
        const std::string stem = ".portena.ini-" + std::to_string(::getpid()) + "-";
        for (int attempt = 0; attempt < 1000; ++attempt) {
            // A folder takes a name as well as a file would: creating a new file under it fails.
            fs::create_directory(stem + std::to_string(attempt));
        }
        const std::string answer = SaveAndAnswer();
        for (int attempt = 0; attempt < 1000; ++attempt) {
            // Removed before the child ends, so that the check for temporary files below sees only
            // what the save itself left.
            fs::remove(stem + std::to_string(attempt));
        }
        return answer;
    });
    if (!outcome) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(*outcome, "saved");
    EXPECT_EQ(ReadBytes("portena.ini"), "47\0"sv);
    EXPECT_FALSE(HoldsTemporaryFile());
}

// In a working folder that every user may add to and that has the sticky bit (as /tmp), another
// user's link in the file's place may lead to any file of this user's: it is not followed, and
// the error box says why.
TEST_F(OriginFileTest, AnotherUsersLinkInASharedFolderIsRefusedByName) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    fs::create_directory("home");
    WriteBytes("home/.bashrc", "export LANG=ja_JP.UTF-8\n");
    ASSERT_EQ(::chmod(".", 01777), 0);
    fs::create_symlink("home/.bashrc", "portena.ini");
    // lchown() changes the owner of the link; chown() would follow it and give the file away
    // instead.
    ASSERT_EQ(::lchown("portena.ini", UnprivilegedId, UnprivilegedId), 0);
    const std::map<std::string, std::string> before = SnapshotOfWorkFolder();

    // The save runs as root here, whom permission bits would not stop, so the refusal comes from
    // who owns the link.
    EXPECT_EQ(SaveAndAnswer(),
              "「portena.ini」は共有フォルダにある他のユーザーのリンクなので、たどりません");
    EXPECT_EQ(SnapshotOfWorkFolder(), before);
}

// With standard input closed, the file gets descriptor 0, which is a descriptor like any other:
// it is used, and closed again.
TEST_F(OriginFileTest, WorksWithStandardInputClosed) {
    // Descriptor 0 is closed in a child, so the test's own standard input stays open.
    const testsupport::TChildAnswer child = testsupport::AnswerFromChild([] {
        ::close(0);
        std::string answer = SaveAndAnswer();
        // fcntl() gives -1 for a descriptor that is not open. Only a leftover adds words to the
        // answer, so "saved 47" means that both calls closed theirs.
        answer += ::fcntl(0, F_GETFD) == -1 ? "" : " (descriptor 0 left open)";
        try {
            const std::optional<std::int32_t> code = LoadOriginCode();
            answer += code ? " " + std::to_string(*code) : " no file";
        } catch (const EOriginFileError& error) {
            answer += std::string(" ") + error.what();
        }
        // Asked again after loading, which gets descriptor 0 in its turn because open() gives the
        // lowest free number.
        answer += ::fcntl(0, F_GETFD) == -1 ? "" : " (descriptor 0 left open)";
        return answer;
    });
    EXPECT_EQ(child.TextOrWhyNot(), "saved 47");
}

// The file opens but cannot be looked at: the failure is named, not taken for a missing file.
TEST_F(OriginFileTest, AFileThatCannotBeLookedAtIsAnIoError) {
    if (!testsupport::CanFailSyscalls()) {
        GTEST_SKIP() << "no system call can be made to fail here";
    }
    WriteBytes("portena.ini", "13");
    const testsupport::TChildAnswer child = testsupport::AnswerFromChild([] {
        // fstat() is one of these system calls, after the C library's version.
        testsupport::FailSyscall(SYS_fstat, EIO);
        testsupport::FailSyscall(SYS_newfstatat, EIO);
        try {
            const std::optional<std::int32_t> code = LoadOriginCode();
            // "no file" as the answer would mean that the failure was taken for an absent file.
            return code ? std::to_string(*code) : std::string("no file");
        } catch (const EOriginFileError& error) {
            return std::string(error.what());
        }
    });
    EXPECT_EQ(child.TextOrWhyNot(), "I/O ｴﾗｰ (5)");
}

// --- Reading a long first line ----------------------------------------------------------------
// A line that decides its answer early is read no further, however long it is; one that may
// still turn out a number is read to its end.

struct TLongLineRow {
    std::string_view Note;
    char Start;  // the line's first byte
    char Filler; // 8 MiB of it follow
    std::string_view End;
    std::string_view Outcome;
    // Sets the bound to check: more than the filler's size when true, at most 64 KiB when false.
    bool ReadWhole;
};

void PrintTo(const TLongLineRow& row, std::ostream* os) {
    *os << row.Note;
}

class OriginFileLongLine : public OriginFileTest,
                           public testing::WithParamInterface<TLongLineRow> {};

// 128 times the 64 KiB allowed to an early answer, so the two kinds of reading cannot be confused
// by buffering.
constexpr std::size_t FillerSize = 8 * 1024 * 1024;

// The bytes the process has read so far, or -1 where the system does not say.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    // The key is read with its colon. Where the file cannot be opened the first extraction fails
    // and the result is -1.
    while (io >> key >> value) {
        // rchar counts what read calls return, also from the page cache, so a file that was
        // written a moment ago is counted too.
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

// The row's first byte x and 199 letters of the filler make up the 200 characters quoted.
const std::string Letters200Error = ConvertError("x" + Repeated("a", 199) + "…");
const std::string Ones200Error = ConvertError(Repeated("1", 200) + "…");

// clang-format off
const TLongLineRow LongLineRows[] = {
    {"a letter first", 'x', 'a', "\r\n13", Letters200Error, false},
    {"more digits than a number holds", '1', '1', "", Ones200Error, false},
    {"a number after many spaces", ' ', ' ', "13\0"sv, "13", true},
    {"a number after many zeros", '+', '0', "13", "13", true},
};
// clang-format on

TEST_P(OriginFileLongLine, ReadsOnlyWhatDecidesTheAnswer) {
    const TLongLineRow& row = GetParam();
    {
        // The stream lives in a block of its own, so that it is flushed and closed before the
        // child reads the file.
        std::ofstream out("portena.ini", std::ios::binary);
        out.put(row.Start);
        const std::string filler(1024 * 1024, row.Filler);
        for (std::size_t written = 0; written < FillerSize; written += filler.size()) {
            out << filler;
        }
        out << row.End;
        ASSERT_TRUE(out.good());
    }
    const testsupport::TChildAnswer child = testsupport::AnswerFromChild([] {
        // Taken in the child around the load alone. The small reading of /proc/self/io falls into
        // the difference, and the bound of 64 KiB leaves room for it.
        const long long before = BytesRead();
        std::string answer;
        try {
            const std::optional<std::int32_t> code = LoadOriginCode();
            answer = code ? std::to_string(*code) : "no file";
        } catch (const EOriginFileError& error) {
            answer = error.what();
        }
        const long long after = BytesRead();
        // Answer and count travel as one text, such as "13|-1" where the system gives no count.
        return answer + "|" + std::to_string(before < 0 ? -1 : after - before);
    });
    const std::string text = child.TextOrWhyNot();
    // The last bar is the separator, since the number after it has none.
    const std::size_t bar = text.rfind('|');
    ASSERT_NE(bar, std::string::npos) << text;
    // Checked before the possible skip, so the answer counts even where the bytes cannot be
    // counted.
    EXPECT_EQ(text.substr(0, bar), row.Outcome);
    const long long read = std::stoll(text.substr(bar + 1));
    if (read < 0) {
        GTEST_SKIP() << "the system does not count the bytes read";
    }
    if (row.ReadWhole) {
        // The line has one byte more than the filler, so a count up to the filler's size would
        // mean that its end was not reached.
        EXPECT_GT(read, static_cast<long long>(FillerSize));
    } else {
        EXPECT_LE(read, 64 * 1024);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OriginFileLongLine, testing::ValuesIn(LongLineRows));

} // namespace
} // namespace portena
