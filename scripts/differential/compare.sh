#!/usr/bin/env bash
# A before-and-after run for a change that should change nothing the user
# sees: the program of REVISION (default: main) and the program of this
# working tree are driven through the same scenarios (scripts/differential/
# drive.py: a whole order typed, saved, printed, changed, saved again; the
# saved order opened and printed; --list, --csv, --help and the like), and
# everything they made is compared: the bytes written to the terminal, the
# order files, the print jobs and the spooler's arguments, the state
# folder's files, the batch modes' output and every exit status.
# Usage: scripts/differential/compare.sh [REVISION]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
revision=${1:-main}
work=$(mktemp -d)
trap 'git -C "$repo" worktree remove --force "$work/old-tree" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
jobs=$(nproc)

echo "compare: building $revision"
git -C "$repo" worktree add --detach "$work/old-tree" "$revision" >/dev/null 2>&1
build() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DLEDGERWRIGHT_TESTS=OFF >/dev/null
  cmake --build "$2" -j"$jobs" --target ledgerwright >/dev/null
}
build "$work/old-tree" "$work/old-build"
echo "compare: building the working tree"
build "$repo" "$work/new-build"

echo "compare: driving both"
python3 "$repo/scripts/differential/drive.py" "$work/old-build/ledgerwright" "$work/old" &
python3 "$repo/scripts/differential/drive.py" "$work/new-build/ledgerwright" "$work/new"
wait $!
if diff -r "$work/old" "$work/new" >"$work/differences.txt"; then
  echo "compare: no difference from $revision in screens, files, printouts or output"
else
  cut -c1-400 "$work/differences.txt"
  echo "compare: the program differs from $revision (above)" >&2
  exit 1
fi
