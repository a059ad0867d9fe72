#include "origin/SafeReplace.h"

#include "origin/FileDescriptor.h"
#include "text/Ascii.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace portena {

namespace {

constexpr int TemporaryNameAttempts = 100;
// Random bytes in a temporary file's name, as hexadecimal digits: no other user can foresee the
// name and take it first, which would keep the save from making its file.
constexpr std::size_t TemporaryNameRandomBytes = 8;
// As many links as the system follows on one path before it gives up with ELOOP.
constexpr int MaxLinksFollowed = 40;

[[noreturn]] void ThrowErrno(int errnoValue) {
    throw std::system_error(errnoValue, std::generic_category());
}

// The temporary file of a replacement of `targetName`: behind a dot, the target's name and a
// random part ("portena.ini" → ".portena.ini-3f09c2a1b87e5d64").
std::string TemporaryPrefix(const std::string& targetName) {
    return "." + targetName + "-";
}

bool IsTemporaryName(std::string_view name, const std::string& prefix) {
    if (!name.starts_with(prefix)) {
        return false;
    }
    name.remove_prefix(prefix.size());
    return name.size() == TemporaryNameRandomBytes * 2 &&
           name.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string RandomNamePart() {
    unsigned char bytes[TemporaryNameRandomBytes];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t count = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(errno);
        }
        filled += static_cast<std::size_t>(count);
    }
    std::string part;
    for (const unsigned char byte : bytes) {
        part += HexDigit(byte >> 4U, false);
        part += HexDigit(byte, false);
    }
    return part;
}

// Takes the lock that marks a temporary file as in use. False when another holds it; true also
// where the file system has no locks, since nothing can then be told apart.
bool LockForUse(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// A new file in `folder`, named after the file it is to replace and locked while it lives, so
// that ClearLeftoverTemporaries leaves it alone; removed again unless it has been renamed.
class TTemporaryFile {
public:
    TTemporaryFile(const std::string& folder, const std::string& targetName) {
        const std::string stem = folder + "/" + TemporaryPrefix(targetName);
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            path_ = stem + RandomNamePart();
            // The mode is that of any new file, narrowed by the umask.
            const int fd =
                ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno != EEXIST) {
                    ThrowErrno(errno);
                }
                continue;
            }
            auto file = std::make_unique<TFileDescriptor>(fd);
            // The file may have been taken for a leftover between its creation and the lock;
            // then the clearer has removed it or is about to, and the next name is tried.
            struct stat status {};
            if (!LockForUse(fd) || ::fstat(fd, &status) != 0 || status.st_nlink == 0) {
                continue;
            }
            // The lock lives as long as any descriptor of the file, and this one stays open
            // until the file has taken its place, after the writing descriptor's Close().
            lock_ = std::make_unique<TFileDescriptor>(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
            if (!lock_->IsOpen()) {
                const int error = errno;
                ::unlink(path_.c_str());
                ThrowErrno(error);
            }
            file_ = std::move(file);
            return;
        }
        ThrowErrno(EEXIST);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile() {
        if (!renamed_) {
            ::unlink(path_.c_str());
        }
    }

    int Fd() const { return file_->Get(); }
    const std::string& Path() const { return path_; }
    int Close() { return file_->Close(); }
    void MarkRenamed() { renamed_ = true; }

private:
    std::string path_;
    std::unique_ptr<TFileDescriptor> file_;
    std::unique_ptr<TFileDescriptor> lock_;
    bool renamed_ = false;
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The file a replacement takes the place of: `path` itself, or the file its link leads to.
struct TReplaceTarget {
    std::string Path;
    std::string Folder;
    std::optional<struct stat> OldFile; // a regular file that is replaced
};

// The protected_symlinks rule: a link in a world-writable folder with the sticky bit is followed
// only when it is this user's or the folder owner's.
void CheckLinkMayBeFollowed(const std::string& linkPath, const struct stat& link,
                            const std::string& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        ThrowErrno(errno);
    }
    constexpr mode_t Shared = S_ISVTX | S_IWOTH;
    if ((status.st_mode & Shared) == Shared && link.st_uid != ::geteuid() &&
        link.st_uid != status.st_uid) {
        throw EForeignLink(linkPath);
    }
}

std::string JoinPath(const std::string& folder, std::string_view name) {
    if (folder.empty()) {
        return std::string(name);
    }
    return folder.ends_with('/') ? folder + std::string(name) : folder + "/" + std::string(name);
}

// Puts the names of `path` in front of those still to be walked (which are kept last first).
void PushNames(std::string_view path, std::vector<std::string>& pending) {
    std::vector<std::string> names;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        if (!name.empty() && name != ".") {
            names.emplace_back(name);
        }
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    }
    pending.insert(pending.end(), names.rbegin(), names.rend());
}

// `path` with every symbolic link on it followed, name by name as the system follows them, and
// each checked by CheckLinkMayBeFollowed first; relative where `path` and the links are. Where
// the last name leads to nothing, the answer is where a plain open would make the file.
std::string ResolveLinks(const std::string& path) {
    // What has been walked so far holds no link, so ".." takes its last name off.
    std::string walked = path.starts_with('/') ? "/" : "";
    std::vector<std::string> pending;
    PushNames(path, pending);
    int linksFollowed = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == "..") {
            const std::size_t slash = walked.rfind('/');
            const std::string last = slash == std::string::npos ? walked : walked.substr(slash + 1);
            if (walked.empty() || last == "..") {
                walked = JoinPath(walked, "..");
            } else if (walked != "/") {
                walked.erase(slash == std::string::npos ? 0 : std::max<std::size_t>(slash, 1));
            }
            continue;
        }
        const std::string next = JoinPath(walked, name);
        struct stat status {};
        if (::lstat(next.c_str(), &status) != 0) {
            if (errno == ENOENT && pending.empty()) {
                return next;
            }
            ThrowErrno(errno);
        }
        if (!S_ISLNK(status.st_mode)) {
            if (!pending.empty() && !S_ISDIR(status.st_mode)) {
                ThrowErrno(ENOTDIR);
            }
            walked = next;
            continue;
        }
        CheckLinkMayBeFollowed(next, status, walked.empty() ? "." : walked);
        if (++linksFollowed > MaxLinksFollowed) {
            ThrowErrno(ELOOP);
        }
        std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
        const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
        if (length < 0) {
            ThrowErrno(errno);
        }
        if (static_cast<std::size_t>(length) >= target.size()) {
            // The link was changed since it was looked at.
            ThrowErrno(EAGAIN);
        }
        target.resize(static_cast<std::size_t>(length));
        if (target.starts_with('/')) {
            walked = "/";
        }
        PushNames(target, pending);
    }
    return walked.empty() ? "." : walked;
}

TReplaceTarget FindTarget(const std::string& path, TLinkInPlace link) {
    TReplaceTarget target;
    target.Path = link == TLinkInPlace::Follow ? ResolveLinks(path) : path;
    target.Folder = FolderOf(target.Path);
    struct stat status {};
    if (::lstat(target.Path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            // A new file, also where a link leads to nothing: the file it names is made, as a
            // plain open would make it.
            return target;
        }
        ThrowErrno(errno);
    }
    if (S_ISLNK(status.st_mode)) {
        if (link == TLinkInPlace::Replace) {
            // The link goes as it is; the new file is a new one.
            return target;
        }
        // A link put in the place of what the path led to a moment ago.
        ThrowErrno(EAGAIN);
    }
    if (S_ISDIR(status.st_mode)) {
        ThrowErrno(EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        // A device, pipe or socket of that name would be replaced by a plain file.
        ThrowErrno(EINVAL);
    }
    if (::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0) {
        ThrowErrno(errno);
    }
    target.OldFile = status;
    return target;
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

mode_t ModeOfNewContent(const TReplaceTarget& target, const TReplaceOptions& options,
                        mode_t newFileMode) {
    mode_t mode = (target.OldFile ? target.OldFile->st_mode : newFileMode) & 0777;
    if (options.Executable) {
        mode |= S_IXUSR;
        mode |= (mode & S_IRGRP) != 0 ? S_IXGRP : 0;
        mode |= (mode & S_IROTH) != 0 ? S_IXOTH : 0;
    }
    return mode;
}

// Gives the open file `mode` where its permissions, `current`, differ.
void SetMode(int fd, mode_t current, mode_t mode) {
    if ((current & 0777) != mode && ::fchmod(fd, mode) != 0) {
        ThrowErrno(errno);
    }
}

void MakeDurable(int fd) {
    // The size is part of what fdatasync makes durable, so a new file is whole after a crash.
    if (::fdatasync(fd) != 0) {
        ThrowErrno(errno);
    }
}

// The rewrite of the file itself: the new bytes over the old ones, then the rest cut off. Where
// the content ends in a byte at which its reader stops (the origin file's NUL), a crash between
// the two steps leaves a file that still reads as the new content.
void WriteInPlace(const TReplaceTarget& target, std::string_view content,
                  const TReplaceOptions& options) {
    TFileDescriptor file(
        ::open(target.Path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        ThrowErrno(errno);
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        ThrowErrno(errno);
    }
    if (status.st_dev != target.OldFile->st_dev || status.st_ino != target.OldFile->st_ino) {
        // Something else took the file's place since it was looked at.
        ThrowErrno(EAGAIN);
    }
    SetMode(file.Get(), status.st_mode, ModeOfNewContent(target, options, status.st_mode));
    WriteAll(file.Get(), content);
    if (::ftruncate(file.Get(), static_cast<off_t>(content.size())) != 0) {
        ThrowErrno(errno);
    }
    MakeDurable(file.Get());
    if (const int closeError = file.Close(); closeError != 0) {
        ThrowErrno(closeError);
    }
}

bool FolderRefuses(int errnoValue) {
    return errnoValue == EACCES || errnoValue == EPERM;
}

} // namespace

EForeignLink::EForeignLink(std::string linkPath)
    : std::system_error(EACCES, std::generic_category(),
                        "another user's link in a shared folder: " + linkPath),
      linkPath_(std::move(linkPath)) {}

void ClearLeftoverTemporaries(const std::string& folder, const std::string& targetName) {
    struct TCloseFolder {
        void operator()(DIR* folderEntries) const { ::closedir(folderEntries); }
    };
    const std::unique_ptr<DIR, TCloseFolder> entries(::opendir(folder.c_str()));
    if (!entries) {
        return;
    }
    const std::string prefix = TemporaryPrefix(targetName);
    const int folderFd = ::dirfd(entries.get());
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::string_view name = entry->d_name;
        if (!IsTemporaryName(name, prefix)) {
            continue;
        }
        const TFileDescriptor file(
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_uid != ::geteuid() || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        // Removed only while the name still leads to the file whose lock is held here.
        struct stat named {};
        if (::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
    }
}

void ReplaceFile(const std::string& path, std::string_view content,
                 const TReplaceOptions& options) {
    if (path.find('\0') != std::string::npos) {
        // The system would take the name as ending there, a different file.
        ThrowErrno(EINVAL);
    }
    const TReplaceTarget target = FindTarget(path, options.Link);
    const std::string temporaryName = NameOf(path);
    ClearLeftoverTemporaries(target.Folder, temporaryName);

    std::optional<TTemporaryFile> temporary;
    try {
        temporary.emplace(target.Folder, temporaryName);
    } catch (const std::system_error& error) {
        if (options.InPlaceWhereFolderRefuses && target.OldFile &&
            FolderRefuses(error.code().value())) {
            WriteInPlace(target, content, options);
            return;
        }
        throw;
    }
    struct stat created {};
    if (::fstat(temporary->Fd(), &created) != 0) {
        ThrowErrno(errno);
    }
    // The new file takes the old one's permissions, as a rewrite in place would keep them.
    SetMode(temporary->Fd(), created.st_mode, ModeOfNewContent(target, options, created.st_mode));
    WriteAll(temporary->Fd(), content);
    MakeDurable(temporary->Fd());
    if (const int closeError = temporary->Close(); closeError != 0) {
        ThrowErrno(closeError);
    }
    if (::rename(temporary->Path().c_str(), target.Path.c_str()) != 0) {
        const int error = errno;
        // A folder that lets new files in but keeps this one (another user's file in a folder
        // with the sticky bit) refuses the rename alone.
        if (options.InPlaceWhereFolderRefuses && target.OldFile && FolderRefuses(error)) {
            temporary.reset();
            WriteInPlace(target, content, options);
            return;
        }
        ThrowErrno(error);
    }
    temporary->MarkRenamed();
}

} // namespace portena
