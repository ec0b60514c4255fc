#!/usr/bin/env bash
# Sets up, builds and starts Ledgerwright in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DLEDGERWRIGHT_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/ledgerwright
