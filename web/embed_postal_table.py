#!/usr/bin/env python3
"""Writes the postal-code table (names/postal/make_postal_table.py's text of it) into the page's
inert element for it, from which the engine reads the table when a postal code is first typed.
Run on the finished page, after emscripten has written its script into it:

    embed_postal_table.py portena.html PostalTable.txt
"""

import sys

ELEMENT = '<script type="application/octet-stream" id="postal-table">'
END = "</script>"

path, table_path = sys.argv[1:3]
with open(path, encoding="utf-8") as file:
    html = file.read()
with open(table_path, encoding="utf-8", newline="") as file:
    table = file.read()
start = html.find(ELEMENT)
if start < 0:
    sys.exit(f"{path}: no element for the postal-code table")
start += len(ELEMENT)
end = html.index(END, start)
if "<" in table:
    sys.exit(f"{table_path}: a '<' would end the page's element")
with open(path, "w", encoding="utf-8", newline="") as file:
    file.write(html[:start] + table + html[end:])
