#include "origin/OriginFile.h"
#include "origin/tests/FileFolderTest.h"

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
#include <sys/wait.h>
#include <unistd.h>

namespace portena {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view AccessDenied = "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
using OriginFileTest = FileFolderTest;

// --- Reading ---------------------------------------------------------------------------------

struct TFileRow {
    std::string_view Note;
    std::string_view Bytes;
    std::optional<std::int32_t> Value; // nothing: the conversion failure below
    std::string_view ErrorText;
};

void PrintTo(const TFileRow& row, std::ostream* os) {
    *os << row.Note;
}

class OriginFileContent : public OriginFileTest, public testing::WithParamInterface<TFileRow> {};

std::string Repeated(std::string_view unit, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

std::string ConvertError(std::string_view quoted) {
    return "'" + std::string(quoted) + "' は整数ではありません";
}

// A message quotes at most 200 characters of the value, then "…"; characters, not bytes.
const std::string Ascii200 = Repeated("a", 200);
const std::string Ascii201 = Repeated("a", 201);
const std::string Kana200 = Repeated("あ", 200);
const std::string Kana201 = Repeated("あ", 201);
const std::string Ascii199Kana2 = Repeated("a", 199) + "あい";
const std::string Stray201 = Repeated("\xFF", 201);
const std::string Line4MiB = Repeated("1234567x", 512 * 1024) + "\r\n13";
const std::string Ascii200Error = ConvertError(Ascii200);
const std::string Ascii200CutError = ConvertError(Ascii200 + "…");
const std::string Kana200Error = ConvertError(Kana200);
const std::string Kana200CutError = ConvertError(Kana200 + "…");
const std::string Ascii199KanaCutError = ConvertError(Repeated("a", 199) + "あ…");
const std::string Replacement200CutError = ConvertError(Repeated("\xEF\xBF\xBD", 200) + "…");
const std::string Line4MiBError = ConvertError(Repeated("1234567x", 25) + "…");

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
};
// clang-format on

TEST_P(OriginFileContent, ParsesAsTheRulesSay) {
    const TFileRow& row = GetParam();
    if (row.Value) {
        EXPECT_EQ(ParseOriginFile(row.Bytes), *row.Value);
    } else {
        try {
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
    const int descriptors = OpenDescriptorCount();
    if (row.Value) {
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
    EXPECT_EQ(ReadBytes("portena.ini"), row.Bytes);
}

INSTANTIATE_TEST_SUITE_P(Rows, OriginFileContent, testing::ValuesIn(FileRows));

struct TLoadRow {
    std::string_view Note;
    void (*Prepare)();
    std::string_view Outcome;
};

void PrintTo(const TLoadRow& row, std::ostream* os) {
    *os << row.Note;
}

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
        fs::permissions("portena.ini", fs::perms::none);
    }, AccessDenied},
    {"a link into a folder that may not be entered", [] {
        fs::create_directory("sub");
        WriteBytes("sub/real.ini", "13\0"sv);
        fs::create_symlink("sub/real.ini", "portena.ini");
        fs::permissions("sub", fs::perms::owner_read);
    }, AccessDenied},
    {"a link to itself", [] { fs::create_symlink("portena.ini", "portena.ini"); }, "I/O ｴﾗｰ (40)"},
};
// clang-format on

TEST_P(OriginFileLoad, AnswersOrFails) {
    const TLoadRow& row = GetParam();
    row.Prepare();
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
        WriteBytes("portena.ini", "2147483647\r\nmore\x1A");
    }, 9, "9\0"sv},
};
// clang-format on

TEST_P(OriginFileSave, WritesTheDigitsAndOneNul) {
    const TSaveRow& row = GetParam();
    row.Prepare();
    SaveOriginCode(row.Code);
    EXPECT_EQ(ReadBytes("portena.ini"), row.Bytes);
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

void PrepareOldFile() {
    WriteBytes("portena.ini", "13\0"sv);
}

class OriginFileSaveFailure : public OriginFileTest,
                              public testing::WithParamInterface<TSaveFailureRow> {};

// clang-format off
const TSaveFailureRow SaveFailureRows[] = {
    {"a read-only file", [] {
        PrepareOldFile();
        fs::permissions("portena.ini", fs::perms::owner_read);
    }, nullptr, AccessDenied},
    {"a read-only folder without a file", [] {
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    }, nullptr, AccessDenied},
    {"a folder of that name", [] {
        fs::create_directory("portena.ini");
        WriteBytes("portena.ini/keep.txt", "kept");
    }, nullptr, "I/O ｴﾗｰ (21)"},
    {"a link to nothing", [] { fs::create_symlink("missing.ini", "portena.ini"); }, nullptr,
     "I/O ｴﾗｰ (2)"},
    {"a pipe of that name", [] { ASSERT_EQ(::mkfifo("portena.ini", 0644), 0); }, nullptr,
     "I/O ｴﾗｰ (22)"},
    {"no room to write", PrepareOldFile, [] {
        // Only the first byte fits; the next write fails with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1, 1};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }, "I/O ｴﾗｰ (27)"},
};
// clang-format on

TEST_P(OriginFileSaveFailure, NamesTheFailureAndLeavesEverythingAsItWas) {
    const TSaveFailureRow& row = GetParam();
    row.Prepare();
    const std::map<std::string, std::string> before = SnapshotOfWorkFolder();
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

} // namespace
} // namespace portena
