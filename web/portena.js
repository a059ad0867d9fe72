// The page around the engine. Every item, price, zone, warning, rule between the options, table,
// map and name comes from the C++ engine (web/Page.cpp); this file only moves them between the
// controls and the engine, as the window's handlers do, and writes the downloads' bytes.
"use strict";

var Module = {
    // The WebAssembly that portena-engine.js compiles as the page loads.
    instantiateWasm: function (imports, receive) {
        PortenaEngine.then((module) => receive(new WebAssembly.Instance(module, imports), module));
        return {};
    },
    onRuntimeInitialized: function () {
        PortenaPage.Start();
    },
};

var PortenaPage = (function () {
    const FieldSeparator = "\x1f";
    const Lists = { origin: 0, destination: 1, weight: 2, goods: 3 };
    // The window's order of the five boxes (速達, 保冷郵便, 配達日指定, 着払い, 代金引換), which
    // is also the order in which クリア unchecks them.
    const BoxIds = ["express", "chilled", "date", "collect", "cod"];
    // A name, a reading, a code, a postal code or an address is far shorter than this; a longer
    // text (a paste gone wrong) is answered by the page without troubling the engine.
    const LongestSearch = 200;

    let engine = null;
    const $ = (id) => document.getElementById(id);

    // A call of the engine with its texts copied into the engine's heap for the call's length,
    // not onto its small stack. A call that fails throws, and the caller shows that it failed.
    function Call(name, args) {
        const held = [];
        try {
            const values = args.map((value) => {
                if (typeof value !== "string") {
                    return value;
                }
                const size = Module.lengthBytesUTF8(value) + 1;
                const at = Module._malloc(size);
                if (!at) {
                    throw new Error("no room for a text of " + size + " bytes");
                }
                held.push(at);
                Module.stringToUTF8(value, at, size);
                return at;
            });
            return Module["_" + name](...values);
        } finally {
            held.forEach((at) => Module._free(at));
        }
    }

    function Bind() {
        const text = (name) => (...args) => Module.UTF8ToString(Call(name, args));
        const number = (name) => (...args) => Call(name, args);
        return {
            items: text("PortenaItems"),
            quote: text("PortenaQuote"),
            optionsAfterClick: number("PortenaOptionsAfterClick"),
            tableJson: text("PortenaTableJson"),
            tableCsv: text("PortenaTableCsv"),
            map: text("PortenaMap"),
            zoneColours: text("PortenaZoneColours"),
            findDestination: text("PortenaFindDestination"),
            weightItem: text("PortenaWeightItem"),
            goodsValueItem: text("PortenaGoodsValueItem"),
        };
    }

    // What the user sees when the engine fails: a message where the answer would be, and no
    // answer, table or map left from before.
    function ShowFailure(error) {
        $("price").textContent = "";
        $("breakdown").textContent = "";
        ShowZone("", "");
        $("warning").textContent = "計算できませんでした。ページを開き直してください。";
        $("rate-table").replaceChildren();
        $("map").replaceChildren();
        console.error(error);
    }

    // Runs a handler; when the engine fails inside it, says so instead of leaving old answers.
    function Guarded(handler) {
        return (...args) => {
            try {
                return handler(...args);
            } catch (error) {
                ShowFailure(error);
                return undefined;
            }
        };
    }

    function FillList(select, list) {
        // The empty first item is the one shown: nothing is picked yet.
        const items = engine.items(list).split("\n");
        select.append(new Option("", ""), ...items.map((item) => new Option(item, item)));
    }

    function Boxes() {
        return BoxIds.map((id) => $(id));
    }

    function OptionBits() {
        let bits = 0;
        for (const box of Boxes()) {
            if (box.checked) {
                bits |= Number(box.dataset.bit);
            }
        }
        return bits;
    }

    // The boxes as the rules left them; the goods-value list is shown exactly while 代金引換 is
    // checked and loses its pick whenever it is hidden. The table and the map follow at once,
    // whatever changed the boxes.
    function ShowOptions(bits) {
        for (const box of Boxes()) {
            box.checked = (bits & Number(box.dataset.bit)) !== 0;
        }
        const cod = $("cod").checked;
        $("goods-pick").hidden = !cod;
        if (!cod) {
            $("goods").value = "";
        }
        ShowReferences();
    }

    function BoxClicked(box) {
        ShowOptions(engine.optionsAfterClick(OptionBits(), Number(box.dataset.bit)));
    }

    // As in the window, a key going down on a box runs the box's rule for the state it has,
    // before the key does anything: on 速達 or 保冷郵便 any key (Shift alone too) unchecks
    // 配達日指定. The keys that move the focus or press a button are not the box's.
    const KeysOfTheForm = new Set(["Tab", "Enter", "Escape", "ArrowUp", "ArrowDown", "ArrowLeft",
                                   "ArrowRight"]);

    function BoxKeyDown(box, event) {
        if (!KeysOfTheForm.has(event.key)) {
            ShowOptions(engine.optionsAfterClick(OptionBits(), Number(box.dataset.bit)));
        }
    }

    function Calculate() {
        // Nothing of an earlier answer stays while this one is made.
        $("price").textContent = "";
        ShowZone("", "");
        $("warning").textContent = "";
        $("breakdown").textContent = "";
        const [price, zoneText, zone, warning, ...charges] = engine
            .quote($("origin").value, $("destination").value, $("weight").value, $("goods").value,
                   OptionBits())
            .split(FieldSeparator);
        $("price").textContent = price;
        ShowZone(warning === "" ? zoneText : "", zone);
        $("warning").textContent = warning;
        if (price !== "") {
            ShowBreakdown(charges.map(Number));
        }
        KeepInUrlSoon();
    }

    // --- the quote in the URL, and the last origin in the browser's storage

    // "#from=東京&to=大阪&weight=2kg迄&services=速達,代金引換&value=5万円迄": the quote shown,
    // so that a link or a bookmark brings it back. The items are written without the padding
    // of the lists.
    function KeepInUrl() {
        const values = new URLSearchParams();
        const add = (key, value) => {
            if (value.trim() !== "") {
                values.set(key, value.trim());
            }
        };
        add("from", $("origin").value);
        add("to", $("destination").value);
        add("weight", $("weight").value);
        add("services", Boxes().filter((box) => box.checked).map(CaptionOf).join(","));
        add("value", $("goods").value);
        const hash = values.toString() === "" ? "" : "#" + values.toString();
        if (hash !== location.hash) {
            history.replaceState(null, "", location.pathname + location.search + hash);
        }
    }

    // The browser takes a few milliseconds to note a new URL: that is done once the answer is
    // shown, not before.
    let urlPending = false;

    function KeepInUrlSoon() {
        if (!urlPending) {
            urlPending = true;
            setTimeout(() => {
                urlPending = false;
                KeepInUrl();
            }, 0);
        }
    }

    function CaptionOf(box) {
        return box.parentElement.textContent.trim();
    }

    // The list's item whose text, without its padding, is `value`; "" for none.
    function ItemNamed(select, value) {
        const option = [...select.options].find((o) => o.value !== "" && o.value.trim() === value);
        return option ? option.value : "";
    }

    // The quote of the URL, its boxes ticked in the URL's order through the rules as clicks
    // would tick them, and priced when it names a route or a weight. True when the URL held a quote.
    function RestoreFromUrl() {
        const values = new URLSearchParams(location.hash.slice(1));
        if (![...values.keys()].some((key) => ["from", "to", "weight", "services", "value"].includes(key))) {
            return false;
        }
        $("origin").value = ItemNamed($("origin"), values.get("from") || "");
        $("destination").value = ItemNamed($("destination"), values.get("to") || "");
        $("weight").value = ItemNamed($("weight"), values.get("weight") || "");
        // In the URL's order, as a user would have clicked them.
        for (const caption of (values.get("services") || "").split(",")) {
            const box = Boxes().find((b) => CaptionOf(b) === caption);
            if (box && !box.checked) {
                box.checked = true;
                ShowOptions(engine.optionsAfterClick(OptionBits(), Number(box.dataset.bit)));
            }
        }
        if ($("cod").checked) {
            $("goods").value = ItemNamed($("goods"), values.get("value") || "");
        }
        ShowReferences();
        if ($("destination").value !== "" || $("weight").value !== "") {
            Calculate();
        }
        return true;
    }

    const OriginKey = "portena.origin";

    function RememberOrigin() {
        try {
            localStorage.setItem(OriginKey, $("origin").value);
        } catch (error) {
            // A browser that keeps no storage for this page (some do for file://): nothing is
            // remembered, and nothing else changes.
        }
    }

    function RememberedOrigin() {
        try {
            return localStorage.getItem(OriginKey) || "";
        } catch (error) {
            return "";
        }
    }

    // "内訳: 基本料金 710円 + 速達 310円": the charges the total adds up, as the engine gives
    // them (the base charge, 着払い, 代金引換, 速達, 保冷郵便, 配達日指定), the services by their
    // boxes' captions.
    function ShowBreakdown(charges) {
        const names = ["基本料金", ...["collect", "cod", "express", "chilled", "date"].map((id) => CaptionOf($(id)))];
        const parts = charges.map((yen, i) => (i === 0 || yen !== 0 ? names[i] + " " + yen + "円" : ""))
            .filter((part) => part !== "");
        $("breakdown").textContent = "内訳: " + parts.join(" + ");
    }

    function ShowZone(text, zone) {
        const label = $("zone");
        label.textContent = text;
        if (text === "") {
            delete label.dataset.zone;
            label.style.removeProperty("--zone-fill");
        } else {
            label.dataset.zone = zone;
            label.style.setProperty("--zone-fill", "var(--zone" + zone + ")");
        }
    }

    // As the window's クリア: the boxes through their rules, then the destination (which takes
    // the focus), the weight, the goods value and the result; the origin stays.
    function Clear() {
        for (const box of Boxes()) {
            if (box.checked) {
                box.checked = false;
                ShowOptions(engine.optionsAfterClick(OptionBits(), Number(box.dataset.bit)));
            }
        }
        $("destination").value = "";
        $("destination").focus();
        $("weight").value = "";
        $("goods").value = "";
        $("price").textContent = "";
        ShowZone("", "");
        $("warning").textContent = "";
        $("breakdown").textContent = "";
        $("search").value = "";
        $("search-answer").textContent = "";
        ShowReferences();
        KeepInUrlSoon();
    }

    // A destination picked on the map or in the search box is priced at once; the lists' own
    // picks wait for 計算, as in the window.
    function PickDestination(item) {
        $("destination").value = item;
        ShowMap();
        Calculate();
    }

    // --- the rate table: rows from the engine as data; its CSV text only for the downloads

    // Which services the table is for, as its heading and its file names say them.
    function Services() {
        const names = [];
        for (const box of Boxes()) {
            if (box.checked) {
                names.push(box.id === "cod" && $("goods").value !== ""
                               ? CaptionOf(box) + "(" + $("goods").value.trim() + ")" : CaptionOf(box));
            }
        }
        return names;
    }

    // 代金引換 without a goods value has no fees to show.
    function GoodsValueMissing() {
        return $("cod").checked && $("goods").value === "";
    }

    function TableRows() {
        return JSON.parse(engine.tableJson($("origin").value, $("goods").value, OptionBits()));
    }

    // The table as people read it: the destination first, the zone (none for 市内), the totals.
    function TableForPeople() {
        const table = TableRows();
        const head = ["お届先", "地帯", ...table.weights];
        const rows = table.rows.map((row) => [
            row.destination, row.code === null ? "" : String(row.zone),
            ...row.totals.map((total) => (total === null ? "" : String(total)))]);
        return { head: head, rows: rows, zones: table.rows.map((row) => (row.code === null ? "" : String(row.zone))) };
    }

    function ShowTitles() {
        const origin = $("origin").value;
        const title = origin === "" ? "" :
            [origin + "から", ...Services()].join(" ") + "（2003年10月の料金）";
        $("table-title").textContent = title;
    }

    function ShowTable() {
        const table = $("rate-table");
        table.replaceChildren();
        const origin = $("origin").value;
        const missing = GoodsValueMissing();
        $("table-actions").hidden = origin === "";
        $("table-note").hidden = origin !== "";
        $("table-missing").hidden = origin === "" || !missing;
        $("table-status").textContent = "";
        if (origin === "" || missing) {
            return;
        }
        const shown = TableForPeople();
        const head = table.createTHead().insertRow();
        for (const name of shown.head) {
            const cell = document.createElement("th");
            cell.scope = "col";
            cell.textContent = name;
            head.append(cell);
        }
        const body = table.createTBody();
        shown.rows.forEach((fields, r) => {
            const row = body.insertRow();
            fields.forEach((field, column) => {
                const cell = document.createElement(column === 0 ? "th" : "td");
                if (column === 0) {
                    cell.scope = "row";
                }
                if (column === 1) {
                    cell.className = "zone";
                    cell.dataset.zone = shown.zones[r];
                }
                cell.textContent = field;
                row.append(cell);
            });
        });
    }

    // --- the zone map

    // The one text that the page parses as markup is the engine's own map, whose texts are
    // catalogue names and numbers; under Trusted Types it passes through this policy alone.
    const mapPolicy = window.trustedTypes
        ? trustedTypes.createPolicy("portena-map", { createHTML: (svg) => svg }) : null;

    function MapMarkup(svg) {
        return mapPolicy ? mapPolicy.createHTML(svg) : svg;
    }

    let mapOrigin = "";

    function ShowMap() {
        const map = $("map");
        const origin = $("origin").value;
        $("map-note").hidden = origin !== "";
        const focused = document.activeElement && document.activeElement.closest &&
            document.activeElement.closest("#map .tile");
        const focusedName = focused ? focused.dataset.prefecture : null;
        if (origin === "") {
            map.replaceChildren();
            mapOrigin = "";
            return;
        }
        // 代金引換 without a goods value has no totals: the map shows the zones alone.
        const weight = GoodsValueMissing() ? "" : $("weight").value;
        const svg = engine.map(origin, weight, $("goods").value, OptionBits());
        map.innerHTML = MapMarkup(svg.replace(/^<\?xml[^>]*>\s*/, ""));
        // A picture on its own, the map is one image; here its tiles are buttons, which a screen
        // reader only reaches inside a group.
        map.querySelector("svg").setAttribute("role", "group");
        // One tile takes the Tab key (the destination's, else the origin's), the arrow keys move
        // among them: the map is one stop in the page's tab order, not 47.
        const tileOf = (name) => map.querySelector('.tile[data-prefecture="' + name + '"]');
        const destination = $("destination").value;
        const chosen = tileOf(destination);
        const current = chosen || tileOf(origin);
        for (const tile of map.querySelectorAll(".tile")) {
            tile.setAttribute("tabindex", tile === current ? "0" : "-1");
            tile.setAttribute("role", "button");
            // The button's name is the engine's title of the tile ("大阪: 第2地帯, 710円"), which
            // holds the words drawn on it in their order; the drawn words themselves are not
            // read a second time.
            const title = tile.querySelector("title");
            const name = title ? title.textContent : tile.dataset.prefecture;
            if (title) {
                title.remove();
            }
            for (const text of tile.querySelectorAll("text")) {
                text.setAttribute("aria-hidden", "true");
            }
            tile.setAttribute("aria-label", name + (tile === chosen ? "（お届先）" : "（お届先に選ぶ）"));
        }
        if (chosen) {
            MarkChosen(chosen);
        }
        if (focusedName !== null && tileOf(focusedName)) {
            tileOf(focusedName).focus();
        }
        // Where the map is wider than its frame (a phone), it opens on the origin's region;
        // it stays where the user scrolled it while the origin stays.
        if (origin !== mapOrigin && map.scrollWidth > map.clientWidth) {
            const tile = tileOf(origin).getBoundingClientRect();
            const frame = map.getBoundingClientRect();
            map.scrollLeft += tile.left + tile.width / 2 - (frame.left + frame.width / 2);
        }
        mapOrigin = origin;
    }

    // The chosen destination's tile gets a thick dashed ring, which shows on every fill and in
    // print without colour.
    function MarkChosen(tile) {
        tile.classList.add("chosen");
        const size = tile.querySelector("rect").getAttribute("width");
        const ring = document.createElementNS("http://www.w3.org/2000/svg", "rect");
        for (const [name, value] of [["x", -3], ["y", -3], ["width", Number(size) + 6],
                                     ["height", Number(size) + 6], ["rx", 8], ["fill", "none"],
                                     ["stroke", "#d00000"], ["stroke-width", 4],
                                     ["stroke-dasharray", "8 4"], ["class", "chosen-ring"]]) {
            ring.setAttribute(name, String(value));
        }
        tile.append(ring);
    }

    function TilePlace(tile) {
        return { x: Number(tile.dataset.column), y: Number(tile.dataset.row) };
    }

    // The nearest tile in the direction of the arrow key, for the keyboard's way over the map.
    function TileTowards(from, key) {
        const directions = { ArrowRight: [1, 0], ArrowLeft: [-1, 0], ArrowDown: [0, 1], ArrowUp: [0, -1] };
        const [dx, dy] = directions[key];
        const start = TilePlace(from);
        let best = null;
        let bestCost = Infinity;
        for (const tile of $("map").querySelectorAll(".tile")) {
            const place = TilePlace(tile);
            const along = (place.x - start.x) * dx + (place.y - start.y) * dy;
            const across = Math.abs((place.x - start.x) * dy) + Math.abs((place.y - start.y) * dx);
            if (along > 0 && along + 2 * across < bestCost) {
                best = tile;
                bestCost = along + 2 * across;
            }
        }
        return best;
    }

    function MapKey(event) {
        const tile = event.target.closest(".tile");
        if (!tile) {
            return;
        }
        if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            MapTileChosen(event);
        } else if (event.key.startsWith("Arrow")) {
            event.preventDefault();
            const next = TileTowards(tile, event.key);
            if (next) {
                tile.setAttribute("tabindex", "-1");
                next.setAttribute("tabindex", "0");
                next.focus();
            }
        }
    }

    function MapTileChosen(event) {
        const tile = event.target.closest(".tile");
        if (tile) {
            const name = tile.dataset.prefecture;
            $("search-answer").textContent = "お届先: " + name;
            PickDestination(name);
        }
    }

    function ShowReferences() {
        ShowTitles();
        ShowTable();
        ShowMap();
    }

    // What the typed text names, as portena-quote reads a destination, is offered as a button
    // that picks it (Enter picks it too); a text it does not take offers the one close name
    // that portena-quote would suggest. Nothing is picked while the user is still typing.
    function Search() {
        const answer = $("search-answer");
        answer.replaceChildren();
        const text = $("search").value.trim();
        if (text === "") {
            return;
        }
        if (text.length > LongestSearch) {
            answer.textContent = "入力が長すぎます（" + LongestSearch + "文字まで）";
            return;
        }
        const [found, close] = engine.findDestination(text).split(FieldSeparator);
        const offer = found !== "" ? found : close;
        if (offer === "") {
            answer.textContent = "該当する都道府県がありません";
            return;
        }
        answer.append(found !== "" ? "お届先に選ぶ:" : "もしかして:");
        const pick = document.createElement("button");
        pick.type = "button";
        pick.className = "offer";
        pick.textContent = offer;
        pick.addEventListener("click", Guarded(() => {
            // The button goes with the answer: the focus goes back to the search box.
            answer.textContent = "お届先: " + offer;
            $("search").focus();
            PickDestination(offer);
        }));
        answer.append(pick);
    }

    // A weight in kg or grams, or a goods value in yen, typed as portena-quote takes it: it
    // picks its class or band in the list (a value ticks 代金引換 first, through its rule, as a
    // click would) and prices at once.
    function TypedWeight() {
        const text = $("typed-weight").value.trim();
        const answer = $("typed-weight-answer");
        if (text === "") {
            answer.textContent = "";
            return;
        }
        const item = text.length > LongestSearch ? "" : engine.weightItem(text);
        if (item === "") {
            answer.textContent = "重さとして読めません（30kg迄、1.5 や 1500g のように）";
            return;
        }
        answer.textContent = "重さ: " + item.trim();
        $("weight").value = item;
        ShowMap();
        Calculate();
    }

    function TypedGoodsValue() {
        const text = $("typed-goods").value.trim();
        const answer = $("typed-goods-answer");
        if (text === "") {
            answer.textContent = "";
            return;
        }
        const item = text.length > LongestSearch ? "" : engine.goodsValueItem(text);
        if (item === "") {
            answer.textContent = "品代として読めません（50万円迄、35000 のように）";
            return;
        }
        if (!$("cod").checked) {
            $("cod").checked = true;
            ShowOptions(engine.optionsAfterClick(OptionBits(), Number($("cod").dataset.bit)));
        }
        answer.textContent = "品代: " + item.trim();
        $("goods").value = item;
        ShowReferences();
        Calculate();
    }

    // --- copying and downloading the table

    // Shift_JIS as Windows writes it (CP932), from the browser's own decoder read backwards:
    // each character that a two-byte code decodes to gets the first such code, as CP932 writes
    // it. Rows 0xED and 0xEE repeat characters of rows 0xFA to 0xFC, which CP932 writes there.
    // ASCII stays itself, \ and ~ included, as CP932 keeps them (not as ¥ and ‾).
    let shiftJisCodes = null;

    function ShiftJisCodes() {
        if (shiftJisCodes === null) {
            shiftJisCodes = new Map();
            const decoder = new TextDecoder("shift_jis");
            const pair = new Uint8Array(2);
            for (let lead = 0x81; lead <= 0xfc; ++lead) {
                if ((lead > 0x9f && lead < 0xe0) || lead === 0xed || lead === 0xee) {
                    continue;
                }
                pair[0] = lead;
                for (let trail = 0x40; trail <= 0xfc; ++trail) {
                    if (trail === 0x7f) {
                        continue;
                    }
                    pair[1] = trail;
                    const text = decoder.decode(pair);
                    if (text.length === 1 && text !== "\ufffd" && !shiftJisCodes.has(text)) {
                        shiftJisCodes.set(text, (lead << 8) | trail);
                    }
                }
            }
            for (let code = 0xa1; code <= 0xdf; ++code) {
                shiftJisCodes.set(String.fromCharCode(0xff61 + code - 0xa1), code);
            }
        }
        return shiftJisCodes;
    }

    // The text in Shift_JIS, or null when a character has no code there.
    function ShiftJisBytes(text) {
        const codes = ShiftJisCodes();
        const bytes = [];
        for (const character of text) {
            const point = character.codePointAt(0);
            if (point < 0x80) {
                bytes.push(point);
                continue;
            }
            const code = codes.get(character);
            if (code === undefined) {
                return null;
            }
            if (code > 0xff) {
                bytes.push(code >> 8);
            }
            bytes.push(code & 0xff);
        }
        return new Uint8Array(bytes);
    }

    const Utf8Bom = [0xef, 0xbb, 0xbf];

    // The bytes of portena-quote --table in the encoding: "utf8" (with --bom) or "shift_jis"
    // (--output-encoding cp932); null when the text has a character the encoding lacks.
    function TableBytes(encoding) {
        const csv = engine.tableCsv($("origin").value, $("goods").value, OptionBits());
        if (encoding === "shift_jis") {
            return ShiftJisBytes(csv);
        }
        const text = new TextEncoder().encode(csv);
        const bytes = new Uint8Array(Utf8Bom.length + text.length);
        bytes.set(Utf8Bom);
        bytes.set(text, Utf8Bom.length);
        return bytes;
    }

    // "料金表_東京_速達_代金引換5万円迄": the origin and the services, so that two tables never
    // share a name.
    function FileStem() {
        return ["料金表", $("origin").value, ...Services().map((name) => name.replace(/[()]/g, ""))]
            .join("_");
    }

    // A table without fees (代金引換 without a goods value) is neither copied nor saved.
    function RefusedForMissingValue() {
        if (!GoodsValueMissing()) {
            return false;
        }
        $("table-status").textContent = "｢品代｣が選択されていないため、料金表に料金がありません";
        return true;
    }

    function Download(encoding, suffix) {
        if (RefusedForMissingValue()) {
            return;
        }
        const bytes = TableBytes(encoding);
        if (bytes === null) {
            // A character the encoding lacks: nothing rather than half a table.
            $("table-status").textContent = "料金表を書き出せませんでした";
            return;
        }
        const blob = new Blob([bytes], { type: "text/csv" });
        const link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = FileStem() + suffix + ".csv";
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
        $("table-status").textContent = link.download + " を保存しました";
    }

    // The table as shown, with tabs between the cells, which spreadsheets paste into cells.
    function TableTabText() {
        const shown = TableForPeople();
        return [shown.head, ...shown.rows].map((cells) => cells.join("\t") + "\n").join("");
    }

    async function Copy() {
        if (RefusedForMissingValue()) {
            return;
        }
        const text = TableTabText();
        try {
            await navigator.clipboard.writeText(text);
        } catch (error) {
            // Where the clipboard API is refused (an older browser, a page from file:// in some),
            // the selection of a hidden text area is copied instead.
            const area = document.createElement("textarea");
            area.value = text;
            document.body.append(area);
            area.select();
            document.execCommand("copy");
            area.remove();
        }
        $("table-status").textContent = "料金表をコピーしました";
    }

    // The window's hints as text under the calculator: the hint of the control that has the
    // focus, or that a finger or the mouse has just touched, so that keyboards and phones see
    // them too.
    function ShowHint(event) {
        const control = event.target.closest && event.target.closest("[aria-describedby], label, .result");
        if (!control) {
            return;
        }
        const described = control.matches("[aria-describedby]") ? control
            : control.querySelector("[aria-describedby]") ||
              (control.htmlFor ? $(control.htmlFor) : null);
        const id = described ? described.getAttribute("aria-describedby") : null;
        if (id === null || !id.startsWith("hint-")) {
            return;
        }
        for (const hint of $("hints").children) {
            hint.hidden = hint.id !== id;
        }
    }

    function Connect() {
        const form = $("calculator");
        form.addEventListener("focusin", ShowHint);
        form.addEventListener("pointerdown", ShowHint);
        form.addEventListener("submit", Guarded((event) => {
            event.preventDefault();
            Calculate();
        }));
        // Enter calculates from every control of the calculator, as the window's default button;
        // a focused button answers Enter itself.
        form.addEventListener("keydown", Guarded((event) => {
            if (event.key !== "Enter" || event.shiftKey || event.ctrlKey || event.altKey ||
                event.metaKey || event.target.tagName === "BUTTON") {
                return;
            }
            event.preventDefault();
            Calculate();
        }));
        for (const box of Boxes()) {
            box.addEventListener("change", Guarded(() => BoxClicked(box)));
            box.addEventListener("keydown", Guarded((event) => BoxKeyDown(box, event)));
        }
        $("clear").addEventListener("click", Guarded(Clear));
        $("origin").addEventListener("change", Guarded(() => {
            RememberOrigin();
            ShowReferences();
        }));
        $("destination").addEventListener("change", Guarded(ShowMap));
        $("weight").addEventListener("change", Guarded(ShowMap));
        $("goods").addEventListener("change", Guarded(ShowReferences));
        $("search").addEventListener("input", Guarded(Search));
        $("search").addEventListener("keydown", (event) => {
            const offer = $("search-answer").querySelector(".offer");
            if (event.key === "Enter" && offer) {
                event.preventDefault();
                offer.click();
            }
        });
        for (const [id, handler] of [["typed-weight", TypedWeight], ["typed-goods", TypedGoodsValue]]) {
            $(id).addEventListener("change", Guarded(handler));
            $(id).addEventListener("keydown", (event) => {
                if (event.key === "Enter") {
                    event.preventDefault();
                    Guarded(handler)();
                }
            });
        }
        const map = $("map");
        map.addEventListener("click", Guarded(MapTileChosen));
        map.addEventListener("keydown", Guarded(MapKey));
        $("copy-table").addEventListener("click", Guarded(Copy));
        $("download-utf8").addEventListener("click", Guarded(() => Download("utf8", "")));
        $("download-sjis").addEventListener("click", Guarded(() => Download("shift_jis", "_sjis")));
    }

    function Start() {
        engine = Bind();
        engine.zoneColours().split("\n").forEach((colour, i) => {
            if (colour !== "") {
                document.documentElement.style.setProperty("--zone" + (i + 1), colour);
            }
        });
        for (const [id, list] of Object.entries(Lists)) {
            FillList($(id), list);
        }
        Connect();
        if (!RestoreFromUrl()) {
            // The browser's storage opens slowly the first time (a few milliseconds): the
            // remembered origin follows once the page can answer, unless one was picked by then.
            setTimeout(Guarded(() => {
                if ($("origin").value === "") {
                    $("origin").value = ItemNamed($("origin"), RememberedOrigin());
                    ShowReferences();
                }
            }), 0);
        }
        // 発送元 has the focus as the page opens (autofocus), as the window's first list has:
        // the browser gives it with the page's first layout, not in a layout of its own here.
        document.documentElement.dataset.ready = "true";
        // Served over HTTP(S), the page names its manifest (which lies beside it there) and
        // keeps itself for offline use; the single file from file:// asks for neither.
        if (location.protocol.startsWith("http")) {
            const manifest = document.createElement("link");
            manifest.rel = "manifest";
            manifest.href = "portena.webmanifest";
            document.head.append(manifest);
            if ("serviceWorker" in navigator) {
                // Under Trusted Types a worker's script is named through a policy, which
                // names this one alone.
                const worker = "portena-sw.js";
                const url = window.trustedTypes
                    ? trustedTypes.createPolicy("portena-worker", {
                        createScriptURL: (name) => {
                            if (name !== worker) {
                                throw new TypeError("not the page's worker: " + name);
                            }
                            return name;
                        },
                    }).createScriptURL(worker)
                    : worker;
                navigator.serviceWorker.register(url).catch(() => {});
            }
        }
    }

    // The downloads' bytes of any table, for the page's tests.
    function TableBytesOf(origin, bits, goods, encoding) {
        $("origin").value = origin;
        ShowOptions(bits);
        $("goods").value = goods;
        const bytes = TableBytes(encoding);
        return bytes === null ? null : Array.from(bytes);
    }

    return { Start: Start, TableBytesOf: TableBytesOf };
})();
