#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh tests
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Release -DLEDGERWRIGHT_TESTS=ON >/dev/null
cmake --build build-tests -j"$(nproc)"
ctest --test-dir build-tests --output-on-failure -j"$(nproc)"
# Further checks, each setting up what it needs: run in name order.
for check in scripts/checks/*.sh; do
  [[ -e $check ]] || continue
  echo "== $check"
  "$check"
done
