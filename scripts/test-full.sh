#!/usr/bin/env bash
# The full test command, the one CI runs: the everyday test command, then
# every check in scripts/checks in name order, each setting up what it needs.
# A failing check does not stop the others; the command fails if any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/test.sh

failed=()
for check in scripts/checks/*.sh; do
  [[ -e $check ]] || continue
  echo "== $check"
  started=$SECONDS
  status=0
  "$check" || status=$?
  echo "== $check: $([[ $status -eq 0 ]] && echo passed || echo "FAILED ($status)")" \
    "in $((SECONDS - started))s"
  [[ $status -eq 0 ]] || failed+=("$check")
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
echo "All checks passed."
