#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace portena {

// The origin registration file, looked for and written in the working folder.
inline constexpr std::string_view OriginFileName = "portena.ini";

// A failure of reading or writing the file; what() is the text the user sees (UTF-8).
class EOriginFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's first line is not a number: "'%s' は整数ではありません", the line as UTF-8 (each
// ill-formed part as U+FFFD), cut to its first 200 characters and "…" when it is longer.
class EOriginConvertError : public EOriginFileError {
public:
    using EOriginFileError::EOriginFileError;
};

// Writes the code's digits and one NUL in place of the file, the way ReplaceFile does; the old
// file stays as it was when the write fails. Where the folder takes no new file but the file
// may be written, the file itself is rewritten. Another user's link in a shared folder is not
// followed: "「portena.ini」は共有フォルダにある他のユーザーのリンクなので、たどりません".
void SaveOriginCode(std::int16_t code);

// std::nullopt when there is no such file (a folder of that name counts as none);
// otherwise the number the file holds, which may lie outside 1..47. Reads no more of the file
// than it takes to know the answer and quote the line.
std::optional<std::int32_t> LoadOriginCode();

// The read rules on a file's whole content; throws EOriginConvertError.
std::int32_t ParseOriginFile(std::string_view bytes);

} // namespace portena
