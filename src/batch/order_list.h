#pragma once
// The listing of --list: one line per order (file, date, supplier, items,
// grand total).

#include <string>
#include <vector>

#include "batch/order_scan.h"

namespace lw::batch {

// In columns aligned for a terminal under a heading, or separated by tabs
// without one, for sort, cut or awk.
std::string ListLines(const std::vector<ListedOrder>& orders, bool aligned);

}  // namespace lw::batch
