#!/usr/bin/env python3
"""portena-quote's message catalogue: what xgettext finds in the sources, and its Japanese in ja.po.

  catalogue.py update SOURCE_ROOT   merge the messages of the sources into po/ja.po; new ones come
                                    in untranslated, those gone from the sources are dropped
  catalogue.py check SOURCE_ROOT    fail unless ja.po translates every message of the sources, and
                                    nothing else, each with the same {N} values as its English

Messages are marked in the sources with Tr, TrPlural and TrLater (messages/Translation.h).
"""

import pathlib
import re
import struct
import subprocess
import sys
import tempfile

KEYWORDS = ["Tr", "TrLater", "TrPlural:1,2"]


# The folders whose sources make messages: portena-quote and the floors it shares with the web
# page. The web page's own texts are in its HTML and script, not in the catalogue.
MESSAGE_FOLDERS = ["cli", "names", "tables", "messages", "text"]


def sources(root):
    """Every source that makes a message; the tests print no message of the program's."""
    found = [p for folder in MESSAGE_FOLDERS for p in (root / folder).rglob("*")
             if p.suffix in (".cpp", ".h") and "tests" not in p.parts]
    return sorted(str(p.relative_to(root)) for p in found)


def make_template(root, out):
    # Messages hold the Japanese names of what they refuse (東京, 2kg迄), so the template is UTF-8;
    # xgettext's warning about non-ASCII messages is left unprinted.
    command = ["xgettext", "--language=C++", "--from-code=UTF-8", "--keyword",
               "--add-comments=TRANSLATORS:", "--add-location=file", "--no-wrap", "--force-po",
               "--package-name=portena", "--msgid-bugs-address=portena@example.jp",
               "--output", str(out)]
    command += [f"--keyword={keyword}" for keyword in KEYWORDS]
    result = subprocess.run(command + sources(root), cwd=root, capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        raise SystemExit("xgettext failed")


def read_mo(path):
    """The (msgid, msgstr) pairs of a compiled catalogue, the header left out."""
    data = path.read_bytes()
    magic, = struct.unpack("<I", data[:4])
    order = "<" if magic == 0x950412DE else ">"
    _, count, ids, strs = struct.unpack(order + "4I", data[4:20])
    pairs = []
    for k in range(count):
        id_len, id_at = struct.unpack(order + "2I", data[ids + 8 * k:ids + 8 * k + 8])
        str_len, str_at = struct.unpack(order + "2I", data[strs + 8 * k:strs + 8 * k + 8])
        msgid = data[id_at:id_at + id_len].decode("utf-8")
        msgstr = data[str_at:str_at + str_len].decode("utf-8")
        if msgid:
            pairs.append((msgid, msgstr))
    return pairs


def update(root):
    po = root / "po" / "ja.po"
    with tempfile.TemporaryDirectory() as work:
        template = pathlib.Path(work) / "portena-quote.pot"
        make_template(root, template)
        subprocess.run(["msgmerge", "--quiet", "--force-po", "--update", "--backup=none", "--no-wrap",
                        "--add-location=file", "--no-fuzzy-matching", str(po), str(template)],
                       check=True)
    # Messages no longer in the sources are dropped rather than kept as comments.
    subprocess.run(["msgattrib", "--force-po", "--no-obsolete", "--no-wrap", "--add-location=file",
                    "--output-file", str(po), str(po)], check=True)


def check(root):
    po = root / "po" / "ja.po"
    problems = []
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        template = work / "portena-quote.pot"
        make_template(root, template)
        merged = work / "merged.po"
        subprocess.run(["msgmerge", "--quiet", "--force-po", "--no-fuzzy-matching", "--no-wrap",
                        "--output-file", str(merged), str(po), str(template)], check=True)
        untranslated = subprocess.run(["msgattrib", "--untranslated", "--no-obsolete", str(merged)],
                                      capture_output=True, text=True, check=True).stdout
        fuzzy = subprocess.run(["msgattrib", "--only-fuzzy", "--no-obsolete", str(merged)],
                               capture_output=True, text=True, check=True).stdout
        stale = subprocess.run(["msgattrib", "--only-obsolete", str(merged)],
                               capture_output=True, text=True, check=True).stdout
        for title, listing in (("without a translation", untranslated),
                               ("marked fuzzy", fuzzy),
                               ("no longer in the sources", stale)):
            entries = [m for m in re.findall(r'^(?:#~ )?msgid "(.*)"$', listing, re.M) if m]
            for entry in entries:
                problems.append(f"{title}: \"{entry}\"")
        compiled = work / "ja.mo"
        result = subprocess.run(["msgfmt", "--check", "--statistics", "--output-file",
                                 str(compiled), str(merged)], capture_output=True, text=True)
        sys.stderr.write(result.stderr)
        if result.returncode != 0:
            problems.append("msgfmt --check refuses ja.po")
        else:
            for msgid, msgstr in read_mo(compiled):
                wanted = sorted(set(re.findall(r"\{\d+\}", msgid)))
                got = sorted(set(re.findall(r"\{\d+\}", msgstr)))
                if wanted != got:
                    problems.append(f"values {wanted} in English but {got} in Japanese: \"{msgid}\"")
                if msgstr == msgid and re.search(r"[A-Za-z]{2}", msgid):
                    problems.append(f"the Japanese is the English text: \"{msgid}\"")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("update", "check"):
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[2]).resolve()
    if sys.argv[1] == "update":
        update(root)
        return 0
    return check(root)


if __name__ == "__main__":
    sys.exit(main())
