#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace portena {

// What a replacement does with a symbolic link in the file's place.
enum class TLinkInPlace {
    Follow,  // the file the link leads to is replaced (made, for a link to nothing) and the
             // link stays
    Replace, // the link itself gives way to the new file; what it leads to is never touched
};

struct TReplaceOptions {
    TLinkInPlace Link = TLinkInPlace::Follow;
    // Where the folder refuses a new file or the rename (no right to write in it, or another
    // user's file in a folder with the sticky bit) but the file itself may be written, the
    // content is written into the file itself instead, as a plain rewrite would. Such a write
    // is not atomic: the new bytes go over the old ones, then the rest is cut off.
    bool InPlaceWhereFolderRefuses = false;
    // Execute bits wherever the file is readable, as desktops ask of their launchers.
    bool Executable = false;
};

// A symbolic link that a replacement does not follow: another user's link in a folder that every
// user may add to and that keeps each entry to its owner (world-writable with the sticky bit, as
// /tmp), unless it is the folder owner's. Anyone can put a link there that leads to a file of
// this user's; the system's protected_symlinks rule refuses to follow such a link for the same
// reason, and the replacement keeps that rule where the system has it switched off. The errno
// is EACCES, what the system answers.
class EForeignLink : public std::system_error {
public:
    explicit EForeignLink(std::string linkPath);
    // The link as the path to it was followed, e.g. "portena.ini" or "sub/link.ini".
    const std::string& LinkPath() const { return linkPath_; }

private:
    std::string linkPath_;
};

// Puts `content` in the place of the file `path` names, so that a failure at any step leaves the
// old file whole and no new file behind. The content is written to a temporary file beside the
// target, under a name no other user can foresee and made by this call alone (O_EXCL), flushed
// to the disk (fdatasync), and renamed over it; the folder is not flushed, so after a crash the
// rename may not have happened and the old file is still there. A replaced file
// keeps its read, write and execute bits (not its owner, nor set-id and sticky bits); a new one
// gets those of any new file. A folder, device, pipe or socket in that place is refused, and
// so is a file the user may not write although the folder would let it be replaced.
//
// Each replacement first clears what earlier ones in that folder left behind when their process
// was killed (see ClearLeftoverTemporaries).
//
// With TLinkInPlace::Follow, the links on the path, and those they lead to, are followed as a
// plain open follows them, with the protected_symlinks rule always applied (EForeignLink).
//
// Throws std::system_error with the errno of the step that failed.
void ReplaceFile(const std::string& path, std::string_view content,
                 const TReplaceOptions& options = {});

// Removes the temporary files of replacements of `targetName` in `folder` whose process has gone
// without removing them (a kill at the wrong moment). A temporary file is locked while it is in
// use, so one of a replacement still at work, in this program or a copy of it, is never taken;
// nor is anything that is not a regular file of this user. Failures are ignored: what cannot be
// removed now is tried again the next time.
void ClearLeftoverTemporaries(const std::string& folder, const std::string& targetName);

} // namespace portena
