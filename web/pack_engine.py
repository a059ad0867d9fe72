#!/usr/bin/env python3
"""Moves the engine's WebAssembly, which emscripten writes into its script as base64 in a data:
URL (its wasmBinaryFile), into the page's inert element for it (#engine), gzipped and then in
base64: portena-engine.js unpacks and compiles it as the page loads. That weighs a third less
than emscripten's base64 of the bytes, and less once the page is gzipped too. The data: URL is
left empty, so that emscripten still takes the engine as one inside the page. Run on the
finished page, after emscripten has written its script into it:

    pack_engine.py portena.html
"""

import base64
import gzip
import re
import sys

URL = re.compile(r'wasmBinaryFile="data:application/octet-stream;base64,([A-Za-z0-9+/=]*)"')
ELEMENT = '<script type="application/octet-stream" id="engine"></script>'

path = sys.argv[1]
with open(path, encoding="utf-8", newline="") as file:
    html = file.read()
found = list(URL.finditer(html))
if len(found) != 1 or not found[0].group(1):
    sys.exit(f"{path}: not one WebAssembly data: URL with the engine")
if html.count(ELEMENT) != 1:
    sys.exit(f"{path}: no empty element for the engine")
packed = base64.b64encode(gzip.compress(base64.b64decode(found[0].group(1)), 9, mtime=0)).decode()
start, end = found[0].span(1)
html = html[:start] + html[end:]
html = html.replace(ELEMENT, ELEMENT.replace("></", ">" + packed + "</"))
with open(path, "w", encoding="utf-8", newline="") as file:
    file.write(html)
