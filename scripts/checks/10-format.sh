#!/usr/bin/env bash
# The layout of every tracked C++ file is the one clang-format gives it with
# the repository's .clang-format. clang-format 14 (Debian 12's) is named, as
# other versions lay some constructs out differently. To mend a file:
#   clang-format-14 -i FILE
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh format

mapfile -d '' -t files < <(git ls-files -z -- '*.cpp' '*.cc' '*.h' '*.hpp')
[[ ${#files[@]} -gt 0 ]] || { echo "10-format: no C++ file found by git ls-files" >&2; exit 1; }
if ! clang-format-14 --dry-run --Werror "${files[@]}"; then
  echo "10-format: the files above are not laid out as clang-format-14 gives them" >&2
  exit 1
fi
echo "10-format: ${#files[@]} files laid out as clang-format-14 gives them"
