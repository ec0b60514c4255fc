#!/usr/bin/env bash
# The install and the Debian package: the manual page renders without a
# warning; the package holds the program, its manual page, the copyright file
# and the changelog and nothing else, with the control fields it needs (the
# terminfo library among its dependencies, and no curses library); Debian's
# package checker, lintian, reports no error and finds the program hardened;
# an install into a prefix is taken away whole by the uninstall. Packs the
# program as a user builds it, with link-time optimisation: the build that
# 15-release-build.sh has just made and tried, or a new one like it.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
scripts/setup.sh package

fail() {
  echo "30-package: $*" >&2
  exit 1
}

build=${LEDGERWRIGHT_CHECK_BUILD:-$repo/build-release}  # another build directory, for trying the check
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLEDGERWRIGHT_TESTS=ON -DLEDGERWRIGHT_LTO=ON \
    >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target ledgerwright ledgerwright_manual ledgerwright_changelog \
  >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The manual page: no warning of any kind, and an exit status of 0.
if ! groff -ww -man -Tutf8 -z man/ledgerwright.1 2>"$work/groff.txt" || [[ -s $work/groff.txt ]]; then
  cat "$work/groff.txt" >&2
  fail "the manual page does not render cleanly"
fi

# The package.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.txt" 2>&1 ||
  { cat "$work/cpack.txt" >&2; fail "cpack failed"; }
packages=("$work"/out/*.deb)
[[ ${#packages[@]} -eq 1 && -f ${packages[0]} ]] || fail "expected one package, found: ${packages[*]}"
deb=${packages[0]}

# Its files: the program, executable, and the manual page, compressed, the
# same text as the source; the copyright file and the changelog; nothing
# else; all of them root's.
root=$work/root
dpkg -x "$deb" "$root"
expected=(
  ./usr
  ./usr/bin
  ./usr/bin/ledgerwright
  ./usr/libexec
  ./usr/libexec/ledgerwright
  ./usr/libexec/ledgerwright/ledgerwright-export
  ./usr/share
  ./usr/share/doc
  ./usr/share/doc/ledgerwright
  ./usr/share/doc/ledgerwright/changelog.gz
  ./usr/share/doc/ledgerwright/copyright
  ./usr/share/doc/ledgerwright/hledger-orders.rules
  ./usr/share/man
  ./usr/share/man/man1
  ./usr/share/man/man1/ledgerwright.1.gz
)
held=$(cd "$root" && find . -mindepth 1 | LC_ALL=C sort)
if [[ $held != "$(printf '%s\n' "${expected[@]}")" ]]; then
  diff <(printf '%s\n' "${expected[@]}") <(echo "$held") >&2 || true
  fail "the package holds other files than the program and its manual page"
fi
for program in usr/bin/ledgerwright usr/libexec/ledgerwright/ledgerwright-export; do
  [[ -f $root/$program && -x $root/$program ]] || fail "$program is not an executable file"
done
gzip -t "$root/usr/share/man/man1/ledgerwright.1.gz" || fail "the manual page is not gzip data"
cmp -s <(gzip -dc "$root/usr/share/man/man1/ledgerwright.1.gz") man/ledgerwright.1 ||
  fail "the packaged manual page differs from man/ledgerwright.1"
cmp -s "$root/usr/share/doc/ledgerwright/copyright" cmake/debian/copyright ||
  fail "the packaged copyright file differs from cmake/debian/copyright"
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[[ $owners == root/root ]] || fail "files not owned by root: $owners"

# The packaged program starts, with its libraries found: without any
# terminal it says so and ends with exit status 2.
status=0
setsid -w "$root/usr/bin/ledgerwright" </dev/null >/dev/null 2>"$work/run.txt" || status=$?
[[ $status -eq 2 ]] && grep -q '^ledgerwright: .*not a terminal' "$work/run.txt" ||
  { cat "$work/run.txt" >&2; fail "the packaged program gave exit status $status without a terminal"; }

# The packaged program finds its exporter: a workbook of an empty directory
# to a pipe.
(cd "$work" && mkdir -p empty && cd empty && "$root/usr/bin/ledgerwright" --xlsx - | head -c 2) \
  >"$work/export.txt" 2>&1 || true
[[ $(cat "$work/export.txt") == PK ]] ||
  { cat "$work/export.txt" >&2; fail "the packaged program made no workbook through its exporter"; }

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^project(ledgerwright VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ $(field Package) == ledgerwright ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), not $version"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] ||
  fail "Architecture: $(field Architecture)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ $(field Description | wc -l) -gt 1 ]] || fail "no long Description"
depends=$(field Depends)
for library in libtinfo6 libc6 libstdc++6 libxlsxwriter4 libcairo2 libfontconfig1 libpaper1; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "Depends lacks $library: $depends"
done
[[ $depends != *libncurses* ]] || fail "Depends on a curses library: $depends"
# libcups is loaded only when a printout asks the scheduler: linked, its own
# libraries would be bound at every start.
for recommended in cups-client libcups2; do
  [[ ", $(field Recommends)," == *", $recommended"[\ ,]* ]] ||
    fail "Recommends lacks $recommended: $(field Recommends)"
done
[[ $depends != *libcups* ]] || fail "Depends on libcups: $depends"
for program in usr/bin/ledgerwright usr/libexec/ledgerwright/ledgerwright-export; do
  ! readelf -d "$root/$program" | grep -q 'NEEDED.*libcups' || fail "$program is linked with libcups"
done
changelog_version=$(gzip -dc "$root/usr/share/doc/ledgerwright/changelog.gz" |
  dpkg-parsechangelog -l - -S Version)
[[ $changelog_version == "$version" ]] ||
  fail "the changelog's last entry is $changelog_version, the package $version"

# Debian's checker: no error, and none of its hardening findings (which it
# reports only as information: an unfortified call, no stack protector, no
# PIE, no read-only relocations).
lintian --fail-on none --display-info --pedantic "$deb" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt" >&2; fail "lintian did not run"; }
if grep -E '^E: ' "$work/lintian.txt" >&2 || grep -E ' hardening-' "$work/lintian.txt" >&2; then
  fail "lintian reports the errors or the missing hardening above"
fi

# cmake --install into a new prefix, then the uninstall: nothing is left.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
installed=$(cd "$prefix" && find . ! -type d | LC_ALL=C sort)
[[ $installed == $'./bin/ledgerwright\n./libexec/ledgerwright/ledgerwright-export\n./share/man/man1/ledgerwright.1.gz' ]] ||
  fail "cmake --install put other files than the program and its manual page: $installed"
cmake --build "$build" --target uninstall >/dev/null
[[ ! -e $prefix ]] || fail "the uninstall left: $(find "$prefix")"

# Into a prefix whose bin/ was there before: the uninstall keeps bin/ and
# what else it holds, and removes the directories the install made.
mkdir -p "$prefix/bin"
touch "$prefix/bin/other"
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake --build "$build" --target uninstall >/dev/null
left=$(cd "$prefix" && find . | LC_ALL=C sort)
[[ $left == $'.\n./bin\n./bin/other' ]] || fail "the uninstall left or took: $left"

echo "30-package: $(basename "$deb") holds the program, its manual page, copyright and changelog;" \
  "Depends: $depends; lintian: $(grep -cE '^[EWIPX]: ' "$work/lintian.txt") findings, no error"
grep -E '^[EWIPX]: ' "$work/lintian.txt" | sed 's/^/30-package: lintian: /' || true
