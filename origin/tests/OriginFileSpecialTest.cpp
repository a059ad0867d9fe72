// The origin file loaded from a pipe, a socket or a device in the file's place, which must end
// in an answer and never wait for a writer.

#include "origin/OriginFile.h"
#include "testsupport/ChildAnswer.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace portena {
namespace {

namespace fs = std::filesystem;
using testsupport::AnswerFromChild;
using testsupport::TChildAnswer;
using namespace std::string_view_literals;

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
        folder_ = std::make_unique<testsupport::TTemporaryWorkingFolder>("portena-special");
    }
    void TearDown() override { folder_.reset(); }

private:
    std::unique_ptr<testsupport::TTemporaryWorkingFolder> folder_;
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
    // A file that opens but whose reading fails: the memory of the reading process, which has
    // nothing at address 0.
    {"a link to the memory of the reader", [] { fs::create_symlink("/proc/self/mem", "portena.ini"); },
     "I/O ｴﾗｰ (5)"},
};
// clang-format on

TEST_P(OriginFileSpecialFile, AnswersWithoutWaiting) {
    GetParam().Prepare();
    EXPECT_EQ(LoadInChild(), GetParam().Outcome);
}

INSTANTIATE_TEST_SUITE_P(Rows, OriginFileSpecialFile, testing::ValuesIn(SpecialRows));

} // namespace
} // namespace portena
