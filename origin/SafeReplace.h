#pragma once

#include <string>
#include <string_view>

namespace portena {

// Puts `content` in the place of the file `path` names, so that a failure it reports leaves the
// old file whole and no new file behind. The content is written to a temporary file beside the
// target, flushed to the disk (fsync), and renamed over it; the folder is not flushed, so after a
// crash the rename may not have happened and the old file is still there. A symbolic link is
// followed: the file it leads to is replaced and the link stays. A replaced file keeps its
// read, write and execute bits (not its owner, nor set-id and sticky bits); a new one gets those
// of any new file. A folder, device, pipe or socket in that place is refused, and so is a file
// the user may not write although the folder would let it be replaced.
//
// Throws std::system_error with the errno of the step that failed.
void ReplaceFile(const std::string& path, std::string_view content);

} // namespace portena
