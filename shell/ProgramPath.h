#pragma once

#include <QString>

#include <optional>

namespace portena {

// The program file's absolute path, and its folder (without a trailing slash).
QString ProgramFilePath();
QString ProgramFolder();

// readme.txt beside the program, else the one in the installed documentation folder.
std::optional<QString> ReadmePath();

} // namespace portena
