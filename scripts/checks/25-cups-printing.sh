#!/usr/bin/env bash
# Printing through a real CUPS scheduler of the check's own. Starts a
# private cupsd (configuration, spool, logs and a Unix socket under a
# temporary directory; never the machine's own scheduler, /run/cups or
# ~/.cups) and gives it a print-to-PDF queue as its default (the cups-pdf
# PPD with PDF as the final format and a file: device in the temporary
# directory) and a driverless queue (lpadmin -m everywhere) for an IPP
# Everywhere printer on a free loopback port: ippeveprinter where it can
# run, else a second private scheduler that shares a PDF queue over IPP, as
# CUPS does in IPP Everywhere's terms. Then the end-to-end tests of
# CupsPrintingTest type an order with accented letters into the real
# binary, press P and Enter, and read each PDF back: one page, the rows in
# order, the accents right, the job's title readable; and with no scheduler
# at all lp's "No default destination" is shown as the notice. Two more PDF
# queues stand in for a printer that will not print: Stopped (stopped with
# the reason "paper jam", as cupsdisable -r leaves it) and Rejecting (not
# accepting jobs, "out of toner"), each of which is to be told on the
# screen. Reuses the Release build in build-tests that scripts/test.sh has
# made.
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
pids=()
stop() {
  local pid
  for pid in "${pids[@]}"; do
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
mkdir -p "$work/home" "$work/out" "$work/ipp"
export HOME=$work/home
unset LPDEST PRINTER CUPS_SERVER

show_log() {
  echo "--- the scheduler's log (last lines):" >&2
  tail -n 40 "$work/$1/log/error_log" >&2 2>/dev/null || true
}

# A private scheduler in $work/NAME, answering on NAME/cups.sock and on any
# further address given; its queues are shared, for the printer below.
start_scheduler() {
  local name=$1 root=$work/$1 listen
  shift
  mkdir -p "$root"/{etc/ppd,spool/tmp,cache,state,log}
  {
    echo "Listen $root/cups.sock"
    for listen in "$@"; do echo "Listen $listen"; done
    cat <<CONF
LogLevel debug
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
DefaultShared Yes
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
  } >"$root/cupsd.conf"
  cat >"$root/cups-files.conf" <<CONF
ServerRoot $root/etc
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
Printcap $root/etc/printcap
FileDevice Yes
ServerBin /usr/lib/cups
DataDir /usr/share/cups
CONF
  cupsd -f -c "$root/cupsd.conf" -s "$root/cups-files.conf" &
  pids+=($!)
  local pid=$!
  for _ in $(seq 100); do
    CUPS_SERVER=$root/cups.sock lpstat -r 2>/dev/null | grep -q "is running" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  show_log "$name"
  fail "the private cupsd $name did not start"
}

# The print-to-PDF queue: the cups-pdf PPD, but with PDF as the final
# format, so that the filters' PDF lands at the file: device.
sed 's/^\*LanguageLevel:.*/&\n*cupsFilter2: "application\/vnd.cups-pdf application\/pdf 0 -"/' \
  /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd >"$work/pdf.ppd"
grep -q '^\*cupsFilter2:' "$work/pdf.ppd" || fail "could not make the PDF queue's PPD"
add_pdf_queue() {  # socket, where the PDF goes
  CUPS_SERVER=$1 lpadmin -p PDF -E -v "file://$2" -P "$work/pdf.ppd" 2>/dev/null
}

free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

listening() {  # port: whether something takes connections there, for up to 5 s
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

start_scheduler main
export CUPS_SERVER=$work/main/cups.sock
add_pdf_queue "$CUPS_SERVER" "$work/out/job.pdf"
lpadmin -d PDF
[[ $(lpstat -d) == *": PDF" ]] || fail "the PDF queue is not the default: $(lpstat -d)"
lpadmin -p Stopped -E -v "file://$work/out/stopped.pdf" -P "$work/pdf.ppd" 2>/dev/null
cupsdisable -r "paper jam" Stopped
lpadmin -p Rejecting -E -v "file://$work/out/rejecting.pdf" -P "$work/pdf.ppd" 2>/dev/null
cupsreject -r "out of toner" Rejecting

# The driverless printer, and its queue made from what the printer says of
# itself over IPP. ippeveprinter, CUPS's reference printer, will not start on
# Debian 12 without a DNS-SD daemon, even with -r off; then a second private
# scheduler answers in its place on the loopback port.
port=$(free_port)
uri=
if command -v ippeveprinter >/dev/null; then
  ippeveprinter -p "$port" -n localhost -r off -k -d "$work/ipp" -f application/pdf \
    "Ledgerwright test" >"$work/ippeveprinter.log" 2>&1 &
  pids+=($!)
  if kill -0 "${pids[-1]}" 2>/dev/null && listening "$port"; then
    uri=ipp://localhost:$port/ipp/print
    driverless_jobs=$work/ipp
  else
    echo "25-cups-printing: ippeveprinter cannot run here" \
      "($(head -n 1 "$work/ippeveprinter.log")); a second scheduler stands in for the printer"
  fi
fi
if [[ -z $uri ]]; then
  start_scheduler printer "127.0.0.1:$port"
  mkdir -p "$work/printer/out"
  add_pdf_queue "$work/printer/cups.sock" "$work/printer/out/job.pdf"
  listening "$port" || fail "the second scheduler does not answer on port $port"
  uri=ipp://127.0.0.1:$port/printers/PDF
  driverless_jobs=$work/printer/out
fi
lpadmin -p Driverless -E -v "$uri" -m everywhere 2>/dev/null ||
  fail "no driverless queue for $uri"
export LEDGERWRIGHT_CUPS_DRIVERLESS_JOBS=$driverless_jobs

export LEDGERWRIGHT_CUPS_SERVER=$CUPS_SERVER
export LEDGERWRIGHT_CUPS_PDF=$work/out/job.pdf
export LEDGERWRIGHT_PDF_TEXT="/usr/bin/python3 $repo/scripts/checks/pdf_text.py"
if ! "$build/tests/e2e_tests" --gtest_filter='CupsPrintingTest.*' --gtest_brief=1; then
  show_log main
  [[ -d $work/printer ]] && show_log printer
  fail "printing through CUPS failed"
fi

# poppler's view of the same PDF.
pages=$(pdfinfo "$work/out/job.pdf" | sed -n 's/^Pages: *//p')
[[ $pages == 1 ]] || fail "the PDF has $pages pages, not one"
title=$(pdfinfo "$work/out/job.pdf" | sed -n 's/^Title: *//p')
[[ $title == 2412CAFe.LWR ]] || fail "the PDF's title reads '$title', not the order's name 2412CAFe.LWR"
echo "25-cups-printing: the PDF queue gave one page ($(pdfinfo "$work/out/job.pdf" |
  sed -n 's/^Page size: *//p')), read back row by row"
