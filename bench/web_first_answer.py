#!/usr/bin/python3
"""How heavy the web page is and how soon it answers: the file's size (and gzipped, as a mail or
a web server would carry it), then, over fresh loads in headless Chromium from file://, the time
from the start of the navigation until the engine is ready and until the first quote is shown.
A blank page loaded the same way gives the browser's own share. Medians.

    bench/web_first_answer.py build-web/portena.html [LOADS]
"""

import gzip
import os
import statistics
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

page = os.path.abspath(sys.argv[1])
loads = int(sys.argv[2]) if len(sys.argv) > 2 else 20

with open(page, "rb") as file:
    data = file.read()
print(f"page: {len(data)} bytes, {len(gzip.compress(data, 9))} bytes gzipped")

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
    file.write("<!doctype html><title>blank</title><script>document.documentElement.dataset.ready = 'true'</script>")

# The first answer: 東京 to 大阪, 2kg, as a user picks it, timed in the page's own clock.
FIRST_ANSWER = """
const done = arguments[0];
const ready = () => document.documentElement.dataset.ready === 'true';
const answer = () => {
    const readyAt = performance.now();
    if (!document.getElementById('origin')) { done([readyAt, readyAt]); return; }
    for (const [id, value] of [['origin', '東京'], ['destination', '大阪'], ['weight', ' 2kg迄']]) {
        document.getElementById(id).value = value;
    }
    document.getElementById('calculate').click();
    const price = document.getElementById('price').textContent;
    done([readyAt, price === '710' ? performance.now() : -1]);
};
const wait = () => ready() ? answer() : setTimeout(wait, 1);
wait();
"""


def Measure(path):
    ready, answered = [], []
    for _ in range(loads):
        driver.get("file://" + path)
        at_ready, at_answer = driver.execute_async_script(FIRST_ANSWER)
        if at_answer < 0:
            sys.exit("the page gave a wrong first answer")
        ready.append(at_ready)
        answered.append(at_answer)
    return statistics.median(ready), statistics.median(answered)


try:
    blank_ready, _ = Measure(blank)
    page_ready, page_answer = Measure(page)
finally:
    driver.quit()
print(f"blank page ready: {blank_ready:.1f} ms (median of {loads})")
print(f"portena.html ready: {page_ready:.1f} ms, first answer: {page_answer:.1f} ms "
      f"(median of {loads}; {page_answer / blank_ready:.1f} x the blank page)")
