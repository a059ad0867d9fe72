#pragma once

// Ctrl+C during a batch: the handler only takes note, and the batch stops at the end of the
// record it is on, with the progress line erased and every answered row written.

namespace portena {

// Installs the handler of SIGINT, which interrupts a waiting read rather than restarting it.
void InstallInterruptHandler();
// Ctrl+C has been pressed since the handler was installed.
bool InterruptRequested();
// Ends the program as SIGINT would have ended it, so that a calling shell sees the interrupt.
[[noreturn]] void EndByInterrupt();

} // namespace portena
