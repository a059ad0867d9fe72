#pragma once

// Temporary folders for tests: made fresh under the system's temporary folder and removed with
// everything in them, also where a test took the permissions away from a file or folder inside.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <stdlib.h>
#include <sys/stat.h>

namespace portena::testsupport {

class TTemporaryFolder {
public:
    // `stem` starts the folder's name, so that a folder left behind by a crash tells its origin.
    explicit TTemporaryFolder(std::string_view stem) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        }
        path_ = pattern;
    }
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;
    ~TTemporaryFolder() {
        std::error_code ignored;
        // Folders made read-only or closed by a test must be opened again to be emptied.
        ::chmod(path_.c_str(), 0700);
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                ::chmod(it->path().c_str(), 0700);
            }
        }
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A temporary folder that is the working folder while it lives; the old one is restored first.
class TTemporaryWorkingFolder {
public:
    explicit TTemporaryWorkingFolder(std::string_view stem)
        : previous_(std::filesystem::current_path()), folder_(stem) {
        std::filesystem::current_path(folder_.Path());
    }
    TTemporaryWorkingFolder(const TTemporaryWorkingFolder&) = delete;
    TTemporaryWorkingFolder& operator=(const TTemporaryWorkingFolder&) = delete;
    ~TTemporaryWorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    std::filesystem::path previous_;
    TTemporaryFolder folder_;
};

} // namespace portena::testsupport
