#!/usr/bin/env bash
# Sets up, builds and starts Ledgerwright in this terminal. The program saves
# its order files in the directory it is started from.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
"$repo/scripts/setup.sh" run
cmake -S "$repo" -B "$repo/build" -DCMAKE_BUILD_TYPE=Release -DLEDGERWRIGHT_TESTS=OFF >/dev/null
cmake --build "$repo/build" -j"$(nproc)" >/dev/null
exec "$repo/build/ledgerwright"
