#!/usr/bin/env bash
# The whole test suite built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a bounded time over a
# copy of its seed corpus (the repository is not written to).
# LEDGERWRIGHT_FUZZ_SECONDS sets the time per fuzz target (default 60).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh tests sanitizers

build=build-sanitize
seconds=${LEDGERWRIGHT_FUZZ_SECONDS:-60}
jobs=$(nproc)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DLEDGERWRIGHT_TESTS=ON \
  -DLEDGERWRIGHT_SANITIZE=ON -DLEDGERWRIGHT_FUZZ=ON >/dev/null
cmake --build "$build" -j"$jobs"

# The end-to-end tests pass these on to the program they start.
# LeakSanitizer: leaks inside ncursesw are not the program's (see the file).
export LSAN_OPTIONS="suppressions=$PWD/scripts/checks/sanitizer-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  echo "== fuzzing $target for ${seconds}s"
  cp -r "$corpus" "$work/$target"
  # -timeout: an input that takes this long counts as a hang.
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$work/$target-" "$work/$target" 2>"$work/$target.log" || {
    cat "$work/$target.log"
    for artifact in "$work/$target"-*; do
      [[ -e $artifact ]] && echo "input: $artifact" && od -c "$artifact" | head -40
    done
    exit 1
  }
  grep -E '^(stat::number_of_executed_units|Done)' "$work/$target.log" || true
done
