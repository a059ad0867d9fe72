// The standard streams' connections, through POSIX.

#include "cli/modes/Terminal.h"

#include <unistd.h>

namespace portena {

// Asks POSIX about a file descriptor and turns a failed call into false or 0.
bool IsTerminal(int fd) {
    return isatty(fd) == 1;
}

} // namespace portena
