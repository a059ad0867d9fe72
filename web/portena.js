// The page around the engine. Every item, price, zone, warning, rule between the options, table,
// map and name comes from the C++ engine (web/Page.cpp); this file only moves them between the
// controls and the engine, as the window's handlers do.
"use strict";

var Module = {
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
    const Encodings = { utf8: 0, utf8Bom: 1, shiftJis: 2 };

    let engine = null;
    const $ = (id) => document.getElementById(id);

    function Bind() {
        const call = (name, result, args) => Module.cwrap(name, result, args);
        return {
            items: call("PortenaItems", "string", ["number"]),
            quote: call("PortenaQuote", "string", ["string", "string", "string", "string", "number"]),
            optionsAfterClick: call("PortenaOptionsAfterClick", "number", ["number", "number"]),
            tableBytes: call("PortenaTableBytes", "number", ["string", "string", "number", "number"]),
            tableLength: call("PortenaTableLength", "number", []),
            map: call("PortenaMap", "string", ["string", "string", "string", "number"]),
            zoneColours: call("PortenaZoneColours", "string", []),
            findDestination: call("PortenaFindDestination", "string", ["string"]),
        };
    }

    function FillList(select, list) {
        const empty = document.createElement("option");
        empty.value = "";
        select.append(empty);
        for (const item of engine.items(list).split("\n")) {
            const option = document.createElement("option");
            option.value = item;
            option.textContent = item;
            select.append(option);
        }
        select.value = "";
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
    // checked and loses its pick whenever it is hidden.
    function ShowOptions(bits) {
        for (const box of Boxes()) {
            box.checked = (bits & Number(box.dataset.bit)) !== 0;
        }
        const cod = $("cod").checked;
        $("goods-pick").hidden = !cod;
        if (!cod) {
            $("goods").value = "";
        }
    }

    function BoxClicked(box) {
        ShowOptions(engine.optionsAfterClick(OptionBits(), Number(box.dataset.bit)));
        ShowReferences();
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
        const [price, zoneText, zone, warning] = engine
            .quote($("origin").value, $("destination").value, $("weight").value, $("goods").value,
                   OptionBits())
            .split(FieldSeparator);
        $("price").textContent = price;
        ShowZone(warning === "" ? zoneText : "", zone);
        $("warning").textContent = warning;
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
        $("search").value = "";
        $("search-answer").textContent = "";
        ShowReferences();
    }

    function PickDestination(item) {
        $("destination").value = item;
    }

    // Bytes that the engine wrote, copied out of its memory before the next call.
    function TableBytes(encoding) {
        const start = engine.tableBytes($("origin").value, $("goods").value, OptionBits(), encoding);
        return Module.HEAPU8.slice(start, start + engine.tableLength());
    }

    function TableText() {
        return new TextDecoder("utf-8").decode(TableBytes(Encodings.utf8));
    }

    function ShowTable() {
        const table = $("rate-table");
        table.replaceChildren();
        const origin = $("origin").value;
        $("table-actions").hidden = origin === "";
        $("table-note").hidden = origin !== "";
        if (origin === "") {
            return;
        }
        const rows = TableText().split("\n").filter((line) => line !== "").map((line) => line.split(","));
        const header = rows[0];
        const nameColumn = header.indexOf("destination");
        const zoneColumn = header.indexOf("zone");
        const head = table.createTHead().insertRow();
        for (const name of header) {
            const cell = document.createElement("th");
            cell.scope = "col";
            cell.textContent = name;
            head.append(cell);
        }
        const body = table.createTBody();
        for (const fields of rows.slice(1)) {
            const row = body.insertRow();
            fields.forEach((field, column) => {
                const cell = document.createElement(column === nameColumn ? "th" : "td");
                if (column === nameColumn) {
                    cell.scope = "row";
                }
                if (column === zoneColumn) {
                    cell.className = "zone";
                    cell.dataset.zone = field;
                }
                cell.textContent = field;
                row.append(cell);
            });
        }
    }

    function ShowMap() {
        const map = $("map");
        const origin = $("origin").value;
        $("map-note").hidden = origin !== "";
        if (origin === "") {
            map.replaceChildren();
            return;
        }
        const svg = engine.map(origin, $("weight").value, $("goods").value, OptionBits());
        map.innerHTML = svg.replace(/^<\?xml[^>]*>\s*/, "");
        // A picture on its own, the map is one image; here its tiles are buttons, which a screen
        // reader only reaches inside a group.
        map.querySelector("svg").setAttribute("role", "group");
        // One tile takes the Tab key (the destination's, else the origin's), the arrow keys move
        // among them: the map is one stop in the page's tab order, not 47.
        const tileOf = (name) => map.querySelector('.tile[data-prefecture="' + name + '"]');
        const current = tileOf($("destination").value) || tileOf(origin);
        for (const tile of map.querySelectorAll(".tile")) {
            tile.setAttribute("tabindex", tile === current ? "0" : "-1");
            tile.setAttribute("role", "button");
            const title = tile.querySelector("title");
            tile.setAttribute("aria-label", (title ? title.textContent : tile.dataset.prefecture) +
                                                "（お届先に選ぶ）");
        }
    }

    function TilePlace(tile) {
        const [x, y] = tile.getAttribute("transform").match(/-?[\d.]+/g).map(Number);
        return { x: x, y: y };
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
            PickDestination(tile.dataset.prefecture);
            $("search-answer").textContent = "お届先: " + tile.dataset.prefecture;
        }
    }

    function ShowReferences() {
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
        pick.addEventListener("click", () => {
            PickDestination(offer);
            answer.textContent = "お届先: " + offer;
        });
        answer.append(pick);
    }

    function Download(encoding, suffix) {
        const bytes = TableBytes(encoding);
        if (bytes.length === 0) {
            // The engine could not write the table in this encoding: nothing is saved.
            $("table-status").textContent = "料金表を書き出せませんでした";
            return;
        }
        const blob = new Blob([bytes], { type: "text/csv" });
        const link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = "料金表_" + $("origin").value + suffix + ".csv";
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
        $("table-status").textContent = link.download + " を保存しました";
    }

    async function Copy() {
        const text = TableText();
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

    function Connect() {
        const form = $("calculator");
        form.addEventListener("submit", (event) => {
            event.preventDefault();
            Calculate();
        });
        // Enter calculates from every control of the calculator, as the window's default button;
        // a focused button answers Enter itself.
        form.addEventListener("keydown", (event) => {
            if (event.key !== "Enter" || event.shiftKey || event.ctrlKey || event.altKey ||
                event.metaKey || event.target.tagName === "BUTTON") {
                return;
            }
            event.preventDefault();
            Calculate();
        });
        for (const box of Boxes()) {
            box.addEventListener("change", () => BoxClicked(box));
            box.addEventListener("keydown", (event) => BoxKeyDown(box, event));
        }
        $("clear").addEventListener("click", Clear);
        $("origin").addEventListener("change", ShowReferences);
        $("weight").addEventListener("change", ShowMap);
        $("goods").addEventListener("change", ShowReferences);
        $("search").addEventListener("input", Search);
        $("search").addEventListener("keydown", (event) => {
            const offer = $("search-answer").querySelector(".offer");
            if (event.key === "Enter" && offer) {
                event.preventDefault();
                offer.click();
            }
        });
        const map = $("map");
        map.addEventListener("click", MapTileChosen);
        map.addEventListener("keydown", MapKey);
        $("copy-table").addEventListener("click", Copy);
        $("download-utf8").addEventListener("click", () => Download(Encodings.utf8Bom, ""));
        $("download-sjis").addEventListener("click", () => Download(Encodings.shiftJis, "_sjis"));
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
        ShowReferences();
        $("origin").focus();
        document.documentElement.dataset.ready = "true";
    }

    return { Start: Start };
})();
