#pragma once
// The CSV of --csv (a row per line item) and --csv=orders (a row per order):
// RFC 4180 in UTF-8, with a heading row.

#include <functional>
#include <string>
#include <string_view>

#include "app/order/purchase_order.h"
#include "app/order/saved_order.h"

namespace lw::batch {

enum class CsvRows {
  kLineItems,  // file, date, supplier, catalogue number, quantity, description, price, extension
  kOrders,     // file, date, supplier, items, the charges, the tax and the totals
};

// The heading row.
std::string CsvHeading(CsvRows rows);

// The order's rows: one, or one per line item with a quantity (none for an
// order without one). The extensions and totals are those their cells show.
std::string CsvRowsOf(CsvRows rows,
                      std::string_view file,
                      const app::PurchaseOrder& order,
                      const app::ShownAmounts& shown);

// The line items' rows of the order kept short while they wait for their
// place in date order: the fields every row begins with (file, date,
// supplier) once, then each row's own, each text after its length.
std::string CsvItemsRecord(std::string_view file,
                           const app::PurchaseOrder& order,
                           const app::ShownAmounts& shown);

// Each row of such a record, as the fields every row begins with and the
// row's own; stops at the first `write` that gives false, and gives whether
// every row was taken.
bool ForEachCsvItemRow(
    std::string_view record,
    const std::function<bool(std::string_view lead, std::string_view own)>& write);

}  // namespace lw::batch
