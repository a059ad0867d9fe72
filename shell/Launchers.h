#pragma once

#include <QByteArray>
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

// The desktop entry that starts programPath, with the same path as its one argument, in
// workingFolder; UTF-8.
QByteArray DesktopEntryText(const QString& programPath, const QString& workingFolder);

// One argument of an Exec line: double-quoted, with ", `, $ and \ escaped inside the quotes and
// % doubled, then with the string escapes of a desktop entry value applied.
QString QuoteExecArgument(const QString& argument);

// The working folder of a launcher: the program's folder with a trailing slash, or the home
// folder (with one) where the program's folder is not writable.
QString LauncherWorkingFolder(const QString& programFolder);

// Writes the launcher of programPath to filePath through a temporary file that replaces the old
// one only when it is complete; executable adds the execute bits that desktops ask of launchers
// on the desktop. Throws std::runtime_error naming the file and the reason.
void WriteLauncher(const QString& filePath, const QString& programPath, bool executable);

} // namespace portena
