#pragma once

#include <QString>

#include <optional>

namespace portena {

// The program file's absolute path, and its folder (without a trailing slash).
QString ProgramFilePath();
QString ProgramFolder();

// readme.txt beside the program, else the one in the installed documentation folder.
std::optional<QString> ReadmePath();

// The same search for a program that lies in programFolder (an absolute path). The process's
// working folder plays no part.
std::optional<QString> ReadmePathIn(const QString& programFolder);

} // namespace portena
