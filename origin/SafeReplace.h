#pragma once

#include <string>
#include <string_view>

namespace portena {

// What a replacement does with a symbolic link in the file's place.
enum class TLinkInPlace {
    Follow,  // the file the link leads to is replaced and the link stays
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

// Puts `content` in the place of the file `path` names, so that a failure at any step leaves the
// old file whole and no new file behind. The content is written to a temporary file beside the
// target, flushed to the disk (fdatasync), and renamed over it; the folder is not flushed, so
// after a crash the rename may not have happened and the old file is still there. A replaced file
// keeps its read, write and execute bits (not its owner, nor set-id and sticky bits); a new one
// gets those of any new file. A folder, device, pipe or socket in that place is refused, and
// so is a file the user may not write although the folder would let it be replaced.
//
// Each replacement first clears what earlier ones in that folder left behind when their process
// was killed (see ClearLeftoverTemporaries).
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
