#include "origin/SafeReplace.h"

#include "origin/FileDescriptor.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace portena {

namespace {

constexpr int TemporaryNameAttempts = 100;

[[noreturn]] void ThrowErrno(int errnoValue) {
    throw std::system_error(errnoValue, std::generic_category());
}

// A new file in `folder`, named after the file it is to replace (behind a dot, then the process
// and a counter); removed again unless it has been renamed.
class TTemporaryFile {
public:
    TTemporaryFile(const std::string& folder, const std::string& targetName) {
        static unsigned counter = 0;
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            path_ = folder + "/." + targetName + "-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++);
            // The mode is that of any new file, narrowed by the umask.
            const int fd =
                ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                file_ = std::make_unique<TFileDescriptor>(fd);
                return;
            }
            if (errno != EEXIST) {
                ThrowErrno(errno);
            }
        }
        ThrowErrno(EEXIST);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile() {
        file_.reset();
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
    bool renamed_ = false;
};

// The file a replacement takes the place of: `path` itself, or the file its link leads to.
struct TReplaceTarget {
    std::string Path;
    std::string Folder;
    bool Exists = false;
    struct stat Status {};
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

TReplaceTarget FindTarget(const std::string& path) {
    TReplaceTarget target;
    target.Path = path;
    target.Folder = FolderOf(path);
    if (::lstat(target.Path.c_str(), &target.Status) != 0) {
        if (errno == ENOENT) {
            return target;
        }
        ThrowErrno(errno);
    }
    if (S_ISLNK(target.Status.st_mode)) {
        // A link that leads nowhere fails here and stays as it is.
        const std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(target.Path.c_str(), nullptr), &std::free);
        if (!resolved) {
            ThrowErrno(errno);
        }
        target.Path = resolved.get();
        target.Folder = FolderOf(target.Path);
        if (::stat(target.Path.c_str(), &target.Status) != 0) {
            ThrowErrno(errno);
        }
    }
    if (S_ISDIR(target.Status.st_mode)) {
        ThrowErrno(EISDIR);
    }
    if (!S_ISREG(target.Status.st_mode)) {
        // A device, pipe or socket of that name would be replaced by a plain file.
        ThrowErrno(EINVAL);
    }
    if (::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0) {
        ThrowErrno(errno);
    }
    target.Exists = true;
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

} // namespace

void ReplaceFile(const std::string& path, std::string_view content) {
    const TReplaceTarget target = FindTarget(path);
    TTemporaryFile temporary(target.Folder, path.substr(path.rfind('/') + 1));
    if (target.Exists) {
        // The new file takes the old one's permissions, as a rewrite in place would keep them.
        if (::fchmod(temporary.Fd(), target.Status.st_mode & 0777) != 0) {
            ThrowErrno(errno);
        }
    }
    WriteAll(temporary.Fd(), content);
    if (::fsync(temporary.Fd()) != 0) {
        ThrowErrno(errno);
    }
    if (const int closeError = temporary.Close(); closeError != 0) {
        ThrowErrno(closeError);
    }
    if (::rename(temporary.Path().c_str(), target.Path.c_str()) != 0) {
        ThrowErrno(errno);
    }
    temporary.MarkRenamed();
}

} // namespace portena
