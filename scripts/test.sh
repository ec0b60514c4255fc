#!/usr/bin/env bash
# The everyday test command: sets up, builds and runs the whole test suite
# (unit tests, whole-program runs on the headless PC, end-to-end runs of the
# real binary). After the first build it takes seconds. scripts/test-full.sh
# runs this and then every check in scripts/checks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh tests
# Configured once: the build itself configures again when a CMake file or
# the set of source files changes.
cache=build-tests/CMakeCache.txt
if ! grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$cache" 2>/dev/null ||
  ! grep -qx 'LEDGERWRIGHT_TESTS:BOOL=ON' "$cache"; then
  cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Release -DLEDGERWRIGHT_TESTS=ON >/dev/null
fi
cmake --build build-tests -j"$(nproc)"
# Two tests a core: most of them wait (on a pseudo-terminal, a child program,
# a slowed file call) far more than they compute.
if ! ctest --test-dir build-tests --output-on-failure -j"$(($(nproc) * 2))"; then
  # The failed tests once more, one at a time, and their failure lines last,
  # where a log cut to its end still shows them.
  log=$(mktemp)
  ctest --test-dir build-tests --rerun-failed --output-on-failure >"$log" 2>&1 || true
  cat "$log"
  echo "== what the failed tests said when run again:"
  grep -E -A4 'Failure$|uncaught|Sanitizer|terminate called' "$log" | head -n 60 || true
  rm -f "$log"
  exit 1
fi
