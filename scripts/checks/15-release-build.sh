#!/usr/bin/env bash
# The program as a user builds it (scripts/run.sh, the package): Release with
# link-time optimisation, which the test build goes without so that a change
# relinks its test programs in seconds. It must build without a warning and
# pass the end-to-end tests, run on it in pseudo-terminals, several at once.
# The build is kept in build-release for the package check.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh tests
build=${LEDGERWRIGHT_RELEASE_BUILD:-build-release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLEDGERWRIGHT_TESTS=ON -DLEDGERWRIGHT_LTO=ON \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target ledgerwright ledgerwright-export e2e_tests >/dev/null
# Where the compiler cannot optimise at link time, the build only warns.
grep -q -- '-flto' "$build/CMakeFiles/ledgerwright.dir/link.txt" ||
  { echo "15-release-build: the program was linked without link-time optimisation" >&2; exit 1; }

# The end-to-end tests in shards, two a core (they wait on the terminal far
# more than they compute), each shard's output kept for a failure.
shards=$(($(nproc) * 2))
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for ((shard = 0; shard < shards; ++shard)); do
  (cd "$build/tests" && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
    ./e2e_tests --gtest_brief=1 >"$logs/$shard.txt" 2>&1) &
  pids+=($!)
done
failed=0
for ((shard = 0; shard < shards; ++shard)); do
  if ! wait "${pids[$shard]}"; then
    failed=1
    cat "$logs/$shard.txt"
  fi
done
if ((failed)); then
  echo "15-release-build: end-to-end tests failed on the optimised program" >&2
  exit 1
fi
passed=$(cat "$logs"/*.txt | awk '/^\[  PASSED  \]/ { n += $4 } END { print n + 0 }')
echo "15-release-build: $passed end-to-end tests passed on the optimised program"
