#!/usr/bin/python3
"""The web page in a real browser: headless Chromium driven through WebDriver, the page opened
from file:// with the network refused (and once over HTTP from the loopback address). Its answers
are held against portena-quote run on the same inputs, so that the page and the tool can never
drift apart; axe-core checks it for accessibility.

    page_test.py --page build-web/portena.html --quote build/cli/portena-quote \
        --axe build/web/tests/npm/node_modules/axe-core/axe.min.js [TPage.test_...]
"""

import argparse
import base64
import gzip
import itertools
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

PAGE = None
PAGE_DIR = None  # the build's folder of the page, with what lies beside it when served
QUOTE = None
DRIVER = None
DOWNLOADS = None
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
AXE = None  # the source of axe-core, which the accessibility test loads into the page

PREFECTURES = [
    "北海道", "青森", "岩手", "秋田", "山形", "宮城", "福島", "茨城", "栃木", "群馬",
    "埼玉", "千葉", "東京", "神奈川", "山梨", "新潟", "長野", "富山", "石川", "福井",
    "静岡", "愛知", "岐阜", "三重", "滋賀", "京都", "大阪", "兵庫", "奈良", "和歌山",
    "鳥取", "岡山", "島根", "広島", "山口", "香川", "徳島", "愛媛", "高知", "福岡",
    "佐賀", "大分", "熊本", "長崎", "宮崎", "鹿児島", "沖縄"]
WEIGHTS = [" 2kg迄", " 4kg迄", " 6kg迄", " 8kg迄", "10kg迄", "12kg迄", "14kg迄", "16kg迄",
           "18kg迄", "20kg迄", "25kg迄", "30kg迄"]
GOODS = [" 1万円迄", " 5万円迄", "10万円迄", "15万円迄", "20万円迄", "25万円迄", "30万円迄",
         "35万円迄", "40万円迄", "45万円迄", "50万円迄"]

# The check boxes by caption, with portena-quote's option for each.
BOXES = {"速達": "--express", "保冷郵便": "--chilled", "配達日指定": "--date",
         "着払い": "--collect", "代金引換": "--cod"}
# The boxes' bits in the page, as the window orders its options.
BITS = {"速達": 1, "保冷郵便": 2, "配達日指定": 4, "着払い": 8, "代金引換": 16}
# The combinations that the boxes' rules allow, which are those that portena-quote takes.
ALLOWED_OPTIONS = [(), ("速達",), ("保冷郵便",), ("速達", "保冷郵便"), ("配達日指定",),
                   ("着払い",), ("代金引換",), ("速達", "着払い"), ("保冷郵便", "代金引換"),
                   ("配達日指定", "代金引換"), ("速達", "保冷郵便", "着払い")]


def StartBrowser():
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(prefix="portena-web-profile-")
    for flag in ["--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile, "--window-size=1200,1000",
                 # Every host name fails to resolve: the page must need none. Only the test's
                 # own server on the loopback address answers.
                 "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0})
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": DOWNLOADS})
    return driver, profile


def Quote(*args):
    """portena-quote's standard output for these arguments, as bytes; fails on a refusal."""
    done = subprocess.run([QUOTE, *args], capture_output=True, check=False)
    if done.returncode != 0:
        raise AssertionError(f"portena-quote {' '.join(args)}: {done.stderr.decode()}")
    return done.stdout


def QuoteOptions(boxes, goods):
    args = []
    for caption in boxes:
        args.append(BOXES[caption])
        if caption == "代金引換":
            args.append(goods.strip())
    return args


class TPage(unittest.TestCase):
    """Each test opens the page afresh, as a user who has just opened the file."""

    def setUp(self):
        self.controls = {}
        DRIVER.set_window_size(1200, 1000)
        # The page remembers the last origin: each test starts from a browser that has none.
        DRIVER.execute_script("try { localStorage.clear() } catch (e) {}")
        self.Open()

    def Open(self, fragment=""):
        # From a blank page, so that a URL that differs only in its fragment loads afresh.
        DRIVER.get("about:blank")
        DRIVER.get("file://" + PAGE + fragment)
        self.controls = {}
        WebDriverWait(DRIVER, 10).until(
            lambda d: d.execute_script("return document.documentElement.dataset.ready"))

    # --- reaching the controls as a screen reader does: by their accessible names

    def Control(self, name):
        # Asking the browser for every control's name is slow, and the calculator's controls live
        # as long as the page: the names are read once per page.
        if name not in self.controls:
            for element in DRIVER.find_elements(By.CSS_SELECTOR, "select, input, button, output"):
                self.controls.setdefault(element.accessible_name, element)
        if name not in self.controls:
            self.fail(f"no control named {name!r}")
        return self.controls[name]

    def Pick(self, name, value):
        Select(self.Control(name)).select_by_value(value)

    def Picked(self, name):
        return self.Control(name).get_attribute("value")

    def Box(self, caption):
        return self.Control(caption)

    def Checked(self):
        return {caption for caption in BOXES if self.Box(caption).is_selected()}

    def Click(self, caption):
        # The user clicks the caption beside the box, as in the window.
        self.Box(caption).find_element(By.XPATH, "..").click()

    def SetBoxes(self, captions):
        for caption in captions:
            if not self.Box(caption).is_selected():
                self.Click(caption)

    def Result(self):
        return (self.Control("料金").text, self.Control("地帯").text)

    def Warning(self):
        return DRIVER.find_element(By.CSS_SELECTOR, "[role=alert]").get_attribute("textContent")

    def FillRequest(self, origin, destination, weight, boxes=(), goods=""):
        self.Pick("発送元", origin)
        self.Pick("お届先", destination)
        self.Pick("重さ", weight)
        self.SetBoxes(boxes)
        if goods:
            self.Pick("品代", goods)

    def TableRows(self):
        return DRIVER.execute_script(
            "return [...document.querySelector('table[aria-label=\"料金表\"]').rows]"
            ".map(r => [...r.cells].map(c => c.textContent))")

    # --- the calculator

    def test_lists_hold_the_window_items_in_order_after_an_empty_choice(self):
        expected = {"発送元": PREFECTURES, "お届先": ["市内"] + PREFECTURES, "重さ": WEIGHTS}
        self.Click("代金引換")
        expected["品代"] = GOODS
        for name, items in expected.items():
            with self.subTest(list=name):
                values = [o.get_attribute("value")
                          for o in Select(self.Control(name)).options]
                self.assertEqual(values, [""] + items)
                self.assertEqual(self.Picked(name), "")

    def test_quotes_match_portena_quote(self):
        cases = [
            ("東京", "大阪", " 2kg迄", (), ""),
            ("東京", "東京", " 2kg迄", ("速達",), ""),
            ("大阪", "東京", " 8kg迄", ("保冷郵便",), ""),
            ("北海道", "市内", "30kg迄", (), ""),
            ("北海道", "沖縄", "30kg迄", ("速達", "保冷郵便", "着払い"), ""),
            ("沖縄", "北海道", "30kg迄", ("代金引換",), "50万円迄"),
            ("福島", "静岡", " 6kg迄", ("配達日指定", "代金引換"), " 1万円迄"),
        ]
        # And a fixed sample over every list and every allowed combination of the boxes.
        rng = random.Random(2003)
        for _ in range(30):
            boxes = rng.choice(ALLOWED_OPTIONS)
            cases.append((rng.choice(PREFECTURES), rng.choice(["市内"] + PREFECTURES),
                          rng.choice(WEIGHTS), boxes,
                          rng.choice(GOODS) if "代金引換" in boxes else ""))
        for origin, destination, weight, boxes, goods in cases:
            with self.subTest(origin=origin, destination=destination, weight=weight,
                              boxes=boxes, goods=goods):
                self.Control("クリア").click()
                self.FillRequest(origin, destination, weight, boxes, goods)
                self.Control("計算").click()
                price, zone = Quote(*QuoteOptions(boxes, goods), origin, destination,
                                    weight).decode().rstrip("\n").split("\t")
                self.assertEqual(self.Result(), (price, zone))
                self.assertEqual(self.Warning(), "")

    def test_enter_calculates_from_the_lists_and_the_boxes(self):
        self.FillRequest("東京", "大阪", " 2kg迄")
        for name in ["重さ", "お届先", "速達"]:
            with self.subTest(focus=name):
                self.Control("クリア").click()
                self.FillRequest("東京", "大阪", " 2kg迄")
                self.Control(name).send_keys(Keys.ENTER)
                self.assertEqual(self.Result(), ("710", "第2地帯"))

    def test_missing_selections_are_named_in_an_alert(self):
        cases = [
            ({}, (), "｢発送元｣｢お届先｣｢重さ｣"),
            ({"発送元": "東京", "お届先": "大阪"}, (), "｢重さ｣"),
            ({"お届先": "市内", "重さ": "30kg迄"}, (), "｢発送元｣"),
            ({"発送元": "東京", "お届先": "大阪", "重さ": " 2kg迄"}, ("代金引換",), "｢品代｣"),
            ({"重さ": " 2kg迄"}, ("代金引換",), "｢発送元｣｢お届先｣｢品代｣"),
        ]
        for picks, boxes, missing in cases:
            with self.subTest(picks=picks, boxes=boxes):
                self.setUp()
                for name, value in picks.items():
                    self.Pick(name, value)
                self.SetBoxes(boxes)
                self.Control("計算").click()
                self.assertEqual(self.Warning(), missing + "\nが選択されていません")
                self.assertEqual(self.Result(), ("", ""))
        # Completing the request and calculating again takes the warning away.
        self.Pick("品代", " 5万円迄")
        self.Pick("発送元", "東京")
        self.Pick("お届先", "市内")
        self.Control("計算").click()
        self.assertEqual(self.Warning(), "")
        self.assertEqual(self.Result(), ("960", ""))

    def test_boxes_follow_the_window_rules(self):
        cases = [
            (["速達", "保冷郵便"], {"速達", "保冷郵便"}),
            (["速達", "保冷郵便", "配達日指定"], {"配達日指定"}),
            (["配達日指定", "速達"], {"速達"}),
            (["配達日指定", "保冷郵便"], {"保冷郵便"}),
            (["代金引換", "着払い"], {"着払い"}),
            (["着払い", "代金引換"], {"代金引換"}),
            (["着払い", "速達", "配達日指定"], {"着払い", "配達日指定"}),
            (["配達日指定", "配達日指定"], set()),
        ]
        for clicks, checked in cases:
            with self.subTest(clicks=clicks):
                self.setUp()
                for caption in clicks:
                    self.Click(caption)
                self.assertEqual(self.Checked(), checked)
                self.assertEqual(self.Control_shown("品代"), "代金引換" in checked)

    def test_a_key_on_express_or_chilled_unchecks_the_date(self):
        cases = [
            ("速達", "a", {"速達": False}),
            ("保冷郵便", Keys.SHIFT, {"保冷郵便": False}),
            ("速達", Keys.SPACE, {"速達": True}),  # the space bar also switches the box
            ("着払い", "a", {"配達日指定": True, "着払い": False}),
            ("速達", Keys.TAB, {"配達日指定": True}),
        ]
        for caption, key, expected in cases:
            with self.subTest(box=caption, key=repr(key)):
                self.setUp()
                self.Click("配達日指定")
                self.Box(caption).send_keys(key)
                expected = {"配達日指定": False, **expected}
                self.assertEqual({c: self.Box(c).is_selected() for c in expected}, expected)

    def Control_shown(self, name):
        return DRIVER.execute_script(
            "const l = [...document.querySelectorAll('label')].find(l => l.textContent === arguments[0]);"
            "const c = l && document.getElementById(l.htmlFor);"
            "return !!c && c.getClientRects().length > 0;", name)

    def test_goods_value_shown_only_while_cash_on_delivery_and_never_kept(self):
        self.assertFalse(self.Control_shown("品代"))
        self.Click("代金引換")
        self.assertTrue(self.Control_shown("品代"))
        self.Pick("品代", "10万円迄")
        self.Click("着払い")  # takes 代金引換 away, and the goods value with it
        self.assertFalse(self.Control_shown("品代"))
        self.Click("代金引換")
        self.assertEqual(self.Picked("品代"), "")
        self.Pick("品代", "10万円迄")
        self.Click("代金引換")
        self.Click("代金引換")
        self.assertEqual(self.Picked("品代"), "")

    def test_hidden_goods_value_is_out_of_the_tab_order(self):
        self.Box("代金引換").send_keys("")  # focus
        DRIVER.switch_to.active_element.send_keys(Keys.TAB)
        self.assertEqual(DRIVER.switch_to.active_element.accessible_name, "速達")
        self.Click("代金引換")
        self.Box("代金引換").send_keys(Keys.TAB)
        self.assertEqual(DRIVER.switch_to.active_element.accessible_name, "品代")

    def test_clear_keeps_the_origin_and_clears_the_rest(self):
        self.FillRequest("東京", "大阪", " 2kg迄", ("速達", "代金引換"), " 5万円迄")
        self.Control("計算").click()
        self.assertEqual(self.Result(), ("1470", "第2地帯"))
        self.Control("クリア").click()
        self.assertEqual(self.Picked("発送元"), "東京")
        for name in ["お届先", "重さ"]:
            self.assertEqual(self.Picked(name), "")
        self.assertEqual(self.Checked(), set())
        self.assertFalse(self.Control_shown("品代"))
        self.assertEqual(self.Result(), ("", ""))
        self.assertEqual(DRIVER.switch_to.active_element.accessible_name, "お届先")
        # The warning of an earlier calculation goes as well.
        self.Control("計算").click()
        self.Control("クリア").click()
        self.assertEqual(self.Warning(), "")

    def test_keyboard_alone_reaches_an_answer(self):
        # The browser gives 発送元 the focus with the page's first layout.
        WebDriverWait(DRIVER, 5).until(
            lambda d: d.execute_script("return document.activeElement.id") == "origin")
        self.assertEqual(DRIVER.switch_to.active_element.accessible_name, "発送元")
        active = lambda: DRIVER.switch_to.active_element
        active().send_keys(*[Keys.ARROW_DOWN] * 13)  # 東京, the 13th item
        active().send_keys(Keys.TAB)
        active().send_keys(*[Keys.ARROW_DOWN] * 28)  # 大阪: 市内 first, then the prefectures
        active().send_keys(Keys.TAB)
        active().send_keys(*[Keys.ARROW_DOWN] * 4)  # 8kg迄
        active().send_keys(Keys.TAB, Keys.TAB, Keys.TAB, Keys.TAB)  # 着払い, 代金引換, 速達, 保冷郵便
        self.assertEqual(active().accessible_name, "保冷郵便")
        active().send_keys(Keys.SPACE)
        active().send_keys(Keys.ENTER)
        self.assertEqual((self.Picked("発送元"), self.Picked("お届先"), self.Picked("重さ")),
                         ("東京", "大阪", " 8kg迄"))
        price, zone = Quote("--chilled", "東京", "大阪", "8kg迄").decode().rstrip().split("\t")
        self.assertEqual(self.Result(), (price, zone))

    def test_the_total_is_broken_down_as_portena_quote_breaks_it_down(self):
        cases = [("東京", "大阪", " 2kg迄", ("速達", "代金引換"), " 5万円迄"),
                 ("北海道", "沖縄", "30kg迄", ("速達", "保冷郵便", "着払い"), ""),
                 ("福島", "市内", " 6kg迄", ("配達日指定",), ""),
                 ("京都", "京都", "10kg迄", (), "")]
        names = [("BaseCharge", "基本料金"), ("CollectCharge", "着払い"), ("CodCharge", "代金引換"),
                 ("ExpressCharge", "速達"), ("ChilledCharge", "保冷郵便"), ("DateCharge", "配達日指定")]
        for origin, destination, weight, boxes, goods in cases:
            with self.subTest(origin=origin, destination=destination, boxes=boxes):
                self.Control("クリア").click()
                self.FillRequest(origin, destination, weight, boxes, goods)
                self.Control("計算").click()
                quote = json.loads(Quote("--json", *QuoteOptions(boxes, goods), origin,
                                         destination, weight.strip()))
                expected = "内訳: " + " + ".join(
                    f"{name} {quote[key]}円" for key, name in names
                    if key == "BaseCharge" or quote[key] != 0)
                self.assertEqual(DRIVER.find_element(By.ID, "breakdown").text, expected)
        # No breakdown without a total.
        self.Control("クリア").click()
        self.Control("計算").click()
        self.assertEqual(DRIVER.find_element(By.ID, "breakdown").text, "")

    def test_a_typed_weight_or_goods_value_is_read_as_portena_quote_reads_it(self):
        self.FillRequest("東京", "大阪", "")
        weight = DRIVER.find_element(By.ID, "typed-weight")
        cases = ["1.5", "1500g", "2キロ", "２ｋｇ", "30", "25.5kg", "31", "xyz"]
        for text in cases:
            with self.subTest(weight=text):
                weight.clear()
                weight.send_keys(text, Keys.ENTER)
                done = subprocess.run([QUOTE, "東京", "大阪", text], capture_output=True)
                if done.returncode == 0:
                    self.assertEqual(self.Result(), tuple(done.stdout.decode().rstrip().split("\t")))
                else:
                    self.assertIn("読めません", DRIVER.find_element(By.ID, "typed-weight-answer").text)
        weight.clear()
        weight.send_keys("1500g", Keys.ENTER)
        goods = DRIVER.find_element(By.ID, "typed-goods")
        for text in ["35000", "35,000円", "¥35,000", "500000", "500001"]:
            with self.subTest(goods=text):
                goods.clear()
                goods.send_keys(text, Keys.ENTER)
                done = subprocess.run([QUOTE, "--cod", text, "東京", "大阪", "1500g"],
                                      capture_output=True)
                if done.returncode == 0:
                    self.assertIn("代金引換", self.Checked())
                    self.assertEqual(self.Result(), tuple(done.stdout.decode().rstrip().split("\t")))
                else:
                    self.assertIn("読めません", DRIVER.find_element(By.ID, "typed-goods-answer").text)

    # --- the rate table

    def ExpectedTable(self, origin, *args):
        """The rate table as the page shows it, from portena-quote --table --json: お届先, 地帯
        (none for 市内), then the totals."""
        table = json.loads(Quote("--table", origin, "--json", *args))
        head = ["お届先", "地帯"] + table["weights"]
        rows = [[r["destination"], "" if r["code"] is None else str(r["zone"])] +
                ["" if t is None else str(t) for t in r["totals"]] for r in table["rows"]]
        return [head] + rows

    def test_table_matches_portena_quote_table(self):
        cases = [("東京", (), ""), ("沖縄", ("速達", "着払い"), ""),
                 ("北海道", ("配達日指定", "代金引換"), "50万円迄")]
        for origin, boxes, goods in cases:
            with self.subTest(origin=origin, boxes=boxes, goods=goods):
                self.setUp()
                self.Pick("発送元", origin)
                self.SetBoxes(boxes)
                if goods:
                    self.Pick("品代", goods)
                self.assertEqual(self.TableRows(),
                                 self.ExpectedTable(origin, *QuoteOptions(boxes, goods)))

    def test_table_speaks_japanese_and_leaves_the_zone_of_local_empty(self):
        self.Pick("発送元", "東京")
        rows = self.TableRows()
        self.assertEqual(rows[0][:3], ["お届先", "地帯", "2kg迄"])
        self.assertEqual(rows[-1][:2], ["市内", ""])
        self.assertEqual(rows[1][:2], ["北海道", "4"])

    def test_cash_on_delivery_without_a_goods_value_says_what_is_missing(self):
        self.Pick("発送元", "京都")
        self.Click("代金引換")
        self.assertEqual(self.TableRows(), [])
        note = DRIVER.find_element(By.ID, "table-missing")
        self.assertTrue(note.is_displayed())
        self.assertIn("品代", note.text)
        # Neither a download nor a copy of a table without fees.
        for name in os.listdir(DOWNLOADS):
            os.remove(os.path.join(DOWNLOADS, name))
        for button in ["CSV (UTF-8)", "CSV (Shift_JIS)", "コピー"]:
            with self.subTest(button=button):
                self.Control(button).click()
                status = DRIVER.find_element(By.ID, "table-status").text
                self.assertIn("品代", status)
                self.assertNotIn("保存しました", status)
        time.sleep(0.3)
        self.assertEqual(os.listdir(DOWNLOADS), [])
        # The map shows the zones alone, not a total for 代金引換 of no value.
        self.Pick("重さ", " 2kg迄")
        shown = DRIVER.execute_script("return document.querySelector('#map svg').outerHTML")
        self.assertNotIn("代金引換()", shown)
        self.assertNotIn("data-total", shown)
        # With a value, the table comes back.
        self.Pick("品代", " 1万円迄")
        self.assertEqual(self.TableRows(), self.ExpectedTable("京都", "--cod", "1万円迄"))

    def test_table_follows_the_origin_and_the_boxes(self):
        self.assertEqual(self.TableRows(), [])
        self.Pick("発送元", "東京")
        before = self.TableRows()
        self.Click("速達")
        self.assertNotEqual(self.TableRows(), before)
        self.assertEqual(self.TableRows(), self.ExpectedTable("東京", "--express"))

    def test_table_map_and_titles_follow_a_key_rule(self):
        # 配達日指定 ticked, then Shift+Tab back over 保冷郵便 and 速達: the key going down on
        # each runs its rule, which unticks 配達日指定 without a click.
        self.FillRequest("東京", "大阪", " 2kg迄", ("配達日指定",))
        self.Box("配達日指定").send_keys(Keys.SHIFT, Keys.TAB)
        DRIVER.switch_to.active_element.send_keys(Keys.SHIFT, Keys.TAB)
        self.assertEqual(self.Checked(), set())
        self.Control("計算").click()
        self.assertEqual(self.Result(), ("710", "第2地帯"))
        self.assertEqual(self.TableRows(), self.ExpectedTable("東京"))
        shown = DRIVER.execute_script("return document.querySelector('#map svg').outerHTML")
        self.assertIn('data-prefecture="大阪" data-zone="2" data-total="710"', shown)
        self.assertNotIn("配達日指定", shown)
        self.assertNotIn("配達日指定", DRIVER.find_element(By.ID, "table-title").text)

    def test_table_and_map_follow_clear(self):
        self.FillRequest("東京", "大阪", " 2kg迄", ("速達",))
        self.Control("クリア").click()
        self.assertEqual(self.TableRows(), self.ExpectedTable("東京"))
        shown = DRIVER.execute_script("return document.querySelector('#map svg').outerHTML")
        self.assertNotIn("data-total", shown)
        self.assertNotIn("速達", DRIVER.find_element(By.ID, "table-title").text)

    def test_downloads_are_the_bytes_of_portena_quote_table(self):
        cases = [("CSV (UTF-8)", ["--bom"]), ("CSV (Shift_JIS)", ["--output-encoding", "cp932"])]
        self.Pick("発送元", "大阪")
        self.SetBoxes(("保冷郵便", "代金引換"))
        self.Pick("品代", " 5万円迄")
        for button, encoding in cases:
            with self.subTest(button=button):
                for name in os.listdir(DOWNLOADS):
                    os.remove(os.path.join(DOWNLOADS, name))
                self.Control(button).click()
                path = self.Downloaded()
                with open(path, "rb") as file:
                    got = file.read()
                self.assertEqual(got, Quote("--table", "大阪", "--chilled", "--cod", "5万円迄",
                                            *encoding))

    def test_shift_jis_is_the_bytes_of_portena_quote_for_every_origin_and_option_set(self):
        # The page writes Shift_JIS itself; every table it can write is held here.
        for i, origin in enumerate(PREFECTURES):
            for j, boxes in enumerate(ALLOWED_OPTIONS):
                goods = GOODS[(i + j) % len(GOODS)] if "代金引換" in boxes else ""
                bits = sum(BITS[b] for b in boxes)
                with self.subTest(origin=origin, boxes=boxes):
                    got = DRIVER.execute_script(
                        "return PortenaPage.TableBytesOf(...arguments)", origin, bits, goods,
                        "shift_jis")
                    self.assertEqual(bytes(got), Quote("--table", origin,
                                                       *QuoteOptions(boxes, goods),
                                                       "--output-encoding", "cp932"))

    def test_page_is_light(self):
        # The page carries no character conversion of the C library, and the postal-code table
        # lies outside its WebAssembly, in an element of its own: without it the page weighs at
        # most 130 KB, and with it at most 100,000 bytes gzipped, as a server would send it.
        with open(PAGE, "rb") as file:
            page = file.read()
        table = re.compile(rb'(<script type="application/octet-stream" id="postal-table">)(.*?)(</script>)',
                           re.S)
        found = table.findall(page)
        self.assertEqual(len(found), 1)
        self.assertGreater(len(found[0][1]), 50000)
        self.assertLessEqual(len(table.sub(rb"\1\3", page)), 130 * 1024)
        self.assertLessEqual(len(gzip.compress(page, 9)), 100000)

    def Downloaded(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            names = [n for n in os.listdir(DOWNLOADS) if not n.endswith(".crdownload")]
            if names:
                return os.path.join(DOWNLOADS, names[0])
            time.sleep(0.05)
        self.fail("nothing was downloaded")

    def test_copy_puts_the_table_on_the_clipboard(self):
        self.Pick("発送元", "青森")
        DRIVER.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.Control("コピー").click()
        WebDriverWait(DRIVER, 5).until(lambda d: "コピー" in d.find_element(
            By.ID, "table-status").text)
        pasted = DRIVER.execute_async_script(
            "const done = arguments[0]; navigator.clipboard.readText().then(done, e => done('!' + e));")
        self.assertEqual(pasted, "".join("\t".join(r) + "\n" for r in self.ExpectedTable("青森")))

    # --- the zone map

    def MapTiles(self, svg):
        return re.findall(r'<g class="tile" data-prefecture="([^"]+)" data-zone="(\d)"', svg)

    def test_map_is_the_map_of_portena_quote(self):
        cases = [("東京", "", ()), ("沖縄", "30kg迄", ("速達",)), ("宮城", " 2kg迄", ("代金引換",))]
        for origin, weight, boxes in cases:
            with self.subTest(origin=origin, weight=weight, boxes=boxes):
                self.setUp()
                self.Pick("発送元", origin)
                if weight:
                    self.Pick("重さ", weight)
                self.SetBoxes(boxes)
                goods = " 1万円迄" if "代金引換" in boxes else ""
                if goods:
                    self.Pick("品代", goods)
                args = ["--map", origin] + (["--weight", weight.strip()] if weight else []) + \
                    QuoteOptions(boxes, goods)
                expected = Quote(*args).decode()
                shown = DRIVER.execute_script("return document.querySelector('#map svg').outerHTML")
                self.assertEqual(self.MapTiles(shown), self.MapTiles(expected))
                self.assertEqual(len(self.MapTiles(shown)), 47)
                # The tiles carry the same totals.
                totals = lambda svg: re.findall(r'data-total="(\d+)"', svg)
                self.assertEqual(totals(shown), totals(expected))

    def test_map_tile_picks_the_destination(self):
        self.Pick("発送元", "東京")
        tile = DRIVER.find_element(By.CSS_SELECTOR, '#map [data-prefecture="大阪"]')
        self.assertEqual(tile.get_attribute("data-zone"), "2")
        tile.click()
        self.assertEqual(self.Picked("お届先"), "大阪")
        # By keyboard: the map is one stop of the tab order, at the origin's tile while no
        # destination is picked, and the arrow keys go to the neighbouring tiles.
        self.Control("クリア").click()
        tabbable = DRIVER.execute_script(
            "return [...document.querySelectorAll('#map .tile')].filter(t => t.tabIndex === 0)"
            ".map(t => t.dataset.prefecture)")
        self.assertEqual(tabbable, ["東京"])
        DRIVER.execute_script("document.querySelector('#map .tile[tabindex=\"0\"]').focus()")
        active = lambda: DRIVER.switch_to.active_element
        for key, reached in [(Keys.ARROW_LEFT, "神奈川"), (Keys.ARROW_UP, "山梨"),
                             (Keys.ARROW_RIGHT, "埼玉"), (Keys.ARROW_DOWN, "東京")]:
            active().send_keys(key)
            self.assertEqual(active().get_attribute("data-prefecture"), reached)
        active().send_keys(Keys.ARROW_LEFT, Keys.ENTER)
        self.assertEqual(self.Picked("お届先"), "神奈川")
        DRIVER.execute_script(
            "document.querySelector('#map [data-prefecture=\"沖縄\"]').focus()")
        active().send_keys(Keys.SPACE)
        self.assertEqual(self.Picked("お届先"), "沖縄")

    def test_tiles_carry_their_squares_and_the_keys_need_no_drawing(self):
        self.Pick("発送元", "東京")
        squares = lambda svg: re.findall(
            r'data-prefecture="([^"]+)"[^>]* data-column="(\d+)" data-row="(\d+)"', svg)
        shown = DRIVER.execute_script("return document.querySelector('#map svg').outerHTML")
        self.assertEqual(squares(shown), squares(Quote("--map", "東京").decode()))
        self.assertEqual(len(squares(shown)), 47)
        # The arrow keys go by the tiles' squares, not by where the drawing puts them.
        DRIVER.execute_script(
            "for (const t of document.querySelectorAll('#map .tile')) t.removeAttribute('transform');"
            "document.querySelector('#map .tile[tabindex=\"0\"]').focus()")
        DRIVER.switch_to.active_element.send_keys(Keys.ARROW_LEFT)
        self.assertEqual(DRIVER.switch_to.active_element.get_attribute("data-prefecture"), "神奈川")

    def test_a_pick_on_the_map_prices_at_once_and_is_marked(self):
        self.FillRequest("東京", "", " 2kg迄")
        DRIVER.find_element(By.CSS_SELECTOR, '#map [data-prefecture="大阪"]').click()
        self.assertEqual(self.Result(), ("710", "第2地帯"))
        chosen = DRIVER.execute_script(
            "return [...document.querySelectorAll('#map .tile.chosen')].map(t => t.dataset.prefecture)")
        self.assertEqual(chosen, ["大阪"])
        tile = DRIVER.find_element(By.CSS_SELECTOR, '#map [data-prefecture="大阪"]')
        self.assertIn("お届先", tile.accessible_name)
        self.assertNotIn("選ぶ", tile.accessible_name)
        # By keyboard, the focus stays on the picked tile though the map is drawn again.
        tile = DRIVER.find_element(By.CSS_SELECTOR, '#map [data-prefecture="大阪"]')
        DRIVER.execute_script("arguments[0].focus()", tile)
        DRIVER.switch_to.active_element.send_keys(Keys.ARROW_RIGHT, Keys.ENTER)
        self.assertEqual(self.Picked("お届先"), "奈良")
        self.assertEqual(DRIVER.switch_to.active_element.get_attribute("data-prefecture"), "奈良")
        price, zone = Quote("東京", "奈良", "2kg迄").decode().rstrip().split("\t")
        self.assertEqual(self.Result(), (price, zone))
        # A list's own pick waits for 計算, as in the window.
        self.Pick("お届先", "北海道")
        self.assertEqual(self.Result(), (price, zone))

    def test_a_pick_in_the_search_box_prices_at_once_and_keeps_the_focus(self):
        self.FillRequest("北海道", "", "30kg迄")
        search = DRIVER.find_element(By.CSS_SELECTOR, "input[type=search]")
        search.send_keys("okinawa")
        DRIVER.find_element(By.CSS_SELECTOR, "#search-answer button").click()
        self.assertEqual(self.Result(), ("2300", "第4地帯"))
        self.assertEqual(DRIVER.switch_to.active_element.get_attribute("type"), "search")
        chosen = DRIVER.execute_script(
            "return [...document.querySelectorAll('#map .tile.chosen')].map(t => t.dataset.prefecture)")
        self.assertEqual(chosen, ["沖縄"])

    def test_a_long_paste_leaves_the_engine_working(self):
        search = DRIVER.find_element(By.CSS_SELECTOR, "input[type=search]")
        for length in [1310720, 4 * 1310720]:
            with self.subTest(length=length):
                DRIVER.execute_script(
                    "const s = document.querySelector('input[type=search]');"
                    "s.value = 'あ'.repeat(arguments[0]);"
                    "s.dispatchEvent(new Event('input', {bubbles: true}))", length)
                self.assertNotEqual(DRIVER.find_element(By.ID, "search-answer").text, "")
        search.clear()
        self.FillRequest("北海道", "沖縄", "30kg迄")
        self.Control("計算").click()
        self.assertEqual(self.Result(), ("2300", "第4地帯"))
        self.assertEqual(len(self.TableRows()), 49)
        # Every text reaches the engine whole, not only the short ones.
        search.send_keys("沖縄")
        self.assertEqual([b.text for b in DRIVER.find_elements(By.CSS_SELECTOR, "#search-answer button")],
                         ["沖縄"])

    def test_a_failing_engine_shows_a_message_and_no_old_answer(self):
        self.FillRequest("東京", "大阪", " 2kg迄")
        self.Control("計算").click()
        self.assertEqual(self.Result(), ("710", "第2地帯"))
        DRIVER.execute_script(
            "for (const name of Object.keys(Module).filter(n => n.startsWith('_Portena')))"
            "  Module[name] = () => { throw new Error('the engine is gone'); };")
        self.Pick("お届先", "沖縄")
        self.Control("計算").click()
        self.assertEqual(self.Result(), ("", ""))
        self.assertIn("計算できませんでした", self.Warning())
        self.Click("速達")
        self.assertEqual(self.TableRows(), [])

    # --- the search box

    def test_search_picks_what_portena_quote_takes_and_suggests_what_it_suggests(self):
        # The texts portena-quote takes, with the item each names; then texts it refuses,
        # whose suggestion, if any, is read from its message.
        taken = {"大阪": "大阪", "大阪府": "大阪", "osaka": "大阪", "Ōsaka-fu": "大阪", "27": "大阪",
                 "２７": "大阪", "tokyo": "東京", "東京都": "東京", "hokkaido": "北海道",
                 "04": "宮城", "市内": "市内", "shinai": "市内", "廣島": "広島", "とうきょう": "東京",
                 "おおさか": "大阪", "kyouto": "京都"}
        refused = ["大坂", "tokio", "xyzzy", "東京県", "とうきよ"]
        cases = list(taken) + refused
        search = DRIVER.find_element(By.CSS_SELECTOR, "input[type=search]")
        for text in cases:
            with self.subTest(text=text):
                self.Control("クリア").click()
                search.clear()
                search.send_keys(text)
                answer = DRIVER.find_element(By.ID, "search-answer")
                offered = [b.text for b in answer.find_elements(By.TAG_NAME, "button")]
                self.assertEqual(self.Picked("お届先"), "")  # nothing before Enter
                done = subprocess.run([QUOTE, "東京", text, "2kg迄"], capture_output=True)
                meant = re.search(r"did you mean ([^ ?]+)", done.stderr.decode())
                search.send_keys(Keys.ENTER)
                picked = self.Picked("お届先")
                if done.returncode == 0:
                    self.assertEqual((offered, picked), ([taken[text]], taken[text]))
                elif meant:
                    self.assertEqual((offered, picked), ([meant.group(1)], meant.group(1)))
                else:
                    self.assertEqual((offered, picked), ([], ""))

    def test_a_postal_code_or_an_address_prices_and_only_a_code_reads_the_postal_table(self):
        # The engine reads the postal-code table from the page (document.getElementById
        # ("postal-table")) on its first lookup of a code, and not before: a page that only
        # prices, or that is given an address, never reads it.
        script = DRIVER.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.postalTableReads = 0;
            const byId = Document.prototype.getElementById;
            Document.prototype.getElementById = function (id) {
                if (id === "postal-table") {
                    ++window.postalTableReads;
                }
                return byId.call(this, id);
            };"""})
        try:
            self.Open()
            reads = lambda: DRIVER.execute_script("return window.postalTableReads")
            search = DRIVER.find_element(By.CSS_SELECTOR, "input[type=search]")
            self.FillRequest("東京", "沖縄", " 2kg迄")
            self.Control("計算").click()
            self.assertEqual(reads(), 0)
            cases = [("大阪府大阪市北区梅田1-1", "大阪", 0), ("〒105-0011", "東京", 1),
                     ("１０５－００１１ 東京都港区芝公園4-2-8", "東京", 1), ("530-0001", "大阪", 1)]
            for text, destination, read in cases:
                with self.subTest(text=text):
                    search.clear()
                    search.send_keys(text)
                    offered = [b.text for b in DRIVER.find_elements(By.CSS_SELECTOR, "#search-answer button")]
                    self.assertEqual(offered, [destination])
                    self.assertEqual(reads(), read)
                    search.send_keys(Keys.ENTER)
                    price, zone = Quote("東京", text, "2kg迄").decode().rstrip("\n").split("\t")
                    self.assertEqual(self.Result(), (price, zone))
                    self.assertEqual(self.Picked("お届先"), destination)
        finally:
            DRIVER.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                   {"identifier": script["identifier"]})

    # --- the page as a whole

    def SeriousViolations(self):
        """axe-core's serious and critical findings on the page as it stands, its experimental
        rules included (label-content-name-mismatch, which holds the map's buttons, is one)."""
        if not DRIVER.execute_script("return typeof axe !== 'undefined'"):
            DRIVER.execute_script(AXE)
        found = DRIVER.execute_async_script(
            "const done = arguments[0];"
            "axe.run(document, {resultTypes: ['violations'], runOnly: {type: 'tag', values:"
            "  ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice', 'experimental']}}).then("
            "  r => done(r.violations.filter(v => v.impact === 'serious' || v.impact === 'critical')"
            "    .map(v => v.id + ': ' + v.nodes.slice(0, 3).map(n => n.target.join(' ')).join(', '))),"
            "  e => done(['axe failed: ' + e]))")
        return found

    def test_no_serious_accessibility_violation_at_desktop_and_phone_widths(self):
        for width, height in [(1200, 1000), (360, 800)]:
            with self.subTest(width=width):
                self.setUp()
                DRIVER.set_window_size(width, height)
                self.assertEqual(self.SeriousViolations(), [])
                self.FillRequest("東京", "大阪", " 2kg迄", ("代金引換",), " 5万円迄")
                self.Control("計算").click()
                self.assertEqual(self.SeriousViolations(), [])

    def test_prints_the_table_on_a4_portrait_with_its_heading(self):
        self.Pick("発送元", "北海道")
        self.SetBoxes(("速達", "着払い"))
        # A4 portrait less 12 mm margins is 186 mm wide: 703 CSS pixels.
        DRIVER.set_window_size(703 + 16, 1000)
        DRIVER.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            width = DRIVER.execute_script("return document.documentElement.clientWidth")
            right = DRIVER.execute_script(
                "return document.getElementById('rate-table').getBoundingClientRect().right")
            self.assertLessEqual(right, width)
            last = DRIVER.execute_script(
                "const c = document.querySelector('#rate-table thead th:last-child');"
                "return [c.textContent, c.getBoundingClientRect().right]")
            self.assertEqual(last[0], "30kg迄")
            self.assertLessEqual(last[1], width)
            heading = DRIVER.find_element(By.ID, "table-title")
            self.assertTrue(heading.is_displayed())
            for word in ["北海道", "速達", "着払い", "2003年10月"]:
                self.assertIn(word, heading.text)
            # Zones are marked by a black number, whether or not backgrounds print.
            colours = DRIVER.execute_script(
                "return [...document.querySelectorAll('td.zone')].filter(c => c.textContent)"
                ".map(c => getComputedStyle(c).color)")
            self.assertEqual(set(colours), {"rgb(0, 0, 0)"})
            self.assertFalse(self.Control("計算").is_displayed())
        finally:
            DRIVER.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})

    def test_on_a_phone_the_name_column_stays_and_the_map_opens_on_the_origin(self):
        DRIVER.set_window_size(360, 800)
        for origin in ["北海道", "沖縄", "東京"]:
            with self.subTest(origin=origin):
                self.Pick("発送元", origin)
                inside = DRIVER.execute_script(
                    "const map = document.getElementById('map').getBoundingClientRect();"
                    "const tile = document.querySelector('#map .tile[data-prefecture=\"' + arguments[0] + '\"]')"
                    "  .getBoundingClientRect();"
                    "return tile.left >= map.left && tile.right <= map.right", origin)
                self.assertTrue(inside)
        moved = DRIVER.execute_script(
            "const box = document.querySelector('.table-scroll'); box.scrollLeft = box.scrollWidth;"
            "const name = document.querySelector('#rate-table tbody th').getBoundingClientRect();"
            "return [name.left - box.getBoundingClientRect().left, box.scrollLeft]")
        self.assertGreater(moved[1], 0)
        self.assertLess(abs(moved[0]), 2)

    RING_OVERLAPS = """
        const control = document.activeElement;
        const found = [];
        const style = getComputedStyle(control);
        const width = parseFloat(style.outlineWidth) || 0;
        if (style.outlineStyle === 'none' || width === 0) {
            return [control.id + ': no ring'];
        }
        const grow = width + (parseFloat(style.outlineOffset) || 0);
        const r = control.getBoundingClientRect();
        for (const caption of document.querySelectorAll('#calculator label, #calculator legend')) {
            for (const node of caption.childNodes) {
                if (node.nodeType !== Node.TEXT_NODE || node.textContent.trim() === '') {
                    continue;
                }
                const range = document.createRange();
                range.selectNodeContents(node);
                const t = range.getBoundingClientRect();
                if (r.left - grow < t.right && t.left < r.right + grow &&
                    r.top - grow < t.bottom && t.top < r.bottom + grow) {
                    found.push(control.id + ' covers ' + caption.textContent.trim());
                }
            }
        }
        return found;"""

    def test_focus_rings_show_without_covering_a_caption(self):
        # As the page opens, then on every control that Tab reaches, 品代 included.
        WebDriverWait(DRIVER, 5).until(
            lambda d: d.execute_script("return document.activeElement.id") == "origin")
        found = DRIVER.execute_script(self.RING_OVERLAPS)
        for _ in range(10):
            active = DRIVER.switch_to.active_element
            if active.get_attribute("id") == "cod":
                active.send_keys(Keys.SPACE)
            active.send_keys(Keys.TAB)
            found += DRIVER.execute_script(self.RING_OVERLAPS)
        self.assertEqual(DRIVER.switch_to.active_element.get_attribute("id"), "clear")
        self.assertEqual(found, [])

    def test_the_url_holds_the_quote_and_brings_it_back(self):
        self.FillRequest("東京", "大阪", " 2kg迄", ("速達", "代金引換"), " 5万円迄")
        self.Control("計算").click()
        fragment = WebDriverWait(DRIVER, 5).until(lambda d: d.execute_script("return location.hash"))
        self.assertEqual(urllib.parse.parse_qs(fragment[1:]), {
            "from": ["東京"], "to": ["大阪"], "weight": ["2kg迄"], "services": ["速達,代金引換"],
            "value": ["5万円迄"]})
        DRIVER.execute_script("try { localStorage.clear() } catch (e) {}")
        self.Open(fragment)
        self.assertEqual((self.Picked("発送元"), self.Picked("お届先"), self.Picked("重さ"),
                          self.Picked("品代")), ("東京", "大阪", " 2kg迄", " 5万円迄"))
        self.assertEqual(self.Checked(), {"速達", "代金引換"})
        self.assertEqual(self.Result(), ("1470", "第2地帯"))
        self.assertEqual(self.TableRows(),
                         self.ExpectedTable("東京", "--express", "--cod", "5万円迄"))
        # A link written by hand keeps to the boxes' rules and prices what it names.
        self.Open("#" + urllib.parse.urlencode(
            {"from": "北海道", "to": "沖縄", "weight": "30kg迄", "services": "配達日指定,速達"}))
        self.assertEqual(self.Checked(), {"速達"})
        price, zone = Quote("--express", "北海道", "沖縄", "30kg迄").decode().rstrip().split("\t")
        self.assertEqual(self.Result(), (price, zone))
        # クリア leaves the origin alone in the URL.
        self.Control("クリア").click()
        WebDriverWait(DRIVER, 5).until(lambda d: d.execute_script("return location.hash") ==
                                       "#" + urllib.parse.urlencode({"from": "北海道"}))

    def test_remembers_the_last_origin(self):
        self.Pick("発送元", "沖縄")
        self.Open()
        WebDriverWait(DRIVER, 5).until(lambda d: self.Picked("発送元") == "沖縄")
        self.assertEqual(len(self.TableRows()), 49)
        self.assertEqual(self.Picked("お届先"), "")

    def test_a_dark_scheme_under_prefers_color_scheme_dark(self):
        self.Pick("発送元", "東京")
        colours = lambda: DRIVER.execute_script(
            "const s = getComputedStyle(document.body); return [s.backgroundColor, s.color]")
        light = colours()
        DRIVER.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        try:
            dark = colours()
            self.assertNotEqual(dark, light)
            luminance = lambda rgb: sum(int(v) for v in re.findall(r"\d+", rgb)[:3])
            self.assertLess(luminance(dark[0]), 150)
            self.assertGreater(luminance(dark[1]), 600)
            # Readable there too: no serious finding, contrast included.
            self.assertEqual(self.SeriousViolations(), [])
        finally:
            DRIVER.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def test_carries_its_icon_and_names_its_manifest(self):
        icon = DRIVER.find_element(By.CSS_SELECTOR, "link[rel=icon]").get_attribute("href")
        self.assertTrue(icon.startswith("data:image/png;base64,"))
        with open(os.path.join(SOURCE, "data/icons/hicolor/32x32/apps/portena.png"), "rb") as file:
            self.assertEqual(base64.b64decode(icon.split(",", 1)[1]), file.read())
        # From file:// the single file asks for nothing beside it.
        self.assertEqual(DRIVER.find_elements(By.CSS_SELECTOR, "link[rel=manifest]"), [])

    def test_served_over_http_it_installs_and_answers_offline(self):
        served = tempfile.mkdtemp(prefix="portena-web-served-")
        for name in ["portena.html", "portena.webmanifest", "portena-sw.js", "icons"]:
            source = os.path.join(PAGE_DIR, name)
            (shutil.copytree if os.path.isdir(source) else shutil.copyfile)(
                source, os.path.join(served, name))
        server = subprocess.Popen([sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1",
                                   "--directory", served, "0"], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True)
        try:
            port = re.search(r"port (\d+)", server.stdout.readline()).group(1)
            url = f"http://127.0.0.1:{port}/portena.html"
            DRIVER.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            DRIVER.get(url)
            WebDriverWait(DRIVER, 10).until(
                lambda d: d.execute_script("return document.documentElement.dataset.ready"))
            manifest = WebDriverWait(DRIVER, 10).until(
                lambda d: (lambda m: m if m.get("data") else None)(
                    d.execute_cdp_cmd("Page.getAppManifest", {})))
            self.assertEqual(manifest.get("errors"), [])
            self.assertIn('"short_name": "ポルテナ"', manifest["data"])
            for icon in json.loads(manifest["data"])["icons"]:
                with urllib.request.urlopen(urllib.parse.urljoin(url, icon["src"])) as answer:
                    self.assertEqual(answer.status, 200)
            # Nothing the browser asks for goes unanswered: no /favicon.ico.
            DRIVER.execute_async_script(
                "navigator.serviceWorker.ready.then(() => arguments[0]())")
            self.assertNotIn('"GET /favicon.ico', "".join(self.ServerLog(server)))
            # Offline, the kept page opens and answers.
            DRIVER.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0})
            server.terminate()
            server.wait()
            DRIVER.get("about:blank")
            DRIVER.get(url + "#from=東京&to=大阪&weight=2kg迄")
            self.controls = {}
            WebDriverWait(DRIVER, 10).until(
                lambda d: d.execute_script("return document.documentElement.dataset.ready"))
            self.assertEqual(self.Result(), ("710", "第2地帯"))
        finally:
            DRIVER.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0})
            if server.poll() is None:
                server.terminate()
                server.wait()
            shutil.rmtree(served, ignore_errors=True)

    def ServerLog(self, server):
        os.set_blocking(server.stdout.fileno(), False)
        lines = []
        while True:
            line = server.stdout.readline()
            if not line:
                return lines
            lines.append(line)

    def test_runs_under_a_strict_policy_and_trusted_types(self):
        policy = DRIVER.find_element(
            By.CSS_SELECTOR, "meta[http-equiv=Content-Security-Policy]").get_attribute("content")
        self.assertNotIn("unsafe-inline", policy)
        self.assertNotIn("unsafe-eval'", policy.replace("wasm-unsafe-eval'", ""))
        self.assertIn("require-trusted-types-for 'script'", policy)
        # Every part of the page works without one breach of it: the map, the table, a pick,
        # a search, a download.
        script = DRIVER.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source":
            "window.breaches = []; document.addEventListener('securitypolicyviolation',"
            " e => window.breaches.push(e.violatedDirective + ' ' + e.blockedURI));"})
        try:
            self.Open()
            self.FillRequest("東京", "", " 2kg迄", ("速達",))
            DRIVER.find_element(By.CSS_SELECTOR, '#map [data-prefecture="大阪"]').click()
            self.assertEqual(self.Result(), ("1020", "第2地帯"))
            DRIVER.find_element(By.CSS_SELECTOR, "input[type=search]").send_keys("okinawa", Keys.ENTER)
            self.Control("CSV (Shift_JIS)").click()
            self.assertEqual(len(self.TableRows()), 49)
            self.assertEqual(DRIVER.execute_script("return window.breaches"), [])
        finally:
            DRIVER.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                   {"identifier": script["identifier"]})

    def test_starts_in_a_browser_without_a_base64_decoder_of_its_own(self):
        # Older browsers have no Uint8Array.fromBase64: the page decodes its WebAssembly itself.
        script = DRIVER.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "delete Uint8Array.fromBase64;"})
        try:
            self.Open("#from=東京&to=大阪&weight=2kg迄")
            self.assertFalse(DRIVER.execute_script("return 'fromBase64' in Uint8Array"))
            self.assertEqual(self.Result(), ("710", "第2地帯"))
        finally:
            DRIVER.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                   {"identifier": script["identifier"]})

    def test_says_what_it_is(self):
        self.assertIn("ポルテナ", DRIVER.title)
        self.assertIn("郵便料金", DRIVER.title)
        self.assertIn("2003年10月", DRIVER.title)
        heading = DRIVER.find_element(By.TAG_NAME, "h1").text
        self.assertIn("ポルテナ", heading)
        self.assertIn("郵便料金", heading)
        about = DRIVER.find_element(By.CSS_SELECTOR, "header p").text
        self.assertIn("2003年（平成15年）10月", about)
        self.assertIn("料金表", about)

    def Hint(self):
        shown = [h.text for h in DRIVER.find_elements(By.CSS_SELECTOR, "#hints .hint")
                 if h.is_displayed()]
        self.assertLessEqual(len(shown), 1)
        return shown[0] if shown else ""

    def test_hints_show_on_focus_and_touch(self):
        # No hint hides in a hover-only title.
        self.assertEqual(DRIVER.find_elements(By.CSS_SELECTOR, "main [title]"), [])
        WebDriverWait(DRIVER, 5).until(lambda d: "差出す郵便局" in self.Hint())
        cases = [("速達", "2kg迄=310円"), ("お届先", "「市内」とは同一市町村内"),
                 ("配達日指定", "12月26日から翌年1月5日迄"), ("クリア", "｢発送元｣を除く")]
        for name, hint in cases:
            with self.subTest(focus=name):
                DRIVER.execute_script("arguments[0].focus()", self.Control(name))
                self.assertIn(hint, self.Hint())
                # A screen reader hears the same hint as the control's description.
                described = self.Control(name).get_attribute("aria-describedby")
                self.assertIn(hint, DRIVER.find_element(By.ID, described).get_attribute("textContent"))
        # A touch on a caption or on the result shows its hint as well.
        for target, hint in [("label.at-collect", "手数料は２０円です"), (".price-caption", "送料に手数料等")]:
            with self.subTest(touch=target):
                element = DRIVER.find_element(By.CSS_SELECTOR, target)
                DRIVER.execute_script(
                    "arguments[0].dispatchEvent(new PointerEvent('pointerdown', "
                    "{bubbles: true, pointerType: 'touch'}))", element)
                self.assertIn(hint, self.Hint())
        self.Click("代金引換")
        DRIVER.execute_script("arguments[0].focus()", self.Control("品代"))
        self.assertIn("50万円迄", self.Hint())

    def test_file_names_carry_the_origin_and_the_services(self):
        cases = [((), "", ["料金表_大阪.csv", "料金表_大阪_sjis.csv"]),
                 (("保冷郵便", "代金引換"), " 5万円迄",
                  ["料金表_大阪_保冷郵便_代金引換5万円迄.csv", "料金表_大阪_保冷郵便_代金引換5万円迄_sjis.csv"]),
                 (("速達", "着払い"), "", ["料金表_大阪_速達_着払い.csv", "料金表_大阪_速達_着払い_sjis.csv"])]
        for boxes, goods, names in cases:
            with self.subTest(boxes=boxes):
                self.setUp()
                self.Pick("発送元", "大阪")
                self.SetBoxes(boxes)
                if goods:
                    self.Pick("品代", goods)
                for button, name in zip(["CSV (UTF-8)", "CSV (Shift_JIS)"], names):
                    for old in os.listdir(DOWNLOADS):
                        os.remove(os.path.join(DOWNLOADS, old))
                    self.Control(button).click()
                    self.assertEqual(os.path.basename(self.Downloaded()), name)

    def test_nothing_is_loaded_from_outside_the_file(self):
        self.Pick("発送元", "東京")
        urls = DRIVER.execute_script(
            "return performance.getEntriesByType('resource').map(e => e.name)")
        self.assertEqual([u for u in urls if not u.startswith(("data:", "blob:"))], [])

    def test_fits_a_phone_screen(self):
        DRIVER.set_window_size(360, 800)
        self.Pick("発送元", "東京")
        widths = DRIVER.execute_script(
            "return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")
        self.assertLessEqual(widths[0], widths[1])
        calculate = self.Control("計算").rect
        self.assertLessEqual(calculate["x"] + calculate["width"], widths[1])

    def test_named_for_screen_readers(self):
        for name in ["発送元", "お届先", "重さ", "着払い", "代金引換", "速達", "保冷郵便",
                     "配達日指定", "計算", "クリア", "料金", "地帯"]:
            with self.subTest(name=name):
                self.Control(name)
        table = DRIVER.find_element(By.TAG_NAME, "table")
        self.assertEqual(table.accessible_name, "料金表")
        # The map's tiles are buttons in the accessibility tree, named by prefecture and zone.
        self.Pick("発送元", "東京")
        tree = DRIVER.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        buttons = [n.get("name", {}).get("value", "") for n in tree
                   if not n.get("ignored") and n.get("role", {}).get("value") == "button"]
        tiles = [name for name in buttons if "地帯" in name]
        self.assertEqual(len(tiles), 47)
        self.assertTrue(any(name.startswith("大阪") and "第2地帯" in name for name in tiles))


def main():
    global PAGE, PAGE_DIR, QUOTE, DRIVER, DOWNLOADS, CHROMIUM, CHROMEDRIVER, AXE
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--quote", required=True)
    parser.add_argument("--chromium", default=CHROMIUM)
    parser.add_argument("--chromedriver", default=CHROMEDRIVER)
    parser.add_argument("--axe", required=True, help="axe.min.js of axe-core")
    args, rest = parser.parse_known_args()
    # The page alone in a folder of its own, as it travels by mail or on a stick: nothing that
    # the build left beside it can be what makes it work.
    alone = tempfile.mkdtemp(prefix="portena-web-page-")
    PAGE = os.path.join(alone, "portena.html")
    PAGE_DIR = os.path.dirname(os.path.abspath(args.page))
    shutil.copyfile(args.page, PAGE)
    QUOTE = os.path.abspath(args.quote)
    CHROMIUM, CHROMEDRIVER = args.chromium, args.chromedriver
    with open(args.axe, encoding="utf-8") as file:
        AXE = file.read()
    DOWNLOADS = tempfile.mkdtemp(prefix="portena-web-downloads-")
    DRIVER, profile = StartBrowser()
    try:
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    finally:
        DRIVER.quit()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(DOWNLOADS, ignore_errors=True)
        shutil.rmtree(alone, ignore_errors=True)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
