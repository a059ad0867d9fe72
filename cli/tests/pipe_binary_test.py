#!/usr/bin/env python3
"""Runs portena-quote --csv as a filter between other programs: each row is answered as soon as
it has come in through a pipe that trickles, Ctrl+C stops the run at a record's end with the
progress line erased, and the progress line of a regular file shows the share read.

    pipe_binary_test.py PORTENA_QUOTE
"""

import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time

from terminal_capture import TerminalCapture

# The English messages, whatever the locale of the one who runs the tests.
os.environ["LC_ALL"] = "C"
os.environ.pop("LANGUAGE", None)
QUOTE = sys.argv[1]
HEADER = "origin,destination,weight\n".encode()
ROW = "東京,大阪,2\n".encode()
PRICED_HEADER = b"origin,destination,weight,zone,total,error\n"
PRICED_ROW = "東京,大阪,2,2,710,\n".encode()
ERASE = b"\r\x1b[K"
failures = []


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


def read_lines(stream, count, timeout):
    """Up to `count` lines of `stream` that come within `timeout` seconds."""
    data = b""
    end = time.monotonic() + timeout
    while data.count(b"\n") < count and time.monotonic() < end:
        ready, _, _ = select.select([stream], [], [], max(0.0, end - time.monotonic()))
        if not ready:
            break
        chunk = os.read(stream.fileno(), 65536)
        if not chunk:
            break
        data += chunk
    return data


def trickle():
    """Each row's answer leaves while the input is still open."""
    proc = subprocess.Popen([QUOTE, "--csv"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    proc.stdin.write(HEADER + ROW)
    proc.stdin.flush()
    got = read_lines(proc.stdout, 2, 10)
    check("trickle", got == PRICED_HEADER + PRICED_ROW, repr(got))
    proc.stdin.write(ROW)
    proc.stdin.flush()
    got = read_lines(proc.stdout, 1, 10)
    check("trickle: second row", got == PRICED_ROW, repr(got))
    proc.stdin.close()
    check("trickle: status", proc.wait(timeout=10) == 0)


def interrupt():
    """Ctrl+C while rows still come: whole rows out, the progress line gone, death by SIGINT."""
    capture = TerminalCapture()
    proc = subprocess.Popen([QUOTE, "--csv"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=capture.slave)
    capture.start()
    out_chunks = []
    out_reader = threading.Thread(target=lambda: out_chunks.append(proc.stdout.read()))
    out_reader.start()
    proc.stdin.write(HEADER)
    # Rows for over a second, so that the progress line is drawn; then Ctrl+C with the
    # input still open.
    end = time.monotonic() + 1.6
    while time.monotonic() < end:
        proc.stdin.write(ROW * 50)
        proc.stdin.flush()
        time.sleep(0.01)
    proc.send_signal(signal.SIGINT)
    try:
        status = proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        status = proc.wait()
        check("interrupt", False, "still running 10 s after Ctrl+C")
    try:
        proc.stdin.close()
    except BrokenPipeError:
        pass
    out_reader.join()
    out = out_chunks[0]
    err = capture.finish()
    check("interrupt: status", status == -signal.SIGINT, str(status))
    lines = out.split(b"\n")
    check("interrupt: whole rows", out.endswith(b"\n") and lines[0] + b"\n" == PRICED_HEADER and
          all(line + b"\n" == PRICED_ROW for line in lines[1:-1]), repr(out[-200:]))
    check("interrupt: rows written", len(lines) > 2, str(len(lines)))
    check("interrupt: progress shown", b" rows" in err, repr(err[-200:]))
    check("interrupt: progress erased", err.endswith(ERASE), repr(err[-200:]))


def percent(args, stdin_file):
    """A regular file's progress line says how much of it has been read."""
    capture = TerminalCapture()
    proc = subprocess.Popen([QUOTE, "--csv"] + args, stdin=stdin_file, stdout=subprocess.PIPE,
                            stderr=capture.slave)
    capture.start()
    # Nobody reads the output for a while: the run waits on its writes and lasts over a second.
    time.sleep(1.5)
    out = proc.stdout.read()
    status = proc.wait(timeout=30)
    err = capture.finish().decode()
    shares = [int(n) for n in re.findall(r"portena-quote: \d+ rows \((\d+)%\)", err)]
    name = "percent " + (" ".join(args) or "stdin")
    check(name + ": status", status == 0, str(status))
    check(name + ": output", out.count(b"\n") == ROWS + 1, str(out.count(b"\n")))
    check(name + ": share shown", shares and all(0 <= n <= 100 for n in shares) and
          shares == sorted(shares), repr(err[-300:]))


ROWS = 100000
trickle()
interrupt()
with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "shipments.csv")
    with open(path, "wb") as f:
        f.write(HEADER + ROW * ROWS)
    with open(path, "rb") as f:
        percent([], f)
    percent([path], subprocess.DEVNULL)

for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
