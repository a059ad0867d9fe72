#pragma once

// The fixture of the origin suite's file tests: each test runs in a fresh working folder of its
// own with a known umask, and can run a step as a user without privileges.

#include "testsupport/ChildAnswer.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace portena {

namespace fs = std::filesystem;

inline constexpr uid_t UnprivilegedId = 65534;

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

inline int OpenDescriptorCount() {
    const auto entries = fs::directory_iterator("/proc/self/fd");
    return static_cast<int>(std::distance(fs::begin(entries), fs::end(entries)));
}

// Every entry under the working folder, the folder itself included, with its type and
// permissions and the bytes of a file or the target of a link.
inline std::map<std::string, std::string> SnapshotOfWorkFolder() {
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

// Whether a temporary file of a replacement of "portena.ini" was left anywhere below.
inline bool HoldsTemporaryFile() {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
        if (entry.path().filename().string().starts_with(".portena.ini")) {
            return true;
        }
    }
    return false;
}

class FileFolderTest : public testing::Test {
protected:
    void SetUp() override {
        oldUmask_ = ::umask(022);
        folder_ = std::make_unique<testsupport::TTemporaryWorkingFolder>("portena-origin");
    }

    void TearDown() override {
        folder_.reset();
        ::umask(oldUmask_);
    }

    // Runs the action in a child process as a user without privileges, so that permissions
    // bind as they do for the program's users (root would pass every check). The working
    // folder is handed to that user first. Answers what the action answered (the text of an
    // exception it threw included), or nothing when privileges cannot be dropped here.
    std::optional<std::string> RunUnprivileged(const std::function<std::string()>& action,
                                               const std::function<void()>& inChild = {}) {
        const bool root = ::geteuid() == 0;
        if (root) {
            ::lchown(".", UnprivilegedId, UnprivilegedId);
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
                ::lchown(entry.path().c_str(), UnprivilegedId, UnprivilegedId);
            }
        }
        const testsupport::TChildAnswer child = testsupport::AnswerFromChild([&] {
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
        if (child.Text == "\x01") {
            return std::nullopt;
        }
        return child.Text;
    }

private:
    mode_t oldUmask_ = 0;
    std::unique_ptr<testsupport::TTemporaryWorkingFolder> folder_;
};

} // namespace portena
