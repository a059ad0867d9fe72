#!/usr/bin/env python3
"""Runs portena-quote --csv with its standard error on a pseudo-terminal, as a user at a terminal
sees it, and on a pipe, as scripts see it: the progress line shows only on the terminal and only
in a run of over a second, it is gone before messages and at the end, and standard output is the
same byte for byte either way.

    progress_pty_test.py PORTENA_QUOTE
"""

import os
import re
import subprocess
import sys
import threading
import time

from terminal_capture import TerminalCapture

QUOTE = sys.argv[1]
ERASE = b"\r\x1b[K"
HEADER = "origin,destination,weight\n".encode()
ROWS = "東京,大阪,2\n北海道,沖縄,30\n".encode() * 500
BAD_ROW = "大坂,東京,2\n".encode()
failures = []


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


def run(terminal, pause, language="C"):
    """The run's (status, stdout, stderr), its input written in two parts `pause` seconds apart,
    under the locale `language`."""
    if terminal:
        capture = TerminalCapture()
        err_target = capture.slave
    else:
        err_target = subprocess.PIPE
    # The English line, whatever the locale of the one who runs the tests, unless another is asked.
    env = {k: v for k, v in os.environ.items() if k != "LANGUAGE"}
    env["LC_ALL"] = language
    proc = subprocess.Popen([QUOTE, "--csv"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=err_target, env=env)
    if terminal:
        capture.start()
    out_chunks = []
    out_reader = threading.Thread(target=lambda: out_chunks.append(proc.stdout.read()))
    out_reader.start()
    proc.stdin.write(HEADER + ROWS + BAD_ROW)
    proc.stdin.flush()
    time.sleep(pause)
    proc.stdin.write(ROWS)
    proc.stdin.close()
    status = proc.wait(timeout=60)
    out_reader.join()
    if terminal:
        err = capture.finish().replace(b"\r\n", b"\n")  # the terminal's own line ends
    else:
        err = proc.stderr.read()
    return status, out_chunks[0], err


MESSAGE = 'portena-quote: row 1002: origin: unknown prefecture "大坂" (did you mean 大阪?)\n'.encode()

# A slow run on a terminal: the line, erased before the message and at the end.
status, out, err = run(terminal=True, pause=1.6)
piped_status, piped_out, piped_err = run(terminal=False, pause=1.6)
check("status", status == 2 and piped_status == 2, f"{status} and {piped_status}")
check("same output on a terminal and a pipe", out == piped_out)
check("output", out.count(b"\n") == 1 + 2 * len(ROWS.splitlines()) + 1, out[:200])
check("pipe: the message alone", piped_err == MESSAGE, piped_err)
lines = re.findall(rb"portena-quote: (\d+) rows?", err)
check("terminal: a progress line", len(lines) >= 1, err)
last_line = max(m.end() for m in re.finditer(rb"portena-quote: \d+ rows?", err)) if lines else 0
check("terminal: the line is erased before anything else and at the end",
      ERASE in err[last_line:], err[-60:])
check("terminal: the message starts a clean line", (ERASE + MESSAGE) in err or err.startswith(MESSAGE),
      err)
shown = [int(n) for n in lines]
check("terminal: rows counted up",
      shown == sorted(shown) and all(n <= 2 * len(ROWS.splitlines()) + 1 for n in shown), shown)
check("terminal: nothing else", re.sub(rb"\r\x1b\[Kportena-quote: \d+ rows?", b"", err)
      .replace(ERASE, b"") == MESSAGE, err)

# Under a Japanese locale the line counts 行, and the output is the same.
status, japanese_out, err = run(terminal=True, pause=1.6, language="ja_JP.UTF-8")
check("Japanese: a progress line", re.search(r"portena-quote: \d+行".encode(), err), err[:200])
check("Japanese: the message", "1002行目: origin: \"大坂\" という都道府県はありません".encode() in err,
      err[-200:])
priced = [line for line in out.splitlines() if not line.startswith(BAD_ROW.rstrip())]
japanese_priced = [line for line in japanese_out.splitlines() if not line.startswith(BAD_ROW.rstrip())]
check("Japanese: the same priced rows", japanese_priced == priced)

# A quick run on a terminal: only the message.
status, out, err = run(terminal=True, pause=0)
check("quick terminal run: the message alone", err == MESSAGE, err)

if failures:
    for failure in failures:
        print("FAIL", failure, file=sys.stderr)
    sys.exit(1)
