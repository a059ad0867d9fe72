#pragma once

// A file system of a few pages over a folder, for a test's child process to fill. The mount is
// made in a mount namespace of the child's own, so neither the test process nor the machine see
// it, and it goes when the child ends. Needs the right to make a mount namespace (root or a user
// namespace); callers skip their test where that is refused.

#include <filesystem>

#include <sched.h>
#include <sys/mount.h>

namespace portena::testsupport {

// Gives the calling process mounts of its own: what it mounts from now on stays its own.
inline bool EnterOwnMountNamespace() {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs of 16 KiB over `folder`, in a mount namespace entered before.
inline bool MountSmallTmpfs(const std::filesystem::path& folder) {
    return ::mount("portena-full", folder.c_str(), "tmpfs", 0, "size=16k,mode=0755") == 0;
}

} // namespace portena::testsupport
