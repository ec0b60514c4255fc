#!/usr/bin/env bash
# Printing through a real CUPS scheduler of the check's own. Starts a private
# cupsd (configuration, spool, logs and a Unix socket under a temporary
# directory; no TCP port; never the machine's own scheduler, /run/cups or
# ~/.cups), gives it a print-to-PDF queue as its default (the cups-pdf PPD
# with PDF as the final format and a file: device in the temporary
# directory) and, where ippeveprinter can run, a driverless IPP Everywhere
# printer on a free loopback port. Then the end-to-end tests of
# CupsPrintingTest type an order with accented letters into the real
# binary, press P and Enter, and read the PDF back: one page, the rows in
# order, the accents right; and with no scheduler at all lp's "No default
# destination" is shown as the notice. Reuses the Release build in
# build-tests that scripts/test.sh has made.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
scripts/setup.sh tests cups

fail() {
  echo "25-cups-printing: $*" >&2
  exit 1
}

build=${LEDGERWRIGHT_CHECK_BUILD:-$repo/build-tests}  # another build directory, for trying the check
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLEDGERWRIGHT_TESTS=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target ledgerwright e2e_tests >/dev/null

work=$(mktemp -d /tmp/lw-cups.XXXXXX)
cupsd_pid=
printer_pid=
stop() {
  local pid
  for pid in $printer_pid $cupsd_pid; do
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Started as root, cupsd runs its filters as the user lp, who must reach
# the directories below.
chmod 755 "$work"
mkdir -p "$work"/{etc/ppd,spool/tmp,cache,state,log,out,home,ipp}
export CUPS_SERVER=$work/cups.sock HOME=$work/home
unset LPDEST PRINTER

cat >"$work/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel debug
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$work/cups-files.conf" <<CONF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Printcap $work/etc/printcap
FileDevice Yes
ServerBin /usr/lib/cups
DataDir /usr/share/cups
CONF

show_log() {
  echo "--- the scheduler's log (last lines):" >&2
  tail -n 40 "$work/log/error_log" >&2 2>/dev/null || true
}

cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" &
cupsd_pid=$!
for _ in $(seq 100); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  kill -0 "$cupsd_pid" 2>/dev/null || { show_log; fail "the private cupsd did not start"; }
  sleep 0.1
done
lpstat -r | grep -q "is running" || { show_log; fail "the private cupsd does not answer"; }

# The print-to-PDF queue: the cups-pdf PPD, but with PDF as the final
# format, so that the filters' PDF lands at the file: device.
sed 's/^\*LanguageLevel:.*/&\n*cupsFilter2: "application\/vnd.cups-pdf application\/pdf 0 -"/' \
  /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd >"$work/pdf.ppd"
grep -q '^\*cupsFilter2:' "$work/pdf.ppd" || fail "could not make the PDF queue's PPD"
lpadmin -p PDF -E -v "file://$work/out/job.pdf" -P "$work/pdf.ppd" 2>/dev/null
lpadmin -d PDF
[[ $(lpstat -d) == *": PDF" ]] || fail "the PDF queue is not the default: $(lpstat -d)"

# A driverless printer: ippeveprinter on a free loopback port. On Debian 12
# it will not start without a DNS-SD daemon even with -r off; then that part
# is skipped, with a message.
export LEDGERWRIGHT_CUPS_DRIVERLESS_JOBS=
if command -v ippeveprinter >/dev/null; then
  port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  ippeveprinter -p "$port" -n localhost -r off -k -d "$work/ipp" -f application/pdf \
    "Ledgerwright test" >"$work/log/ippeveprinter.log" 2>&1 &
  printer_pid=$!
  listening=
  for _ in $(seq 50); do
    kill -0 "$printer_pid" 2>/dev/null || break
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      listening=yes
      break
    fi
    sleep 0.1
  done
  if [[ -n $listening ]] &&
    lpadmin -p Driverless -E -v "ipp://localhost:$port/ipp/print" -m everywhere 2>/dev/null; then
    export LEDGERWRIGHT_CUPS_DRIVERLESS_JOBS=$work/ipp
  else
    echo "25-cups-printing: the driverless printer is skipped: ippeveprinter could not be" \
      "started here ($(head -n 1 "$work/log/ippeveprinter.log" 2>/dev/null))"
  fi
fi

export LEDGERWRIGHT_CUPS_SERVER=$work/cups.sock
export LEDGERWRIGHT_CUPS_PDF=$work/out/job.pdf
export LEDGERWRIGHT_PDF_TEXT="/usr/bin/python3 $repo/scripts/checks/pdf_text.py"
if ! "$build/tests/e2e_tests" --gtest_filter='CupsPrintingTest.*' --gtest_brief=1; then
  show_log
  fail "printing through CUPS failed"
fi

# poppler's view of the same PDF.
pages=$(pdfinfo "$work/out/job.pdf" | sed -n 's/^Pages: *//p')
[[ $pages == 1 ]] || fail "the PDF has $pages pages, not one"
echo "25-cups-printing: the PDF queue gave one page ($(pdfinfo "$work/out/job.pdf" |
  sed -n 's/^Page size: *//p')), read back row by row"
