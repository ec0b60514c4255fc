#pragma once
// The CSV of --csv (a row per line item) and --csv=orders (a row per order):
// RFC 4180 in UTF-8, with a heading row.

#include <string>
#include <vector>

#include "batch/order_scan.h"

namespace lw::batch {

enum class CsvRows {
  kLineItems,  // file, date, supplier, catalogue number, quantity, description, price, extension
  kOrders,     // file, date, supplier, items, the charges, the tax and the totals
};

std::string CsvLines(const std::vector<ListedOrder>& orders, CsvRows rows);

}  // namespace lw::batch
