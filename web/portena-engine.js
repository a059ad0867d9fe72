// The engine's WebAssembly, gzipped and in base64 in the page's inert element #engine (written
// in by web/pack_engine.py): a third lighter than emscripten's own base64 of the bytes, and
// lighter once the page is gzipped too. It is unpacked at the top of the page, while the rest is
// still to be parsed, and the page's instantiateWasm (portena.js) waits for it.
//
// The browser's own decoders do the work: Uint8Array.fromBase64 (several times faster than a
// loop over atob's characters, which is left to browsers without it) and DecompressionStream,
// written and read directly: through a Response or a Blob its answer comes only after the first
// paint, some milliseconds later. The WebAssembly is compiled at once when it is whole, as
// WebAssembly.compile's answer would come that late too.
"use strict";

var PortenaEngine = (function () {
    const text = document.getElementById("engine").textContent;
    const packed = typeof Uint8Array.fromBase64 === "function"
        ? Uint8Array.fromBase64(text) : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const inflate = new DecompressionStream("gzip");
    const writer = inflate.writable.getWriter();
    writer.write(packed);
    writer.close();
    const reader = inflate.readable.getReader();
    const parts = [];
    const read = () => reader.read().then(({ done, value }) => {
        if (!done) {
            parts.push(value);
            return read();
        }
        const bytes = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
        parts.reduce((at, part) => (bytes.set(part, at), at + part.length), 0);
        return new WebAssembly.Module(bytes);
    });
    return read();
})();
