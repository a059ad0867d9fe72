#!/usr/bin/python3
"""What naming a place by its postal code or its address costs a CSV row, through the real
binary: three files of the same rows from 東京, the destination written as its prefecture
(大阪府), its postal code (530-0001) or its address (大阪府大阪市北区梅田), the other two forms in
a column that passes through unread, so that every file holds the same bytes in another order.
The destinations are a spread of the national data: every 32nd code of skkdic-extra's
SKK-JISYO.zipcode. Each file is priced on one processor, the files in turn, several times;
prints the medians and the ratios of the postal-code and the address rows to the prefecture rows.

    bench/place_rows.py BUILD/cli/portena-quote [ROWS] [RUNS]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ZIPCODES = "/usr/share/skk/SKK-JISYO.zipcode"
PREFECTURES = (
    "北海道 青森県 岩手県 宮城県 秋田県 山形県 福島県 茨城県 栃木県 群馬県 埼玉県 千葉県 東京都 "
    "神奈川県 新潟県 富山県 石川県 福井県 山梨県 長野県 岐阜県 静岡県 愛知県 三重県 滋賀県 京都府 "
    "大阪府 兵庫県 奈良県 和歌山県 鳥取県 島根県 岡山県 広島県 山口県 徳島県 香川県 愛媛県 高知県 "
    "福岡県 佐賀県 長崎県 熊本県 大分県 宮崎県 鹿児島県 沖縄県").split()

binary = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 11

# The data's entries: "1050011 /東京都港区芝公園/", in EUC-JIS-2004.
text = subprocess.run(["iconv", "-f", "EUC-JISX0213", "-t", "UTF-8", ZIPCODES],
                      capture_output=True, check=True, text=True).stdout
places = []
for line in text.splitlines():
    if line.startswith(";") or " /" not in line:
        continue
    code, rest = line.split(" /", 1)
    address = rest.split("/")[0]
    prefecture = next((p for p in PREFECTURES if address.startswith(p)), None)
    if prefecture is not None:
        places.append((prefecture, f"{code[:3]}-{code[3:]}", address))
places = places[::32]

work = tempfile.mkdtemp()
files = {}
for kind in ("prefecture", "postal code", "address"):
    lines = ["origin,destination,weight,memo"]
    for i in range(rows):
        prefecture, code, address = places[i % len(places)]
        destination, memo = {
            "prefecture": (prefecture, f"{code} {address}"),
            "postal code": (code, f"{prefecture} {address}"),
            "address": (address, f"{code} {prefecture}"),
        }[kind]
        lines.append(f"東京,{destination},2,{memo}")
    path = os.path.join(work, kind.replace(" ", "-") + ".csv")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    files[kind] = path

# Every row must be priced, and alike in the three files.
totals = {}
for kind, path in files.items():
    with open(path, "rb") as f:
        done = subprocess.run([binary, "--csv"], stdin=f, capture_output=True)
    if done.returncode != 0:
        sys.exit(f"place_rows: {kind} rows refused: {done.stderr[:300].decode()}")
    totals[kind] = [line.rsplit(b",", 3)[1:3] for line in done.stdout.splitlines()[1:]]
if not totals["prefecture"] == totals["postal code"] == totals["address"]:
    sys.exit("place_rows: the three files are not priced alike")

times = {kind: [] for kind in files}
for _ in range(runs):
    for kind, path in files.items():
        with open(path, "rb") as f:
            start = time.perf_counter()
            subprocess.run(["taskset", "-c", "0", binary, "--csv"], stdin=f,
                           stdout=subprocess.DEVNULL, check=True)
            times[kind].append(time.perf_counter() - start)
median = {kind: statistics.median(t) for kind, t in times.items()}
print(f"rows:          {rows} from 東京, a spread of {len(places)} codes; one processor; {runs} runs")
for kind in files:
    print(f"{kind + ':':14} median {median[kind]:.4f} s, "
          f"{median[kind] / median['prefecture']:.2f} times the prefecture rows")
print("goal:          1.2 times or less")
