#!/usr/bin/env bash
# The whole test suite built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, then every fuzz target in the build for the same
# bounded time, side by side, as many at once as the machine has cores, each
# over a copy of its seed corpus (the repository is not written to).
# LEDGERWRIGHT_FUZZ_SECONDS sets the time per fuzz target (default 60).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh tests sanitizers

build="build-sanitize"
seconds=${LEDGERWRIGHT_FUZZ_SECONDS:-60}
jobs=$(nproc)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DLEDGERWRIGHT_TESTS=ON \
  -DLEDGERWRIGHT_SANITIZE=ON -DLEDGERWRIGHT_FUZZ=ON >/dev/null
cmake --build "$build" -j"$jobs"

# The end-to-end tests pass these on to the program they start.
# LeakSanitizer: leaks that are not the program's own are listed in the file.
export LSAN_OPTIONS="suppressions=$PWD/scripts/checks/sanitizer-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

# The fuzz targets are the programs the build made in fuzz/; a seed corpus
# without its program means a target went missing from the build.
mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -perm -u+x -name '*_fuzzer' \
  -printf '%f\n' | LC_ALL=C sort)
[[ ${#targets[@]} -gt 0 ]] || { echo "20-sanitizers: no fuzz target in $build/fuzz" >&2; exit 1; }
for corpus in fuzz/corpus/*/; do
  [[ -x $build/fuzz/$(basename "$corpus") ]] ||
    { echo "20-sanitizers: no fuzz target for $corpus" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'kill $(jobs -pr) 2>/dev/null || true; rm -rf "$work"' EXIT

# One target's run; its log and exit status land in $work.
fuzz() {
  local target=$1 status=0
  mkdir "$work/$target"
  [[ -d fuzz/corpus/$target ]] && cp -r "fuzz/corpus/$target/." "$work/$target"
  # -timeout: an input that takes this long counts as a hang.
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$work/$target-" "$work/$target" >"$work/$target.log" 2>&1 || status=$?
  echo "$status" >"$work/$target.status"
}

echo "== fuzzing ${targets[*]} for ${seconds}s each, $jobs at once"
for target in "${targets[@]}"; do
  while [[ $(jobs -pr | wc -l) -ge $jobs ]]; do
    wait -n || true
  done
  fuzz "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  status=$(cat "$work/$target.status" 2>/dev/null || echo "none")
  if [[ $status == 0 ]]; then
    echo "$target: $(grep -E '^stat::number_of_executed_units' "$work/$target.log" || echo ok)"
    continue
  fi
  failed=1
  echo "== $target FAILED (exit status $status)"
  cat "$work/$target.log"
  for artifact in "$work/$target"-*; do
    [[ -e $artifact ]] && echo "input: $artifact" && od -c "$artifact" | head -40
  done
done
exit "$failed"
