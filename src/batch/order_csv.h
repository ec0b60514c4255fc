#pragma once
// The CSV of --csv (a row per line item) and --csv=orders (a row per order):
// RFC 4180 in UTF-8, with a heading row.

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

}  // namespace lw::batch
