#!/usr/bin/env bash
# The everyday test command: sets up, builds and runs the whole test suite
# (unit tests, whole-program runs on the headless PC, end-to-end runs of the
# real binary). After the first build it takes seconds. scripts/test-full.sh
# runs this and then every check in scripts/checks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh tests
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Release -DLEDGERWRIGHT_TESTS=ON >/dev/null
cmake --build build-tests -j"$(nproc)"
ctest --test-dir build-tests --output-on-failure -j"$(nproc)"
