#pragma once

// What the program's standard streams are connected to.

#include <cstdint>

namespace portena {

// The file descriptor is a terminal.
bool IsTerminal(int fd);

// The size of the regular file open at the descriptor; 0 for a pipe, a terminal or any other.
std::uint64_t RegularFileSize(int fd);

// Bytes of the file at the descriptor read so far (its offset); 0 where it has none.
std::uint64_t FileOffset(int fd);

} // namespace portena
