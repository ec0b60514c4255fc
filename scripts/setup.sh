#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Usage: scripts/setup.sh [run|tests|sanitizers|package|format|bench|cups|consumers|office|pandas|hledger]...
set -euo pipefail

# libncurses-dev: libtinfo and term.h; libcups2-dev: the header of the print
# scheduler's library, loaded when a printout asks; the workbook (libxlsxwriter), the PDF (cairo, fontconfig, libpaper)
# and the PDF's monospaced font.
packages=(g++ cmake make pkg-config libncurses-dev libcups2-dev libxlsxwriter-dev libcairo2-dev
          libfontconfig-dev libpaper-dev fonts-dejavu-core)
lean=()  # installed without the packages they recommend
for group in "$@"; do
  case "$group" in
    run) packages+=(cups-client) ;;  # lp, through which the form is printed
    tests) packages+=(libgtest-dev libvterm-dev python3) ;;  # python3: the CSV read back with its csv module
    sanitizers) packages+=(clang libclang-rt-14-dev llvm) ;;  # libFuzzer and the runtimes; llvm-symbolizer
    package) packages+=(dpkg-dev groff-base lintian) ;;  # dpkg-shlibdeps; the manual page check; Debian's package checker
    format) packages+=(clang-format-14 git) ;;  # the layout check, over the tracked files
    bench) packages+=(valgrind libbenchmark-dev libvterm-dev libslang2-dev strace) ;;
    # A private CUPS scheduler with a print-to-PDF queue and a driverless
    # printer, its text filter's monospaced font, and the PDF read back.
    cups) packages+=(cups-daemon cups-client cups-filters printer-driver-cups-pdf cups-ipp-utils
                     fonts-dejavu-core poppler-utils python3) ;;
    # Readers of the workbook, the CSV and the PDF: openpyxl (Debian's
    # python3), pdftotext and pdfinfo, sqlite3; LibreOffice, pandas and hledger
    # in groups of their own, which the consumer check skips when they fail.
    consumers) packages+=(python3-openpyxl poppler-utils sqlite3) ;;
    office) lean+=(libreoffice-calc-nogui) ;;
    pandas) lean+=(python3-pandas) ;;
    hledger) packages+=(hledger) ;;
    *) echo "setup.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=()
missing_lean=()
for package in "${packages[@]}" "${lean[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    if [[ " ${lean[*]} " == *" $package "* ]]; then
      missing_lean+=("$package")
    else
      missing+=("$package")
    fi
  fi
done
[[ ${#missing[@]} -eq 0 && ${#missing_lean[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]} ${missing_lean[*]}"
"${sudo[@]}" apt-get update -qq
if [[ ${#missing[@]} -gt 0 ]]; then
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi
if [[ ${#missing_lean[@]} -gt 0 ]]; then
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing_lean[@]}"
fi
