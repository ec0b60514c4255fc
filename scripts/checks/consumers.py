"""What real readers make of the program's outputs, for scripts/checks/35-consumers.sh.
Each subcommand reads what a tool made of the saved orders that
consumer_orders.py writes and fails (exit 1, the differences on standard
error) where it differs from what the orders show.

  consumers.py workbook ORDERS.xlsx         the workbook, read with openpyxl
  consumers.py office-workbook DIR          LibreOffice's CSV of each sheet of it
  consumers.py office-csv ITEMS.xlsx        the CSV opened with the README's setting
  consumers.py csv ITEMS.csv ORDERS.csv     the CSV, read with Python's csv module
  consumers.py pandas ORDERS.csv            the CSV's dates and totals in pandas
  consumers.py pdf ORDER.LWR LAYOUT FIXED   pdftotext -layout and -fixed 6 of its PDF
"""

import csv
import datetime
import sys

FORMULA = '=HYPERLINK("http://x.example/","y")'
# The orders in date order (31/02/2026 sorts as the 31st day of February):
# file, date as the form shows it, the calendar date or None, supplier, the
# descriptions of its two items.
ORDERS = [
    ("3102ZEBR.LWR", "31/02/2026", None, "Zebra Supplies", ["Widgets", "+1 sprockets"]),
    ("1503ACME.LWR", "15/03/2026", datetime.date(2026, 3, 15), "Acme Tools",
     ["Widgets", "Gadgets, large"]),
    ("0201CAFE.LWR", "02/01/2027", datetime.date(2027, 1, 2), "Café Müller",
     [FORMULA, '"Quoted", with a comma']),
]
ITEMS = [("AB-100", 3, 2.50, 7.50), ("CD-7", 2, 10.00, 20.00)]
TOTALS = {"subtotal": 27.50, "shipping": 4.00, "other": 0.00, "percent": 8, "tax": 2.20,
          "grand": 33.70}
ORDER_HEADINGS = ["File", "Date", "Supplier", "Address", "City", "State", "Zip", "Phone",
                  "Mail", "Taken by", "Card number", "Cheque number", "Money order number",
                  "COD", "Items", "Subtotal", "Shipping charges", "Other charges",
                  "Tax percent", "Tax", "Grand total", "Comments"]
ITEM_HEADINGS = ["File", "Date", "Supplier", "Catalogue number", "Quantity", "Description",
                 "Unit price", "Extension"]

failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: {got!r}, not {wanted!r}")


def finish(what):
    if failures:
        for failure in failures:
            print(f"consumers.py {what}: {failure}", file=sys.stderr)
        sys.exit(1)
    print(f"consumers.py {what}: as the orders show")


def item_rows():
    for name, shown, date, supplier, descriptions in ORDERS:
        for (cat_no, quantity, price, extension), description in zip(ITEMS, descriptions):
            yield name, shown, date, supplier, cat_no, quantity, description, price, extension


def check_workbook(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    expect("sheets", book.sheetnames, ["Orders", "Line items"])
    orders, items = book["Orders"], book["Line items"]
    for sheet, headings in ((orders, ORDER_HEADINGS), (items, ITEM_HEADINGS)):
        expect(f"{sheet.title}: frozen panes", sheet.freeze_panes, "A2")
        expect(f"{sheet.title}: headings", [c.value for c in sheet[1]], headings)
        for row in sheet.iter_rows():
            for cell in row:
                if cell.data_type == "f":
                    failures.append(f"{sheet.title}!{cell.coordinate} is a formula: {cell.value}")
        # Every column as wide as what it shows (a date or an amount as shown).
        for column in sheet.iter_cols():
            def shown(cell):
                if isinstance(cell.value, datetime.datetime):
                    return 10
                if isinstance(cell.value, float) or cell.number_format == "0.00":
                    return len(f"{cell.value:.2f}")
                return len(str(cell.value)) if cell.value is not None else 0
            letter = column[0].column_letter
            width = sheet.column_dimensions[letter].width
            widest = max(shown(cell) for cell in column)
            if width < widest:
                failures.append(f"{sheet.title}: column {letter} is {width} wide for {widest}")

    def date_cell(what, cell, shown, date):
        if date is None:
            expect(f"{what}: a date that is no day, as text", (cell.data_type, cell.value),
                   ("s", shown))
        else:
            expect(f"{what}: a date cell", (cell.data_type, cell.value, cell.number_format),
                   ("d", datetime.datetime(date.year, date.month, date.day), "yyyy-mm-dd"))

    def amount_cell(what, cell, value):
        expect(f"{what}: a number shown with two decimals",
               (cell.data_type, cell.number_format), ("n", "0.00"))
        expect(f"{what}: its value", round(cell.value, 2), value)

    rows = list(orders.iter_rows(min_row=2))
    expect("Orders: rows", len(rows), len(ORDERS))
    for row, (name, shown, date, supplier, _) in zip(rows, ORDERS):
        cells = dict(zip(ORDER_HEADINGS, row))
        expect(f"{name}: file", (cells["File"].data_type, cells["File"].value), ("s", name))
        date_cell(name, cells["Date"], shown, date)
        expect(f"{name}: supplier", cells["Supplier"].value, supplier)
        expect(f"{name}: items", (cells["Items"].data_type, cells["Items"].value), ("n", 2))
        expect(f"{name}: tax percent", cells["Tax percent"].value, TOTALS["percent"])
        for heading, key in (("Subtotal", "subtotal"), ("Shipping charges", "shipping"),
                             ("Other charges", "other"), ("Tax", "tax"),
                             ("Grand total", "grand")):
            amount_cell(f"{name}: {heading}", cells[heading], TOTALS[key])
    # Amounts that sum: the grand totals add up to three orders' worth.
    expect("the sum of the grand totals", round(sum(r[20].value for r in rows), 2),
           round(3 * TOTALS["grand"], 2))

    rows = list(items.iter_rows(min_row=2))
    expected = list(item_rows())
    expect("Line items: rows", len(rows), len(expected))
    for row, (name, shown, date, supplier, cat_no, quantity, description, price,
              extension) in zip(rows, expected):
        cells = dict(zip(ITEM_HEADINGS, row))
        what = f"{name} {cat_no}"
        date_cell(what, cells["Date"], shown, date)
        expect(f"{what}: supplier", cells["Supplier"].value, supplier)
        expect(f"{what}: description, a text cell as typed",
               (cells["Description"].data_type, cells["Description"].value), ("s", description))
        expect(f"{what}: quantity", cells["Quantity"].value, quantity)
        amount_cell(f"{what}: unit price", cells["Unit price"], price)
        amount_cell(f"{what}: extension", cells["Extension"], extension)
    finish("workbook")


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, strict=True))


def iso(date, shown):
    return date.isoformat() if date else shown


def check_office_workbook(directory):
    """The sheets as LibreOffice shows them (its CSV of the cells as shown)."""
    orders = read_csv(f"{directory}/orders-Orders.csv")
    expect("Orders: headings", orders[0], ORDER_HEADINGS)
    for row, (name, shown, date, supplier, _) in zip(orders[1:], ORDERS):
        cells = dict(zip(ORDER_HEADINGS, row))
        expect(f"{name}: as shown",
               [cells[h] for h in ("File", "Date", "Supplier", "Subtotal", "Tax", "Grand total")],
               [name, iso(date, shown), supplier, "27.50", "2.20", "33.70"])
    items = read_csv(f"{directory}/orders-Line items.csv")
    for row, (name, shown, date, supplier, cat_no, quantity, description, price,
              extension) in zip(items[1:], item_rows()):
        expect(f"{name} {cat_no}: as shown", row,
               [name, iso(date, shown), supplier, cat_no, str(quantity), description,
                f"{price:.2f}", f"{extension:.2f}"])
    expect("Line items: rows", len(items) - 1, len(list(item_rows())))
    finish("office-workbook")


def spreadsheet_text(text):
    """A text as the CSV writes it: after an apostrophe where a spreadsheet would run it."""
    return "'" + text if text[:1] in ("=", "+", "@", "\t", "\r") else text


def check_office_csv(path):
    """The CSV of line items opened in LibreOffice with the README's import setting."""
    import openpyxl
    sheet = openpyxl.load_workbook(path).active
    rows = list(sheet.iter_rows(min_row=2))
    expected = list(item_rows())
    expect("rows", len(rows), len(expected))
    for row, (name, shown, date, supplier, cat_no, quantity, description, price,
              extension) in zip(rows, expected):
        what = f"{name} {cat_no}"
        values = [c.value for c in row]
        wanted_date = datetime.datetime(date.year, date.month, date.day) if date else shown
        expect(f"{what}: cells", values,
               [name, wanted_date, supplier, cat_no, quantity, spreadsheet_text(description),
                price, extension])
        expect(f"{what}: no formula", [c.data_type for c in row if c.data_type == "f"], [])
    finish("office-csv")


def check_csv(items_path, orders_path):
    for path in (items_path, orders_path):
        with open(path, "rb") as f:
            data = f.read()
        expect(f"{path}: no byte-order mark", data[:3] == b"\xef\xbb\xbf", False)
        expect(f"{path}: CRLF line ends", data.count(b"\r\n"), data.count(b"\n"))
    items = read_csv(items_path)
    expect("items: heading", items[0], ["file", "date", "supplier", "catalogue number",
                                        "quantity", "description", "unit price", "extension"])
    expect("items: rows", items[1:],
           [[name, iso(date, shown), supplier, cat_no, str(quantity),
             spreadsheet_text(description), f"{price:.2f}", f"{extension:.2f}"]
            for name, shown, date, supplier, cat_no, quantity, description, price, extension
            in item_rows()])
    orders = read_csv(orders_path)
    expect("orders: heading", orders[0], ["file", "date", "supplier", "items", "subtotal",
                                          "shipping charges", "other charges", "tax percent",
                                          "tax", "grand total"])
    expect("orders: rows", orders[1:],
           [[name, iso(date, shown), supplier, "2", "27.50", "4.00", "0.00", "8", "2.20",
             "33.70"] for name, shown, date, supplier, _ in ORDERS])
    finish("csv")


def check_pandas(orders_path):
    import pandas
    frame = pandas.read_csv(orders_path)
    dates = pandas.to_datetime(frame["date"], format="%Y-%m-%d", errors="coerce")
    for (name, shown, date, _, _), got in zip(ORDERS, dates):
        expect(f"{name}: date", None if pandas.isna(got) else got.date(), date)
    expect("the sum of the grand totals", round(frame["grand total"].sum(), 2),
           round(3 * TOTALS["grand"], 2))
    finish("pandas")


def check_pdf(order_path, layout_path, fixed_path):
    with open(order_path, "rb") as f:
        image = f.read()
    rows = [image[at:at + 80].decode("cp437").rstrip() for at in range(0, 23 * 80, 80)]
    rows += ["", ""]  # the two hint rows, blank while the form is printed
    with open(layout_path, encoding="utf-8") as f:
        layout = [line.rstrip() for line in f.read().split("\f")[0].split("\n")]
    with open(fixed_path, encoding="utf-8") as f:
        fixed = [line.rstrip() for line in f.read().split("\f")[0].split("\n")]

    # -layout: every row, in order, its words as on the form.
    def words(line):
        return " ".join(line.split())
    shown = [words(line) for line in layout if line.strip()]
    expect("pdftotext -layout: the rows", shown, [words(row) for row in rows if row.strip()])
    # -fixed 6 (a character every sixth of an inch, 12 to the inch): each
    # row in its columns, after the left margin of three quarters of an inch.
    margin = " " * 9
    printed = [line[len(margin):] if line.startswith(margin) else line for line in fixed]
    while printed and not printed[-1]:
        printed.pop()
    expect("pdftotext -fixed 6: the rows in their columns", printed[:len(rows)],
           [row for row in rows][:len(printed)])
    expect("pdftotext -fixed 6: row count", len(printed), len(rows) - 2)
    finish("pdf")


def main():
    command, *arguments = sys.argv[1:]
    {
        "workbook": check_workbook,
        "office-workbook": check_office_workbook,
        "office-csv": check_office_csv,
        "csv": check_csv,
        "pandas": check_pandas,
        "pdf": check_pdf,
    }[command](*arguments)


if __name__ == "__main__":
    main()
