#!/usr/bin/env python3
"""Writes the hashes of the page's inline scripts and styles into its Content-Security-Policy,
so that the page runs under a policy that allows no other inline code ('unsafe-inline' is not
needed). Run on the finished page, after emscripten has written its script into it:

    seal_csp.py portena.html
"""

import base64
import hashlib
import re
import sys

SCRIPTS = "'portena-script-hashes'"
STYLES = "'portena-style-hashes'"


def Hashes(html, tag):
    found = re.findall(rf"<{tag}>(.*?)</{tag}>", html, flags=re.S)
    return " ".join("'sha256-" + base64.b64encode(hashlib.sha256(body.encode()).digest()).decode()
                    + "'" for body in found)


path = sys.argv[1]
with open(path, encoding="utf-8") as file:
    html = file.read()
if SCRIPTS not in html or STYLES not in html:
    sys.exit(f"{path}: no place for the hashes in its Content-Security-Policy")
html = html.replace(SCRIPTS, Hashes(html, "script")).replace(STYLES, Hashes(html, "style"))
with open(path, "w", encoding="utf-8") as file:
    file.write(html)
