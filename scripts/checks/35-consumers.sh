#!/usr/bin/env bash
# Real readers of what the program writes, none of them ours: three saved
# orders (an accented supplier, a description that begins with "=", one with
# quotes and a comma, a date that is no day of the calendar) go through
# --xlsx, --csv, --csv=orders and --pdf, and
# - the workbook is read with openpyxl (sheets, cell types, values, number
#   formats, the frozen heading row, the widths) and, when it installs, by
#   LibreOffice headless (each sheet to CSV as shown: accents and amounts, and
#   in a German LibreOffice the amounts as numbers with decimal commas);
# - the CSV with Python's csv module, sqlite3's .import --csv, and when they
#   install, pandas (dates as the right days), LibreOffice with the import
#   setting the README gives, and hledger with doc/hledger-orders.rules;
# - the PDF with pdftotext -layout (every row) and pdfinfo (one page, the
#   paper of /etc/papersize's kind or --paper, the title), to a file and to a
#   pipe.
# A reader that cannot be installed is skipped, and the check says so and why.
# Reuses the Release build in build-tests that scripts/test.sh has made.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
scripts/setup.sh tests consumers

fail() {
  echo "35-consumers: $*" >&2
  exit 1
}
say() { echo "35-consumers: $*"; }

build=${LEDGERWRIGHT_CHECK_BUILD:-$repo/build-tests}  # another build directory, for trying the check
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLEDGERWRIGHT_TESTS=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target ledgerwright ledgerwright-export >/dev/null
lw=$build/ledgerwright

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home  # LibreOffice's profile and anything else a reader keeps
mkdir -p "$HOME" "$work/orders" "$work/out"
unset PAPERSIZE
py=/usr/bin/python3  # Debian's, for which python3-openpyxl and python3-pandas are made
check=("$py" "$repo/scripts/checks/consumers.py")
orders=$work/orders
out=$work/out

"$py" scripts/checks/consumer_orders.py fuzz/corpus/saved_order_fuzzer/acme_two_items "$orders"
(
  cd "$orders"
  "$lw" --xlsx "$out/orders.xlsx"
  "$lw" --csv >"$out/items.csv"
  "$lw" --csv=orders >"$out/orders.csv"
) || fail "the exports failed"

# The workbook with openpyxl; the CSV with Python's csv module.
"${check[@]}" workbook "$out/orders.xlsx" || fail "openpyxl reads the workbook otherwise"
"${check[@]}" csv "$out/items.csv" "$out/orders.csv" || fail "csv reads the CSV otherwise"

# With a pattern, the workbook holds only the orders that hold it.
(cd "$orders" && "$lw" --xlsx "$out/acme.xlsx" ACME) || fail "--xlsx with a pattern failed"
rows=$("$py" -c 'import openpyxl, sys
book = openpyxl.load_workbook(sys.argv[1])
print(book["Orders"].max_row, book["Line items"].max_row, book["Orders"]["A2"].value)' \
  "$out/acme.xlsx")
[[ $rows == "2 3 1503ACME.LWR" ]] || fail "the workbook of the orders that hold ACME: $rows"
say "openpyxl: --xlsx FILE ACME holds the one order that holds it"

# The CSV in sqlite3: its heading names the columns, the amounts sum.
got=$(sqlite3 :memory: -cmd ".import --csv $out/orders.csv orders" \
  -cmd ".import --csv $out/items.csv items" \
  "select (select group_concat(date || ' ' || supplier, '; ') from orders),
          (select printf('%.2f', sum(\"grand total\")) from orders),
          (select count(*) || ' ' || printf('%.2f', sum(extension)) from items
            where description like '''=HYPERLINK%');")
want="31/02/2026 Zebra Supplies; 2026-03-15 Acme Tools; 2027-01-02 Café Müller|101.10|1 7.50"
[[ $got == "$want" ]] || fail "sqlite3 .import --csv gives '$got', not '$want'"
say "sqlite3 .import --csv: as the orders show"

# The PDF: the system's paper (PAPERCONF stands for /etc/papersize), --paper,
# A4 when nothing names one; every row read back; to a pipe too.
pdf_info() { pdfinfo "$1" | sed -n -e 's/^Pages: *//p' -e 's/^Page size: *//p' -e 's/^Title: *//p' |
  paste -sd '|'; }
echo letter >"$work/papersize"
(cd "$orders" && PAPERCONF=$work/papersize "$lw" --pdf 0201CAFE.LWR) || fail "--pdf failed"
[[ -f $orders/0201CAFE.pdf ]] || fail "--pdf wrote no 0201CAFE.pdf in the current directory"
got=$(pdf_info "$orders/0201CAFE.pdf")
[[ $got == "0201CAFE.LWR|1|612 x 792 pts (letter)" ]] || fail "pdfinfo of the letter PDF: $got"
PAPERCONF=$work/papersize "$lw" --paper a4 --pdf "$orders/0201CAFE.LWR" "$out/cafe.pdf"
got=$(pdf_info "$out/cafe.pdf")
[[ $got == "0201CAFE.LWR|1|595.276 x 841.89 pts (A4)" ]] || fail "pdfinfo with --paper a4: $got"
PAPERCONF=$work/none "$lw" --pdf "$orders/1503ACME.LWR" - >"$out/acme.pdf" ||
  fail "--pdf to a pipe failed"
got=$(pdf_info "$out/acme.pdf")
[[ $got == "1503ACME.LWR|1|595.276 x 841.89 pts (A4)" ]] ||
  fail "pdfinfo of the PDF with no paper named: $got"
for order in 0201CAFE 1503ACME; do
  pdf=$out/cafe.pdf
  [[ $order == 1503ACME ]] && pdf=$out/acme.pdf
  pdftotext -layout "$pdf" "$out/$order.layout.txt"
  pdftotext -layout -fixed 6 "$pdf" "$out/$order.fixed.txt"
  "${check[@]}" pdf "$orders/$order.LWR" "$out/$order.layout.txt" "$out/$order.fixed.txt" ||
    fail "pdftotext reads the PDF of $order.LWR otherwise"
done
say "pdfinfo: one page, the paper asked for, the order's name as the title"

# pandas, when it installs.
if scripts/setup.sh pandas >"$work/pandas-setup.txt" 2>&1; then
  "${check[@]}" pandas "$out/orders.csv" || fail "pandas reads the CSV otherwise"
else
  say "pandas SKIPPED: python3-pandas could not be installed ($(tail -n 1 "$work/pandas-setup.txt"))"
fi

# LibreOffice headless, when it installs: each sheet of the workbook to CSV
# as shown, and the line items' CSV opened with the README's setting (comma,
# double quote, UTF-8, English (USA) numbers) and saved as a workbook.
if scripts/setup.sh office >"$work/office-setup.txt" 2>&1; then
  office=(timeout 300 soffice "-env:UserInstallation=file://$work/office" --headless)
  "${office[@]}" --convert-to \
    'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1' \
    --outdir "$out" "$out/orders.xlsx" >"$work/office.txt" 2>&1 ||
    { cat "$work/office.txt" >&2; fail "LibreOffice did not convert the workbook"; }
  "${check[@]}" office-workbook "$out" || fail "LibreOffice shows the workbook otherwise"
  # In a German LibreOffice the amounts are numbers shown with decimal commas, not texts.
  mkdir -p "$out/de"
  LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 "${office[@]}" --convert-to \
    'csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,true,false,false,-1' \
    --outdir "$out/de" "$out/orders.xlsx" >"$work/office.txt" 2>&1 ||
    { cat "$work/office.txt" >&2; fail "a German LibreOffice did not convert the workbook"; }
  grep -q '^1503ACME.LWR;2026-03-15;Acme Tools;.*;2;27,50;4,00;0,00;8;2,20;33,70;$' \
    "$out/de/orders-Orders.csv" ||
    fail "a German LibreOffice shows the amounts otherwise: $(sed -n 3p "$out/de/orders-Orders.csv")"
  say "LibreOffice in German: the amounts are numbers (27,50)"
  "${office[@]}" --infilter='CSV:44,34,76,1,,1033' --convert-to xlsx --outdir "$out/csv" \
    "$out/items.csv" >"$work/office.txt" 2>&1 ||
    { cat "$work/office.txt" >&2; fail "LibreOffice did not open the CSV"; }
  "${check[@]}" office-csv "$out/csv/items.xlsx" ||
    fail "LibreOffice opens the CSV otherwise with the README's setting"
else
  say "LibreOffice SKIPPED: libreoffice-calc-nogui could not be installed" \
    "($(tail -n 1 "$work/office-setup.txt"))"
fi

# hledger with the rules file the README shows, when it installs: one
# transaction an order of a calendar date, the grand totals summed.
if scripts/setup.sh hledger >"$work/hledger-setup.txt" 2>&1; then
  rules=(hledger -f "$out/orders.csv" --rules-file doc/hledger-orders.rules)
  printed=$("${rules[@]}" print) || fail "hledger refused the CSV: $printed"
  for line in "2026-03-15 (1503ACME.LWR) Acme Tools" "2027-01-02 (0201CAFE.LWR) Café Müller"; do
    [[ $printed == *"$line"* ]] || fail "hledger print lacks '$line': $printed"
  done
  [[ $printed != *ZEBR* ]] || fail "hledger took the order of no calendar date: $printed"
  total=$("${rules[@]}" balance expenses --flat --no-total | tr -s ' ')
  [[ $total == " 67.40 expenses:purchases" ]] || fail "hledger's balance: '$total'"
  say "hledger: one transaction an order, 67.40 in expenses:purchases"
else
  say "hledger SKIPPED: hledger could not be installed ($(tail -n 1 "$work/hledger-setup.txt"))"
fi
say "every reader took what the program wrote"
