"""A pseudo-terminal for a program's standard error, read on a thread of its own so that the
program never waits on a full terminal.

    capture = TerminalCapture()
    proc = subprocess.Popen(..., stderr=capture.slave)
    capture.start()
    ...
    err = capture.finish()   # once the program has ended
"""

import os
import pty
import threading


class TerminalCapture:
    def __init__(self):
        self.master, self.slave = pty.openpty()
        self._chunks = []
        self._reader = threading.Thread(target=self._drain)

    def start(self):
        """Reads the terminal from now on; the program has been started with stderr=self.slave."""
        os.close(self.slave)
        self._reader.start()

    def _drain(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:  # EIO once the program has closed the terminal
                return
            if not chunk:
                return
            self._chunks.append(chunk)

    def finish(self):
        """Everything the program wrote to the terminal."""
        self._reader.join()
        os.close(self.master)
        return b"".join(self._chunks)
