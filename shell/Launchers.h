#pragma once

#include <QString>

namespace portena {

enum class TLauncherPlace { Desktop, Applications };

// "ポルテナ.desktop" in the user's desktop folder or applications folder.
QString LauncherPath(TLauncherPlace place);

// Writes the launcher (replacing an earlier one, creating the applications folder when missing).
// Throws std::runtime_error with the failure's text; a failed write leaves no partial file.
void CreateLauncher(TLauncherPlace place);

// Deletes the launcher; true when a file was deleted.
bool DeleteLauncher(TLauncherPlace place);

} // namespace portena
