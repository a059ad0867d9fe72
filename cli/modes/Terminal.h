#pragma once

// What the program's standard streams are connected to.

namespace portena {

// The file descriptor is a terminal.
bool IsTerminal(int fd);

} // namespace portena
