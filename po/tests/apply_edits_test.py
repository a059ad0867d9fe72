#!/usr/bin/env python3
"""apply_edits.py against a small catalogue: edits land where they belong, and a bad edits file
leaves the catalogue byte for byte as it was."""

import pathlib
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "apply_edits.py"

CATALOGUE = r'''# A comment that stays.
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=1; plural=0;\n"

#: a.cpp
msgid "unknown prefecture {0}"
msgstr "{0} という県はありません"

#: a.cpp
msgid "Try 'portena-quote --help'."
msgstr "詳しくは 'portena-quote --help' を実行して下さい。"

#, c-format
msgid ""
"Usage: one\n"
"two\n"
msgstr ""
"使い方: 一\n"
"二\n"

msgid "{0} row"
msgid_plural "{0} rows"
msgstr[0] "{0}行"

msgid "a \"quoted\"\tword"
msgstr "古い"
'''

# Each case: the edits file, the catalogue's expected text (None: refused and left unchanged),
# and a piece the refusal must name.
CASES = [
    ("one line, one message",
     "unknown prefecture {0}\t{0} という都道府県はありません\n",
     lambda text: text.replace("という県は", "という都道府県は"), None),
    ("quotes in the Japanese sentence; the comments and other entries stay",
     "Try 'portena-quote --help'.\t詳しくは「portena-quote --help」を実行してください。\n",
     lambda text: text.replace(" 'portena-quote --help' を実行して下さい",
                               "「portena-quote --help」を実行してください"), None),
    ("a text of several lines is written a line after each \\n",
     "Usage: one\\ntwo\\n\t使い方: 1\\n2\\n\n",
     lambda text: text.replace('"使い方: 一\\n"\n"二\\n"', '"使い方: 1\\n"\n"2\\n"'), None),
    ("a plural message by its singular; its {N} may be the plural's",
     "{0} row\t{0} 行\n",
     lambda text: text.replace('msgstr[0] "{0}行"', 'msgstr[0] "{0} 行"'), None),
    ("escapes: a tab, and quotes that the catalogue escapes",
     'a "quoted"\\tword\t新しい "語"\n',
     lambda text: text.replace('msgstr "古い"', 'msgstr "新しい \\"語\\""'), None),
    ("a msgid the catalogue lacks refuses the whole file",
     "unknown prefecture {0}\t{0} という都道府県はありません\nno such message\tなし\n",
     None, "no message 'no such message'"),
    ("a text that drops a {N} value",
     "unknown prefecture {0}\tそのような都道府県はありません\n", None, "{N} values"),
    ("a msgid named twice",
     "{0} row\t{0}行\n{0} row\t{0} 行\n", None, "named twice"),
    ("a line without its tab",
     "unknown prefecture {0}\n", None, "1 fields"),
    ("an escape that is not \\n, \\t or \\\\",
     "unknown prefecture {0}\t{0} \\q\n", None, "unknown escape"),
]


def run(case, work):
    name, edits, expected, refusal = case
    po = work / "ja.po"
    po.write_text(CATALOGUE, encoding="utf-8")
    tsv = work / "edits.tsv"
    tsv.write_text(edits, encoding="utf-8")
    result = subprocess.run([sys.executable, str(SCRIPT), str(tsv), str(po)],
                            capture_output=True, text=True)
    text = po.read_text(encoding="utf-8")
    problems = []
    if expected is None:
        if result.returncode == 0:
            problems.append("was not refused")
        if text != CATALOGUE:
            problems.append("changed the catalogue although refused")
        if refusal not in result.stderr:
            problems.append(f"refusal does not name {refusal!r}: {result.stderr!r}")
    else:
        if result.returncode != 0:
            problems.append(f"refused: {result.stderr!r}")
        want = expected(CATALOGUE)
        if want == CATALOGUE:
            problems.append("the case expects no change (its expectation is wrong)")
        if text != want:
            problems.append(f"catalogue is\n{text}\nexpected\n{want}")
        check = subprocess.run(["msgfmt", "--check", "-o", "/dev/null", str(po)],
                               capture_output=True, text=True)
        if check.returncode != 0:
            problems.append(f"msgfmt --check: {check.stderr}")
    return [f"{name}: {problem}" for problem in problems]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for case in CASES:
            failures += run(case, pathlib.Path(folder))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
