#!/usr/bin/env python3
"""Puts reviewed Japanese in place of the msgstr of the messages an edits file names.

  apply_edits.py EDITS.tsv PO [--output OUT]

EDITS.tsv holds one message a line: the msgid, a tab, the new msgstr. Both are the text the
program sees, with a newline written as \\n, a tab as \\t and a backslash as \\\\. For a plural
message the msgid is its singular form, and the text replaces every msgstr[N] (ja has one form).

Nothing is written unless every line applies: a msgid that the catalogue does not hold, one named
twice, a malformed line, or a new text whose {N} values differ from its English's is reported,
all of them at once, and the catalogue is left as it was. Everything but the replaced msgstr lines,
comments and flags included, is kept byte for byte. The result goes to OUT, or back into PO.
"""

import argparse
import os
import re
import sys
import tempfile

PLACEHOLDER = re.compile(r"\{\d+\}")


def unescape_tsv(field):
    """The text of an edits field: \\n, \\t and \\\\ read back; any other backslash is an error."""
    out = []
    i = 0
    while i < len(field):
        c = field[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        code = field[i + 1:i + 2]
        if code not in ("n", "t", "\\"):
            raise ValueError(f"unknown escape \\{code} at column {i + 1}")
        out.append({"n": "\n", "t": "\t", "\\": "\\"}[code])
        i += 2
    return "".join(out)


def read_edits(path):
    """{msgid: msgstr} of the edits file, or the problems that keep it from being used."""
    edits = {}
    problems = []
    with open(path, encoding="utf-8", newline="\n") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line:
                continue
            fields = line.split("\t")
            if len(fields) != 2:
                problems.append(f"{path}:{number}: {len(fields)} fields, expected msgid<TAB>msgstr")
                continue
            try:
                msgid, msgstr = (unescape_tsv(field) for field in fields)
            except ValueError as error:
                problems.append(f"{path}:{number}: {error}")
                continue
            if msgid in edits:
                problems.append(f"{path}:{number}: msgid {msgid!r} named twice")
                continue
            edits[msgid] = msgstr
    return edits, problems


# PO strings: a keyword line 'msgid "..."' and continuation lines '"..."'.
KEYWORD = re.compile(r'^(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+"(.*)"\s*$')
CONTINUATION = re.compile(r'^"(.*)"\s*$')
PO_ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r", "a": "\a", "b": "\b",
              "f": "\f", "v": "\v"}


def unescape_po(text):
    return re.sub(r'\\(.)', lambda m: PO_ESCAPES.get(m.group(1), "\\" + m.group(1)), text)


def escape_po(text):
    return (text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
            .replace("\r", "\\r").replace("\n", "\\n"))


def po_lines(keyword, text):
    """A msgstr as msgmerge --no-wrap writes it: one line, or "" and a line after each \\n."""
    pieces = text.splitlines(keepends=True)
    if len(pieces) <= 1:
        return [f'{keyword} "{escape_po(text)}"\n']
    return [f'{keyword} ""\n'] + [f'"{escape_po(piece)}"\n' for piece in pieces]


def entries(lines):
    """The entries of a catalogue: for each, its msgctxt and msgid, and where each of its msgstr
    fields stands, as (keyword, first line, line after the last)."""
    found = []
    current = None
    field = None
    for number, line in enumerate(lines):
        match = KEYWORD.match(line)
        if match:
            keyword, text = match.groups()
            if keyword in ("msgctxt", "msgid") and (current is None or current["msgstr"]):
                current = {"msgctxt": None, "msgid": None, "msgid_plural": None, "msgstr": []}
                found.append(current)
            if keyword.startswith("msgstr"):
                current["msgstr"].append([keyword, number, number + 1])
            else:
                current[keyword] = unescape_po(text)
            field = keyword
            continue
        match = CONTINUATION.match(line)
        if match and current is not None and field is not None:
            if field.startswith("msgstr"):
                current["msgstr"][-1][2] = number + 1
            else:
                current[field] += unescape_po(match.group(1))
            continue
        field = None
    return found


def apply(edits, lines):
    """The catalogue's lines with the edits in place, and the problems that keep them out: a
    msgid the catalogue does not hold, or a text whose {N} values are not its English's."""
    targets = {}
    problems = []
    for entry in entries(lines):
        msgid = entry["msgid"]
        if entry["msgctxt"] is not None or not msgid or msgid not in edits:
            continue
        english = set(PLACEHOLDER.findall(msgid + (entry["msgid_plural"] or "")))
        if set(PLACEHOLDER.findall(edits[msgid])) != english:
            problems.append(f"the new text of {msgid!r} does not hold the {{N}} values of its "
                            f"English: {', '.join(sorted(english)) or 'none'}")
        targets[msgid] = entry["msgstr"]
    problems += [f"no message {msgid!r}" for msgid in edits if msgid not in targets]
    replaced = {}
    for msgid, fields in targets.items():
        for keyword, first, end in fields:
            replaced[first] = (end, po_lines(keyword, edits[msgid]))
    out = []
    number = 0
    while number < len(lines):
        if number in replaced:
            end, new = replaced[number]
            out.extend(new)
            number = end
        else:
            out.append(lines[number])
            number += 1
    return out, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("edits", help="the edits file, msgid<TAB>msgstr a line")
    parser.add_argument("po", help="the catalogue to edit")
    parser.add_argument("--output", help="where the result goes (the catalogue itself if left out)")
    args = parser.parse_args()

    edits, problems = read_edits(args.edits)
    with open(args.po, encoding="utf-8", newline="") as f:
        lines = f.read().splitlines(keepends=True)
    out, found = apply(edits, lines)
    problems += [f"{args.po}: {problem}" for problem in found]
    if problems:
        for problem in problems:
            print(f"apply_edits.py: {problem}", file=sys.stderr)
        print(f"apply_edits.py: nothing written; {len(problems)} problem(s)", file=sys.stderr)
        return 1

    # The result replaces its target whole, or not at all.
    target = args.output or args.po
    folder = os.path.dirname(os.path.abspath(target))
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", newline="", dir=folder,
                                     prefix=".apply_edits-", delete=False) as f:
        f.write("".join(out))
        temporary = f.name
    try:
        if os.path.exists(target):
            os.chmod(temporary, os.stat(target).st_mode & 0o7777)
        os.replace(temporary, target)
    except BaseException:
        os.unlink(temporary)
        raise
    print(f"apply_edits.py: {len(edits)} message(s) edited in {target}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
