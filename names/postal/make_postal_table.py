#!/usr/bin/python3
"""Turns the national postal-code data, as Debian's skkdic-extra holds it, into the compact table
that names/postal/PostalCodes.cpp decodes:

    make_postal_table.py SKK-JISYO.zipcode SKK-JISYO.office.zipcode OUTPUT.cpp [PAGE.txt]

The first file lists the residential codes (`1000001 /東京都千代田区千代田/`), the second the
codes of single offices (`0018501 /学校法人　… @ 北海道札幌市北区…/`, the address after " @ ");
both are EUC-JIS-2004, with comment lines starting with ';'. A line may list several addresses,
one between each pair of slashes. Every address starts with its prefecture's full name.

The table holds every pair of a code and the prefecture (JIS X 0401, 1..47) of one of its
addresses, in ascending order of code, then of prefecture. Such pairs are grouped in runs: codes
one after another, all in one prefecture. Each run is written as
  - an unsigned LEB128 number: (first code - last code of the previous run) * 2, plus 1 when
    its prefecture differs from the previous run's (the first run counts from code -1 and
    prefecture 0),
  - an unsigned LEB128 number: how many codes it holds, less one,
  - when its prefecture differs from the previous run's, one byte: the prefecture.
Runs are what make the table small: most codes follow the one before, so a run of dozens of
codes costs two or three bytes. A code in two prefectures starts a second run at the very code
where the first ended (a gap of 0).

Given PAGE.txt (the web page's build), the bytes go there as text for the page to carry, and
OUTPUT.cpp holds only their count and the number of runs: the engine reads the bytes from the
page on its first lookup (PostalTableBytesWeb.cpp), so that they are not in its WebAssembly. The
text is each byte as the character of that number (U+0000..U+00FF, written in UTF-8), but for
the three that a page's script element cannot hold as they are (NUL, CR and "<"), which are
written as the byte + U+0100. A character's code & 0xFF gives the byte back. Of the simple text
forms this gzips smallest: 6 % above the bytes themselves, where hexadecimal and decimal lists
are 13-14 % above and base64 17 %.
"""

import os
import re
import sys

# JIS X 0401 order: the prefecture number is the position in this list, from 1.
PREFECTURES = (
    "北海道 青森県 岩手県 宮城県 秋田県 山形県 福島県 茨城県 栃木県 群馬県 埼玉県 千葉県 東京都 "
    "神奈川県 新潟県 富山県 石川県 福井県 山梨県 長野県 岐阜県 静岡県 愛知県 三重県 滋賀県 "
    "京都府 大阪府 兵庫県 奈良県 和歌山県 鳥取県 島根県 岡山県 広島県 山口県 徳島県 香川県 "
    "愛媛県 高知県 福岡県 佐賀県 長崎県 熊本県 大分県 宮崎県 鹿児島県 沖縄県"
).split()
assert len(PREFECTURES) == 47

LINE = re.compile(r"(\d{7}) /(.+)/")


def fail(message):
    sys.exit(f"make_postal_table.py: {message}")


def prefecture_of(address):
    for number, name in enumerate(PREFECTURES, start=1):
        if address.startswith(name):
            return number
    return None


def read_pairs(path, office):
    """Every (code, prefecture) pair of the file at `path`."""
    try:
        with open(path, encoding="euc_jis_2004") as file:
            lines = file.read().splitlines()
    except FileNotFoundError:
        fail(f"{path} is missing: install Debian's skkdic-extra (script/bootstrap)")
    except (OSError, UnicodeDecodeError) as error:
        fail(f"cannot read {path}: {error}")
    pairs = set()
    for number, line in enumerate(lines, start=1):
        if line.startswith(";") or not line.strip():
            continue
        match = LINE.fullmatch(line)
        if not match:
            fail(f"{path}:{number}: not a 7-digit code and its addresses: {line}")
        code = int(match.group(1))
        for entry in match.group(2).split("/"):
            if office:
                name, at, address = entry.rpartition(" @ ")
                if not at:
                    fail(f"{path}:{number}: an office without \" @ \" before its address: {entry}")
            else:
                address = entry
            prefecture = prefecture_of(address)
            if prefecture is None:
                fail(f"{path}:{number}: the address does not start with a prefecture's name: {address}")
            pairs.add((code, prefecture))
    if not pairs:
        fail(f"{path} holds no postal code")
    return pairs


def runs_of(pairs):
    """[first, count, prefecture] for each run of consecutive codes in one prefecture."""
    runs = []
    for code, prefecture in sorted(pairs):
        last = runs[-1] if runs else None
        if last and last[2] == prefecture and last[0] + last[1] == code:
            last[1] += 1
        else:
            runs.append([code, 1, prefecture])
    return runs


def leb128(value, out):
    while value >= 0x80:
        out.append(value & 0x7F | 0x80)
        value >>= 7
    out.append(value)


def encode(runs):
    out = bytearray()
    previous_last, previous_prefecture = -1, 0
    for first, count, prefecture in runs:
        changed = prefecture != previous_prefecture
        leb128((first - previous_last) * 2 + changed, out)
        leb128(count - 1, out)
        if changed:
            out.append(prefecture)
        previous_last, previous_prefecture = first + count - 1, prefecture
    return bytes(out)


# The bytes that a script element's text cannot hold as they are: NUL (read as U+FFFD), CR
# (read as LF) and "<" (which could end the element).
UNFIT_IN_PAGE = (0x00, 0x0D, 0x3C)


def page_text(table):
    return "".join(chr(b + 0x100 if b in UNFIT_IN_PAGE else b) for b in table)


def write(path, text):
    with open(path + ".tmp", "w", encoding="utf-8", newline="") as file:
        file.write(text)
    os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit("usage: make_postal_table.py SKK-JISYO.zipcode SKK-JISYO.office.zipcode "
                 "OUTPUT.cpp [PAGE.txt]")
    residential, offices, output = sys.argv[1:4]
    page = sys.argv[4] if len(sys.argv) == 5 else None
    pairs = read_pairs(residential, office=False) | read_pairs(offices, office=True)
    runs = runs_of(pairs)
    table = encode(runs)
    if page:
        data = ""
        write(page, page_text(table))
    else:
        rows = [",".join(str(b) for b in table[i:i + 32]) for i in range(0, len(table), 32)]
        data = f"""
namespace {{

constexpr std::array<std::uint8_t, {len(table)}> Table{{
{(","+chr(10)).join(rows)}}};

}} // namespace

const std::span<const std::uint8_t> EncodedPostalTable{{Table}};
"""
    where = "Its bytes are in the web page. " if page else ""
    write(output, f"""// Generated by names/postal/make_postal_table.py from skkdic-extra's SKK-JISYO.zipcode and
// SKK-JISYO.office.zipcode: {len({code for code, _ in pairs})} codes in {len(runs)} runs. {where}Do not edit.

#include "names/postal/PostalTable.h"

#include <array>

namespace portena {{
{data}
const std::size_t PostalTableByteCount = {len(table)};
const std::size_t PostalTableRunCount = {len(runs)};

}} // namespace portena
""")


if __name__ == "__main__":
    main()
