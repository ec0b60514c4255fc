#!/usr/bin/env bash
# Sets up, builds and starts Ledgerwright in this terminal. The program saves
# its order files in the directory it is started from. Says what it is doing,
# with a progress line while the program is built (a first build takes a
# while); LEDGERWRIGHT_JOBS sets the number of compilers run at once. Its
# arguments are the program's.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$repo/build"

say() { echo "run.sh: $*"; }

# One compiler per core, as far as the free memory goes (about half a
# gigabyte each at most).
jobs() {
  local cores memory_kb
  cores=$(nproc)
  memory_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)
  if [[ -n $memory_kb ]] && ((memory_kb / 524288 < cores)); then
    cores=$((memory_kb / 524288))
  fi
  echo $((cores < 1 ? 1 : cores))
}

say "checking the packages the build needs"
"$repo/scripts/setup.sh" run
say "configuring the build in $build"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLEDGERWRIGHT_TESTS=OFF >"$log" 2>&1 ||
  { cat "$log" >&2; exit 1; }
jobs=${LEDGERWRIGHT_JOBS:-$(jobs)}
say "building with $jobs jobs"
# cmake's own progress ("[ 42%] Building ..."), one line rewritten in place
# on a terminal; everything it said when the build fails.
progress() {
  local line
  while IFS= read -r line; do
    [[ $line =~ ^\[\ *([0-9]+)%\]\ (.*)$ ]] || continue
    if [[ -t 1 ]]; then
      printf '\r\033[K%4s%% %.70s' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    else
      printf '%4s%% %s\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    fi
  done
  [[ -t 1 ]] && printf '\r\033[K'
  return 0
}
if ! cmake --build "$build" -j"$jobs" 2>&1 | tee "$log" | progress; then
  cat "$log" >&2
  say "the build failed" >&2
  exit 1
fi
say "starting $build/ledgerwright"
exec "$build/ledgerwright" "$@"
