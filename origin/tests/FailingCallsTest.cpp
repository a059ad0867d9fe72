// The replacement where a system call fails that no disk or folder makes fail on purpose, or
// where another process changes the folder between two calls: each failure is named and the
// file is left as it was, and each change is noticed. This suite's program is linked with
// --wrap for these calls, so that the replacement's calls come here first; a test gives the
// next calls something to do before, or instead of, the real one.

#include "origin/SafeReplace.h"
#include "origin/tests/FileFolderTest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a wrapped call does in place of the real one: an answer (with errno set), or nothing for
// the real call. Empty hooks leave every call to the system.
struct THooks {
    std::function<std::optional<ssize_t>(const char*, char*, std::size_t)> Readlink;
    std::function<std::optional<int>(int cmd)> Fcntl;
    std::function<std::optional<int>(int fd)> Fstat;
    std::function<std::optional<int>(const char*)> Lstat;
    std::function<std::optional<int>(const char*)> Stat;
    std::function<std::optional<int>(const char*)> Fstatat;
    std::function<std::optional<int>(const char*, int flags)> Open;
    std::function<std::optional<int>(mode_t)> Fchmod;
    std::function<std::optional<int>()> Ftruncate;
    std::function<std::optional<ssize_t>(void*, std::size_t)> Getrandom;
};

THooks hooks;

template <typename T, typename Hook, typename... Args>
std::optional<T> Ask(const Hook& hook, Args... args) {
    return hook ? hook(args...) : std::nullopt;
}

} // namespace

// The names that the linker's --wrap gives the real calls and their wrappers.
extern "C" {
ssize_t __real_readlink(const char* path, char* buffer, std::size_t size);
int __real_fcntl(int fd, int cmd, ...);
int __real_fstat(int fd, struct stat* status);
int __real_lstat(const char* path, struct stat* status);
int __real_stat(const char* path, struct stat* status);
int __real_fstatat(int folder, const char* path, struct stat* status, int flags);
int __real_open(const char* path, int flags, ...);
int __real_fchmod(int fd, mode_t mode);
int __real_ftruncate(int fd, off_t length);
ssize_t __real_getrandom(void* buffer, std::size_t size, unsigned flags);

ssize_t __wrap_readlink(const char* path, char* buffer, std::size_t size) {
    if (const std::optional<ssize_t> answer = Ask<ssize_t>(hooks.Readlink, path, buffer, size)) {
        return *answer;
    }
    return __real_readlink(path, buffer, size);
}

int __wrap_fcntl(int fd, int cmd, ...) {
    va_list arguments;
    va_start(arguments, cmd);
    const long argument = va_arg(arguments, long);
    va_end(arguments);
    if (const std::optional<int> answer = Ask<int>(hooks.Fcntl, cmd)) {
        return *answer;
    }
    return __real_fcntl(fd, cmd, argument);
}

int __wrap_fstat(int fd, struct stat* status) {
    if (const std::optional<int> answer = Ask<int>(hooks.Fstat, fd)) {
        return *answer;
    }
    return __real_fstat(fd, status);
}

int __wrap_lstat(const char* path, struct stat* status) {
    if (const std::optional<int> answer = Ask<int>(hooks.Lstat, path)) {
        return *answer;
    }
    return __real_lstat(path, status);
}

int __wrap_stat(const char* path, struct stat* status) {
    if (const std::optional<int> answer = Ask<int>(hooks.Stat, path)) {
        return *answer;
    }
    return __real_stat(path, status);
}

int __wrap_fstatat(int folder, const char* path, struct stat* status, int flags) {
    if (const std::optional<int> answer = Ask<int>(hooks.Fstatat, path)) {
        return *answer;
    }
    return __real_fstatat(folder, path, status, flags);
}

int __wrap_open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    if (const std::optional<int> answer = Ask<int>(hooks.Open, path, flags)) {
        return *answer;
    }
    return __real_open(path, flags, mode);
}

int __wrap_fchmod(int fd, mode_t mode) {
    if (const std::optional<int> answer = Ask<int>(hooks.Fchmod, mode)) {
        return *answer;
    }
    return __real_fchmod(fd, mode);
}

int __wrap_ftruncate(int fd, off_t length) {
    if (const std::optional<int> answer = Ask<int>(hooks.Ftruncate)) {
        return *answer;
    }
    return __real_ftruncate(fd, length);
}

ssize_t __wrap_getrandom(void* buffer, std::size_t size, unsigned flags) {
    if (const std::optional<ssize_t> answer = Ask<ssize_t>(hooks.Getrandom, buffer, size)) {
        return *answer;
    }
    return __real_getrandom(buffer, size, flags);
}
}

namespace portena {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view OldBytes = "13\0"sv;
constexpr std::string_view NewBytes = "47\0"sv;

void PrepareOld() {
    WriteBytes("portena.ini", OldBytes);
}

template <typename T> std::optional<T> Fail(int errnoValue) {
    errno = errnoValue;
    return T{-1};
}

class FailingCalls : public FileFolderTest {
protected:
    void TearDown() override {
        hooks = {};
        FileFolderTest::TearDown();
    }

    // "replaced", or the errno of the refusal; the hooks end with the replacement.
    static std::string Replace(const TReplaceOptions& options = {}) {
        std::string answer = "replaced";
        try {
            ReplaceFile("portena.ini", NewBytes, options);
        } catch (const std::system_error& error) {
            answer = "errno " + std::to_string(error.code().value());
        }
        hooks = {};
        return answer;
    }
};

bool IsTemporaryPath(const char* path) {
    return std::string_view(path).find(".portena.ini-") != std::string_view::npos;
}

// The path of an open descriptor, as the system names it.
std::string PathOf(int fd) {
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
}

// --- What a link leads to ---------------------------------------------------------------------

TEST_F(FailingCalls, ALinkThatCannotBeReadIsNamed) {
    WriteBytes("real.ini", OldBytes);
    fs::create_symlink("real.ini", "portena.ini");
    const auto before = SnapshotOfWorkFolder();
    hooks.Readlink = [](const char*, char*, std::size_t) { return Fail<ssize_t>(EIO); };
    EXPECT_EQ(Replace(), "errno 5");
    EXPECT_EQ(SnapshotOfWorkFolder(), before);
}

// The link's target is longer than the link was when it was looked at: it has changed since.
TEST_F(FailingCalls, ALinkThatGrewSinceItWasLookedAtIsNotFollowed) {
    WriteBytes("real.ini", OldBytes);
    fs::create_symlink("real.ini", "portena.ini");
    const auto before = SnapshotOfWorkFolder();
    hooks.Readlink = [](const char* path, char* buffer, std::size_t size) {
        const ssize_t length = __real_readlink(path, buffer, size);
        if (length < 0 || static_cast<std::size_t>(length) >= size) {
            return std::optional<ssize_t>(length);
        }
        std::memset(buffer + length, 'x', size - static_cast<std::size_t>(length));
        return std::optional<ssize_t>(static_cast<ssize_t>(size));
    };
    EXPECT_EQ(Replace(), "errno 11");
    EXPECT_EQ(SnapshotOfWorkFolder(), before);
}

TEST_F(FailingCalls, AFolderOfALinkThatCannotBeLookedAtIsNamed) {
    WriteBytes("real.ini", OldBytes);
    fs::create_symlink("real.ini", "portena.ini");
    const auto before = SnapshotOfWorkFolder();
    hooks.Stat = [](const char*) { return Fail<int>(EIO); };
    EXPECT_EQ(Replace(), "errno 5");
    EXPECT_EQ(SnapshotOfWorkFolder(), before);
}

// Between following the links and looking at the file, a link took the file's place.
TEST_F(FailingCalls, ALinkPutInTheFilesPlaceMeanwhileIsRefused) {
    WriteBytes("real.ini", OldBytes);
    WriteBytes("elsewhere.ini", OldBytes);
    fs::create_symlink("real.ini", "portena.ini");
    int looks = 0;
    hooks.Lstat = [&looks](const char* path) -> std::optional<int> {
        if (std::string_view(path) == "real.ini" && ++looks == 2) {
            fs::remove("real.ini");
            fs::create_symlink("elsewhere.ini", "real.ini");
        }
        return std::nullopt;
    };
    EXPECT_EQ(Replace(), "errno 11");
    EXPECT_EQ(ReadBytes("elsewhere.ini"), OldBytes);
}

// --- The temporary file -----------------------------------------------------------------------

TEST_F(FailingCalls, NoDescriptorForTheLockLeavesNoTemporaryFile) {
    PrepareOld();
    const auto before = SnapshotOfWorkFolder();
    hooks.Fcntl = [](int cmd) { return cmd == F_DUPFD_CLOEXEC ? Fail<int>(EMFILE) : std::nullopt; };
    EXPECT_EQ(Replace(), "errno 24");
    EXPECT_EQ(SnapshotOfWorkFolder(), before);
}

TEST_F(FailingCalls, ATemporaryFileThatCannotBeLookedAtIsNamed) {
    PrepareOld();
    const auto before = SnapshotOfWorkFolder();
    int looks = 0;
    // The first look is the one at the new file under its lock; the second reads its mode.
    hooks.Fstat = [&looks](int) { return ++looks == 2 ? Fail<int>(EIO) : std::nullopt; };
    EXPECT_EQ(Replace(), "errno 5");
    EXPECT_EQ(SnapshotOfWorkFolder(), before);
}

// A clearer took the new file for a leftover and removed it before its lock was taken: the save
// goes on with another name, not with a file that no name leads to.
TEST_F(FailingCalls, ATemporaryFileRemovedBeforeItsLockIsGivenUp) {
    PrepareOld();
    bool removed = false;
    hooks.Fstat = [&removed](int fd) -> std::optional<int> {
        if (!removed) {
            removed = true;
            ::unlink(PathOf(fd).c_str());
        }
        return std::nullopt;
    };
    EXPECT_EQ(Replace(), "replaced");
    EXPECT_EQ(ReadBytes("portena.ini"), NewBytes);
    EXPECT_FALSE(HoldsTemporaryFile());
}

TEST_F(FailingCalls, PermissionsThatCannotBeSetAreNamed) {
    PrepareOld();
    ASSERT_EQ(::chmod("portena.ini", 0600), 0);
    const auto before = SnapshotOfWorkFolder();
    hooks.Fchmod = [](mode_t) { return Fail<int>(EPERM); };
    EXPECT_EQ(Replace(), "errno 1");
    EXPECT_EQ(SnapshotOfWorkFolder(), before);
}

// The temporary name is the random bytes in lower-case hex, every one of them.
TEST_F(FailingCalls, TheTemporaryNameIsTheRandomBytes) {
    PrepareOld();
    hooks.Getrandom = [](void* buffer, std::size_t size) {
        constexpr unsigned char Bytes[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
        std::memcpy(buffer, Bytes, std::min(size, sizeof Bytes));
        return std::optional<ssize_t>(static_cast<ssize_t>(std::min(size, sizeof Bytes)));
    };
    std::string created;
    hooks.Open = [&created](const char* path, int flags) -> std::optional<int> {
        if ((flags & O_CREAT) != 0 && created.empty()) {
            created = fs::path(path).filename().string();
        }
        return std::nullopt;
    };
    EXPECT_EQ(Replace(), "replaced");
    EXPECT_EQ(created, ".portena.ini-0123456789abcdef");
}

// A leftover's name that leads to another file by the time it is removed: that file stays.
TEST_F(FailingCalls, ALeftoverSwappedForAnotherFileIsNotRemoved) {
    PrepareOld();
    static constexpr const char* Leftover = ".portena.ini-3f09c2a1b87e5d64";
    WriteBytes(Leftover, "4");
    WriteBytes("other.ini", "kept");
    hooks.Fstatat = [](const char* path) -> std::optional<int> {
        if (std::string_view(path) == Leftover && fs::exists("other.ini")) {
            fs::rename("other.ini", Leftover);
        }
        return std::nullopt;
    };
    EXPECT_EQ(Replace(), "replaced");
    EXPECT_EQ(ReadBytes(Leftover), "kept");
}

// --- Writing the file itself where the folder refuses a new one -------------------------------

// The folder refuses the temporary file, as a read-only one refuses it to its users.
void RefuseTemporaryFiles(THooks& refusing) {
    refusing.Open = [](const char* path, int flags) {
        return (flags & O_CREAT) != 0 && IsTemporaryPath(path) ? Fail<int>(EACCES) : std::nullopt;
    };
}

const TReplaceOptions InPlace{.InPlaceWhereFolderRefuses = true};

TEST_F(FailingCalls, TheFileItselfWrittenWhereTheFolderRefuses) {
    PrepareOld();
    RefuseTemporaryFiles(hooks);
    EXPECT_EQ(Replace(InPlace), "replaced");
    EXPECT_EQ(ReadBytes("portena.ini"), NewBytes);
}

TEST_F(FailingCalls, FailuresWritingTheFileItselfAreNamed) {
    const struct {
        const char* Note;
        void (*Hook)(THooks&);
        std::string_view Outcome;
    } rows[] = {
        {"it cannot be opened",
         [](THooks& h) {
             h.Open = [](const char* path, int flags) {
                 return (flags & O_CREAT) == 0 && std::string_view(path) == "portena.ini"
                            ? Fail<int>(EIO)
                            : std::nullopt;
             };
         },
         "errno 5"},
        {"it cannot be looked at", [](THooks& h) { h.Fstat = [](int) { return Fail<int>(EIO); }; },
         "errno 5"},
        {"the rest cannot be cut off",
         [](THooks& h) { h.Ftruncate = [] { return Fail<int>(EIO); }; }, "errno 5"},
    };
    for (const auto& row : rows) {
        PrepareOld();
        row.Hook(hooks);
        const auto tempRefusal = hooks.Open;
        RefuseTemporaryFiles(hooks);
        if (tempRefusal) {
            hooks.Open = [tempRefusal](const char* path, int flags) {
                if ((flags & O_CREAT) != 0 && IsTemporaryPath(path)) {
                    return Fail<int>(EACCES);
                }
                return tempRefusal(path, flags);
            };
        }
        EXPECT_EQ(Replace(InPlace), row.Outcome) << row.Note;
        EXPECT_FALSE(HoldsTemporaryFile()) << row.Note;
    }
}

// Another file took the file's place between looking at it and opening it: it is left alone.
TEST_F(FailingCalls, AFileSwappedInBeforeTheRewriteIsLeftAlone) {
    PrepareOld();
    WriteBytes("swap.ini", "kept");
    hooks.Open = [](const char* path, int flags) {
        if ((flags & O_CREAT) != 0 && IsTemporaryPath(path)) {
            return Fail<int>(EACCES);
        }
        if (std::string_view(path) == "portena.ini" && fs::exists("swap.ini")) {
            fs::rename("swap.ini", "portena.ini");
        }
        return std::optional<int>();
    };
    EXPECT_EQ(Replace(InPlace), "errno 11");
    EXPECT_EQ(ReadBytes("portena.ini"), "kept");
}

} // namespace
} // namespace portena
