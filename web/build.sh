#!/usr/bin/env bash
# Builds the web page into BUILD_DIR/portena.html (default build-web) with Debian's emscripten.
#   web/build.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-web}

# Debian's emscripten runs its JavaScript tools under node and finds their modules (acorn and
# the rest) in /usr/share/nodejs, where only Debian's own node looks by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [ ! -f "$out/CMakeCache.txt" ]; then
    emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF \
        -DPORTENA_GUI=OFF -DPORTENA_BENCH=OFF -DPORTENA_WERROR=ON >/dev/null
fi
cmake --build "$out" --target portena_page
