#pragma once

#include <QByteArray>
#include <QString>

namespace portena {

enum class TLauncherPlace { Desktop, Applications };

// "ポルテナ.desktop" in the user's desktop folder or applications folder. A relative
// XDG_DATA_HOME counts as unset, and a relative desktop folder as none named. Throws as
// HomeFolder() does without a home folder.
QString LauncherPath(TLauncherPlace place);

// Writes the launcher (replacing an earlier one, creating its folder when missing). Throws
// std::runtime_error with the failure's text; a failed write leaves no partial file.
void CreateLauncher(TLauncherPlace place);

// Deletes the launcher, and what killed writes of it left beside it; true when the launcher was
// deleted. Only a file or a symbolic link (never what it leads to) is deleted, what a write of
// the launcher puts there: for a pipe, socket, device or folder of that name it throws
// std::runtime_error naming the file and what is there. Throws as HomeFolder() does.
bool DeleteLauncher(TLauncherPlace place);

// The desktop entry that starts programPath, with the same path as its one argument, in
// workingFolder, with the icon (a theme's name or a file's path); inMenu adds the sections of
// the program menu that the packaged menu entry names. UTF-8.
QByteArray DesktopEntryText(const QString& programPath, const QString& workingFolder,
                            const QString& icon, bool inMenu);

// One argument of an Exec line: double-quoted, with ", `, $ and \ escaped inside the quotes and
// % doubled, then with the string escapes of a desktop entry value applied.
QString QuoteExecArgument(const QString& argument);

// The user's home folder with a trailing slash. Throws std::runtime_error naming it when HOME
// is unset or empty or names no folder.
QString HomeFolder();

// True for a program installed with its package's files: the packaged menu entry lies in the
// share folder of its prefix (/usr/bin → /usr/share/applications/portena.desktop).
bool IsInstalledProgramFolder(const QString& programFolder);

// The working folder of a launcher: the program's folder with a trailing slash where the user
// owns it and the program is not an installed one; otherwise the home folder (with one), where
// the installed menu entry starts the program too.
QString LauncherWorkingFolder(const QString& programFolder);

// The launcher's icon: the theme's "portena" for an installed program whose icons the desktop
// finds; otherwise the full path of the program's icon file, where there is one.
QString LauncherIcon(const QString& programFolder);

// Writes the launcher of programPath to filePath through ReplaceFile: a temporary file that
// replaces the old one only when it is complete and durable. A symbolic link in that place is
// replaced itself, and what it leads to is never written. On the desktop the launcher is
// executable, as desktops ask of launchers, and in the applications folder it carries the
// menu's sections. Throws std::runtime_error naming the file and the reason (a NUL in the name
// shown as "\0").
void WriteLauncher(const QString& filePath, const QString& programPath, TLauncherPlace place);

} // namespace portena
