#include "origin/OriginFile.h"
#include "origin/tests/ChildAnswer.h"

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

namespace fs = std::filesystem;
using testsupport::AnswerFromChild;
using testsupport::TChildAnswer;
using namespace std::string_view_literals;

constexpr std::string_view AccessDenied = "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
constexpr uid_t UnprivilegedId = 65534;

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

int OpenDescriptorCount() {
    const auto entries = fs::directory_iterator("/proc/self/fd");
    return static_cast<int>(std::distance(fs::begin(entries), fs::end(entries)));
}

// Every entry under the working folder, the folder itself included, with its type and
// permissions and the bytes of a file or the target of a link.
std::map<std::string, std::string> SnapshotOfWorkFolder() {
    const auto describe = [](const fs::path& path) {
        std::string description = std::to_string(ModeOf(path));
        const auto status = fs::symlink_status(path);
        if (fs::is_symlink(status)) {
            description += " -> " + fs::read_symlink(path).string();
        } else if (fs::is_regular_file(status)) {
            description += ": " + ReadBytes(path);
        }
        return description;
    };
    std::map<std::string, std::string> snapshot{{".", describe(".")}};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
        snapshot[entry.path().string()] = describe(entry.path());
    }
    return snapshot;
}

bool HoldsTemporaryFile() {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
        if (entry.path().filename().string().starts_with(".portena.ini")) {
            return true;
        }
    }
    return false;
}

// Each test runs in a folder of its own, made its working folder, with a known umask.
class OriginFileTest : public testing::Test {
protected:
    void SetUp() override {
        OldUmask = ::umask(022);
        OldFolder = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "portena-origin-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        WorkFolder = pattern;
        fs::current_path(WorkFolder);
    }

    void TearDown() override {
        fs::current_path(OldFolder);
        // Folders made read-only by a test must be writable again to be removed.
        ::chmod(WorkFolder.c_str(), 0700);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(WorkFolder)) {
            if (entry.is_directory(Ignored) && !entry.is_symlink(Ignored)) {
                ::chmod(entry.path().c_str(), 0700);
            }
        }
        fs::remove_all(WorkFolder);
        ::umask(OldUmask);
    }

    // Runs the action in a child process as a user without privileges, so that permissions
    // bind as they do for the program's users (root would pass every check). The working
    // folder is handed to that user first. Answers what the action answered, or nothing when
    // privileges cannot be dropped here.
    std::optional<std::string> RunUnprivileged(const std::function<std::string()>& action,
                                               const std::function<void()>& inChild = {}) {
        const bool root = ::geteuid() == 0;
        if (root) {
            ::lchown(".", UnprivilegedId, UnprivilegedId);
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
                ::lchown(entry.path().c_str(), UnprivilegedId, UnprivilegedId);
            }
        }
        const TChildAnswer child = AnswerFromChild([&] {
            if (root && (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 ||
                         ::setuid(UnprivilegedId) != 0)) {
                return std::string("\x01");
            }
            if (inChild) {
                inChild();
            }
            const int descriptors = OpenDescriptorCount();
            std::string answer;
            try {
                answer = action();
            } catch (const std::exception& error) {
                answer = error.what();
            }
            if (OpenDescriptorCount() != descriptors) {
                answer += " (a descriptor was left open)";
            }
            return answer;
        });
        EXPECT_TRUE(child.ExitedCleanly()) << child.Text;
        const std::string& answer = child.Text;
        if (answer == "\x01") {
            return std::nullopt;
        }
        return answer;
    }

    std::error_code Ignored;
    fs::path OldFolder;
    fs::path WorkFolder;
    mode_t OldUmask = 0;
};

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

struct TSaveRow {
    std::string_view Note;
    void (*Prepare)();
    std::int16_t Code;
    const char* WrittenPath; // the file that receives the bytes
    std::string_view Bytes;
    mode_t Mode; // permission bits of the written file
};

void PrintTo(const TSaveRow& row, std::ostream* os) {
    *os << row.Note;
}

class OriginFileSave : public OriginFileTest, public testing::WithParamInterface<TSaveRow> {};

// clang-format off
const TSaveRow SaveRows[] = {
    {"first prefecture, new file", [] {}, 1, "portena.ini", "1\0"sv, 0644},
    {"two digits", [] {}, 13, "portena.ini", "13\0"sv, 0644},
    {"last prefecture", [] {}, 47, "portena.ini", "47\0"sv, 0644},
    {"a second save keeps only the last code", [] { SaveOriginCode(47); }, 1, "portena.ini", "1\0"sv, 0644},
    {"a longer old file is replaced whole", [] {
        WriteBytes("portena.ini", "2147483647\r\nmore\x1A");
    }, 9, "portena.ini", "9\0"sv, 0644},
    {"the old file's permissions stay", [] {
        WriteBytes("portena.ini", "13\0"sv);
        fs::permissions("portena.ini", fs::perms::owner_read | fs::perms::owner_write);
    }, 26, "portena.ini", "26\0"sv, 0600},
    {"through a link, into the file it points to", [] {
        fs::create_directory("sub");
        WriteBytes("sub/real.ini", "13\0"sv);
        fs::create_symlink("sub/real.ini", "portena.ini");
    }, 47, "sub/real.ini", "47\0"sv, 0644},
    {"through a chain of links", [] {
        fs::create_directory("sub");
        WriteBytes("sub/real.ini", "13\0"sv);
        fs::create_symlink("real.ini", "sub/link.ini");
        fs::create_symlink("sub/link.ini", "portena.ini");
    }, 2, "sub/real.ini", "2\0"sv, 0644},
};
// clang-format on

TEST_P(OriginFileSave, WritesTheDigitsAndOneNul) {
    const TSaveRow& row = GetParam();
    row.Prepare();
    const bool wasLink = fs::is_symlink("portena.ini");
    const fs::path linkTarget = wasLink ? fs::read_symlink("portena.ini") : fs::path();
    const int descriptors = OpenDescriptorCount();

    SaveOriginCode(row.Code);

    EXPECT_EQ(ReadBytes(row.WrittenPath), row.Bytes);
    EXPECT_EQ(ModeOf(row.WrittenPath) & 07777, row.Mode);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(row.WrittenPath)));
    EXPECT_EQ(fs::is_symlink("portena.ini"), wasLink);
    if (wasLink) {
        EXPECT_EQ(fs::read_symlink("portena.ini"), linkTarget);
    }
    EXPECT_FALSE(HoldsTemporaryFile());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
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

void PrepareLinkToOldFile() {
    fs::create_directory("sub");
    WriteBytes("sub/real.ini", "13\0"sv);
    fs::create_symlink("sub/real.ini", "portena.ini");
}

class OriginFileSaveFailure : public OriginFileTest,
                              public testing::WithParamInterface<TSaveFailureRow> {};

// clang-format off
const TSaveFailureRow SaveFailureRows[] = {
    {"a read-only file", [] {
        PrepareOldFile();
        fs::permissions("portena.ini", fs::perms::owner_read);
    }, nullptr, AccessDenied},
    {"a read-only folder", [] {
        PrepareOldFile();
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    }, nullptr, AccessDenied},
    {"a read-only folder without a file", [] {
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    }, nullptr, AccessDenied},
    {"a folder of that name", [] {
        fs::create_directory("portena.ini");
        WriteBytes("portena.ini/keep.txt", "kept");
    }, nullptr, "I/O ｴﾗｰ (21)"},
    {"a link to a folder", [] {
        fs::create_directory("sub");
        fs::create_directory_symlink("sub", "portena.ini");
    }, nullptr, "I/O ｴﾗｰ (21)"},
    {"a link to nothing", [] { fs::create_symlink("missing.ini", "portena.ini"); }, nullptr,
     "I/O ｴﾗｰ (2)"},
    {"a link to itself", [] { fs::create_symlink("portena.ini", "portena.ini"); }, nullptr,
     "I/O ｴﾗｰ (40)"},
    {"a link to a read-only file", [] {
        PrepareLinkToOldFile();
        fs::permissions("sub/real.ini", fs::perms::owner_read);
    }, nullptr, AccessDenied},
    {"a link into a read-only folder", [] {
        PrepareLinkToOldFile();
        fs::permissions("sub", fs::perms::owner_read | fs::perms::owner_exec);
    }, nullptr, AccessDenied},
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

TEST_P(OriginFileSaveFailure, FailsAndLeavesEverythingAsItWas) {
    const TSaveFailureRow& row = GetParam();
    row.Prepare();
    const std::map<std::string, std::string> before = SnapshotOfWorkFolder();
    const std::optional<std::string> outcome = RunUnprivileged(
        [] {
            SaveOriginCode(47);
            return std::string("saved");
        },
        row.InChild ? std::function<void()>(row.InChild) : std::function<void()>());
    if (!outcome) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(*outcome, row.ErrorText);
    EXPECT_EQ(SnapshotOfWorkFolder(), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, OriginFileSaveFailure, testing::ValuesIn(SaveFailureRows));

// --- Failure texts ---------------------------------------------------------------------------

struct TErrorTextRow {
    int ErrnoValue;
    std::string_view Text;
};

class OriginIoErrorTextRows : public testing::TestWithParam<TErrorTextRow> {};

TEST_P(OriginIoErrorTextRows, NamesTheFailure) {
    EXPECT_EQ(OriginIoErrorText(GetParam().ErrnoValue), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Rows, OriginIoErrorTextRows,
                         testing::Values(TErrorTextRow{EACCES, AccessDenied},
                                         TErrorTextRow{EPERM, AccessDenied},
                                         TErrorTextRow{EROFS, AccessDenied},
                                         TErrorTextRow{ENOSPC, "I/O ｴﾗｰ (28)"},
                                         TErrorTextRow{EIO, "I/O ｴﾗｰ (5)"}));

} // namespace
} // namespace portena
