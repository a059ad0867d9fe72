// The origin file against a hostile file system: saving onto a full disk (a small tmpfs,
// mounted in a mount namespace of a child process and filled before the save, so that writing
// the new file fails with ENOSPC as on a real disk), and loading from a pipe, a socket or a
// device in the file's place, which must end in an answer and never wait for a writer.

#include "origin/OriginFile.h"
#include "origin/tests/ChildAnswer.h"

#include <gtest/gtest.h>

#include <csignal>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace portena {
namespace {

namespace fs = std::filesystem;
using testsupport::AnswerFromChild;
using testsupport::TChildAnswer;
using namespace std::string_view_literals;

constexpr std::string_view OldBytes = "13\0"sv;
constexpr std::string_view Unmountable = "cannot mount a tmpfs here";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes until the disk refuses; true when it refused with ENOSPC.
bool FillDisk(const char* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const std::string block(4096, 'x');
    for (;;) {
        if (::write(fd, block.data(), block.size()) < 0) {
            const int error = errno;
            ::close(fd);
            return error == ENOSPC;
        }
    }
}

// In the child: a private tmpfs of a few pages as working folder, with the old file and a
// filler that takes the rest; then the save. Answers what happened.
std::string SaveOntoFullDisk(const std::string& folder) {
    std::string answer;
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("portena-full", folder.c_str(), "tmpfs", 0, "size=16k,mode=0755") != 0 ||
        ::chdir(folder.c_str()) != 0) {
        answer = Unmountable;
    } else {
        {
            std::ofstream old("portena.ini", std::ios::binary);
            old.write(OldBytes.data(), static_cast<std::streamsize>(OldBytes.size()));
        }
        if (!FillDisk("filler")) {
            answer = "the disk did not fill";
        } else {
            try {
                SaveOriginCode(47);
                answer = "saved";
            } catch (const EOriginFileError& error) {
                answer = error.what();
            }
            // What the folder holds afterwards, apart from the filler.
            answer += "|" + ReadBytes("portena.ini") + "|";
            for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
                const std::string name = entry.path().filename().string();
                if (name != "filler") {
                    answer += name + ";";
                }
            }
        }
    }
    return answer;
}

TEST(OriginFileFullDisk, FailsWithTheIoErrorAndKeepsTheOldFile) {
    std::string folder = (fs::temp_directory_path() / "portena-full-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const TChildAnswer child = AnswerFromChild([&] { return SaveOntoFullDisk(folder); });
    const std::string& answer = child.Text;
    fs::remove_all(folder);
    ASSERT_TRUE(child.ExitedCleanly()) << answer;
    if (answer == Unmountable) {
        GTEST_SKIP() << Unmountable;
    }
    EXPECT_EQ(answer, "I/O ｴﾗｰ (28)|" + std::string(OldBytes) + "|portena.ini;");
}

// What loading gives in a child process that an alarm ends if it waits for half a minute: the
// number, "no file", the failure's text, or "hung".
std::string LoadInChild() {
    const TChildAnswer child = AnswerFromChild([] {
        ::alarm(30);
        try {
            const std::optional<std::int32_t> code = LoadOriginCode();
            return code ? std::to_string(*code) : std::string("no file");
        } catch (const EOriginFileError& error) {
            return std::string(error.what());
        }
    });
    if (child.Status != -1 && WIFSIGNALED(child.Status) && WTERMSIG(child.Status) == SIGALRM) {
        return "hung";
    }
    return child.Text;
}

struct TSpecialRow {
    std::string_view Note;
    void (*Prepare)();
    std::string_view Outcome;
};

void PrintTo(const TSpecialRow& row, std::ostream* os) {
    *os << row.Note;
}

void MakeSocket(const char* path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

class OriginFileSpecialFile : public testing::TestWithParam<TSpecialRow> {
protected:
    void SetUp() override {
        OldFolder = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "portena-special-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        WorkFolder = pattern;
        fs::current_path(WorkFolder);
    }
    void TearDown() override {
        fs::current_path(OldFolder);
        fs::remove_all(WorkFolder);
    }

    fs::path OldFolder;
    fs::path WorkFolder;
};

// clang-format off
const TSpecialRow SpecialRows[] = {
    {"a pipe of that name", [] { ASSERT_EQ(::mkfifo("portena.ini", 0644), 0); }, "I/O ｴﾗｰ (22)"},
    {"a link to a pipe", [] {
        ASSERT_EQ(::mkfifo("pipe", 0644), 0);
        fs::create_symlink("pipe", "portena.ini");
    }, "I/O ｴﾗｰ (22)"},
    {"a socket of that name", [] { MakeSocket("portena.ini"); }, "I/O ｴﾗｰ (6)"},
    {"a link to the null device", [] { fs::create_symlink("/dev/null", "portena.ini"); },
     "'' は整数ではありません"},
    {"a link to the zero device", [] { fs::create_symlink("/dev/zero", "portena.ini"); },
     "'' は整数ではありません"},
};
// clang-format on

TEST_P(OriginFileSpecialFile, AnswersWithoutWaiting) {
    GetParam().Prepare();
    EXPECT_EQ(LoadInChild(), GetParam().Outcome);
}

INSTANTIATE_TEST_SUITE_P(Rows, OriginFileSpecialFile, testing::ValuesIn(SpecialRows));

} // namespace
} // namespace portena
