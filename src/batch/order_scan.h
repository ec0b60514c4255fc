#pragma once
// The saved orders of a directory, found and put in date order: what every
// output of the batch tool (the listing, the CSV) is made from.

#include <string>
#include <string_view>
#include <vector>

#include "app/order/purchase_order.h"
#include "platform/read_only_files.h"

namespace lw::batch {

struct ListedOrder {
  std::string file;  // the name in the directory, as it is
  app::PurchaseOrder order;
};

struct OrderScan {
  std::vector<ListedOrder> orders;  // oldest first; orders of one date by their file names
  std::string err;                  // one line for each file passed over, or the failure
  int exitCode = 0;
};

// Reads the files of the directory: those that are no order are passed over
// and named in `err`, subdirectories left out. With `pattern` (folded, as
// order_pattern.h folds it) only the orders that hold it are kept.
OrderScan ScanSavedOrders(platform::ReadOnlyFiles& files,
                          const std::string& directory,
                          const std::u32string& pattern);

}  // namespace lw::batch
