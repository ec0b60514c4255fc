"""Saved orders for the consumer check, made from one the program saved
(the seed of the saved-order fuzz target) by putting other texts into its
text cells: an accented supplier, a description a spreadsheet would run as
a formula, a quoted one with a comma, a date that is no calendar date. The
amounts stay those the file shows.

Usage: consumer_orders.py TEMPLATE DIRECTORY
"""

import sys

COLUMNS = 80


def put(image, row, column, width, text):
    """Writes text (code page 437), blank-padded to width, at row and column (from 1)."""
    data = text.encode("cp437").ljust(width, b" ")
    assert len(data) == width, text
    at = (row - 1) * COLUMNS + column - 1
    image[at:at + width] = data


def order(template, day, month, year, supplier, descriptions):
    image = bytearray(template)
    put(image, 1, 6, 2, day)
    put(image, 1, 9, 2, month)
    put(image, 1, 12, 4, year)
    put(image, 3, 14, 67, supplier)
    for item, description in enumerate(descriptions):
        put(image, 7 + item, 19, 40, description)
    return bytes(image)


def main():
    template_path, directory = sys.argv[1:]
    with open(template_path, "rb") as f:
        template = f.read()
    orders = {
        "1503ACME.LWR": template,
        "0201CAFE.LWR": order(template, "02", "01", "2027", "Café Müller",
                              ['=HYPERLINK("http://x.example/","y")', '"Quoted", with a comma']),
        "3102ZEBR.LWR": order(template, "31", "02", "2026", "Zebra Supplies",
                              ["Widgets", "+1 sprockets"]),
    }
    for name, data in orders.items():
        with open(f"{directory}/{name}", "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
