#!/usr/bin/python3
"""How heavy the web page is and how soon it answers: the file's size (and gzipped, as a mail or
a web server would carry it) and its size without the postal-code table, which it carries in an
element of its own for the first postal code typed; then, over fresh loads in headless Chromium
from file://, the time from the start of the navigation until the first quote is shown. A blank
page loaded the same way gives the browser's own share: the time until its one script has run.

Both times are read on the page's own clock (performance.now(), which starts with the
navigation): a script that the browser runs before the page's own (through the DevTools
protocol, not WebDriver) picks 東京 → 大阪, 2kg as soon as the page says it is ready, presses 計算
and notes the time once 710 is shown. WebDriver only reads the note afterwards, so none of its
round trips is inside a figure. The loads alternate between the blank page and the page, so that
the machine's changing load falls on both alike. Medians.

    bench/web_first_answer.py build-web/portena.html [LOADS]
"""

import gzip
import os
import re
import statistics
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

page = os.path.abspath(sys.argv[1])
loads = int(sys.argv[2]) if len(sys.argv) > 2 else 20

with open(page, "rb") as file:
    data = file.read()
postal = re.compile(rb'(<script type="application/octet-stream" id="postal-table">).*?(</script>)', re.S)
without_postal = len(postal.sub(rb"\1\2", data))
print(f"page: {len(data)} bytes, {len(gzip.compress(data, 9))} bytes gzipped; "
      f"{without_postal} bytes without the postal-code table")

options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + tempfile.mkdtemp(prefix="portena-bench-")]:
    options.add_argument(flag)
if os.geteuid() == 0:
    options.add_argument("--no-sandbox")
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)

blank = os.path.join(tempfile.mkdtemp(prefix="portena-bench-"), "blank.html")
with open(blank, "w") as file:
    file.write("<!doctype html><title>blank</title>"
               "<script>document.documentElement.dataset.ready = 'true'</script>")

# Runs in every document before its own scripts. The moment the page marks itself ready, the
# first answer is asked for as a user picks it; the blank page's answer is its being ready.
FIRST_ANSWER = """
(() => {
    const answer = () => {
        const at = (value) => { window.portenaFirstAnswer = value; };
        if (!document.getElementById('origin')) { at(performance.now()); return; }
        for (const [id, value] of [['origin', '東京'], ['destination', '大阪'], ['weight', ' 2kg迄']]) {
            document.getElementById(id).value = value;
        }
        document.getElementById('calculate').click();
        at(document.getElementById('price').textContent === '710' ? performance.now() : -1);
    };
    const watch = new MutationObserver(() => {
        if (document.documentElement && document.documentElement.dataset.ready === 'true') {
            watch.disconnect();
            answer();
        }
    });
    watch.observe(document, { attributes: true, subtree: true, attributeFilter: ['data-ready'] });
})();
"""
driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_ANSWER})


def FirstAnswer(path):
    driver.get("file://" + path)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        at = driver.execute_script("return window.portenaFirstAnswer")
        if at is not None:
            if at < 0:
                sys.exit("the page gave a wrong first answer")
            return at
        time.sleep(0.01)
    sys.exit(f"{path} never answered")


blank_times, page_times = [], []
try:
    FirstAnswer(blank)  # the browser's own first start is in neither figure
    FirstAnswer(page)
    for _ in range(loads):
        blank_times.append(FirstAnswer(blank))
        page_times.append(FirstAnswer(page))
finally:
    driver.quit()
blank_median = statistics.median(blank_times)
page_median = statistics.median(page_times)
ratios = [p / b for p, b in zip(page_times, blank_times)]
print(f"blank page ready: {blank_median:.1f} ms (median of {loads})")
print(f"portena.html first answer: {page_median:.1f} ms (median of {loads}); "
      f"{page_median / blank_median:.2f} x the blank page "
      f"(median of the side-by-side ratios {statistics.median(ratios):.2f} x)")
