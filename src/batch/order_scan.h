#pragma once
// The saved orders of a directory, each file read once: what every output
// of the batch tool (the listing, the CSV) is made from, without holding
// more than one order at a time.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/order/purchase_order.h"
#include "app/order/saved_order.h"
#include "platform/read_only_files.h"

namespace lw::batch {

struct OrderScan {
  // Each saved order, with its file's name as it is in the directory and the
  // amounts its value cells show where its singles differ; both are valid
  // for the call only. False stops the scan.
  std::function<
      bool(std::string_view file, const app::PurchaseOrder& order, const app::ShownAmounts& shown)>
      take;
  // The line for standard error that names a file that is no order, and why
  // ("ledgerwright: passed over NOTES.TXT: not a saved order: ..."), its
  // name shown safely. False stops the scan.
  std::function<bool(std::string_view line)> passOver;
};

// Reads the files of `directory` in the order of their names, subdirectories
// left out. Gives the message for standard error when the directory cannot
// be read, else nothing.
std::optional<std::string> ScanSavedOrders(platform::ReadOnlyFiles& files,
                                           const std::string& directory,
                                           const OrderScan& scan);

}  // namespace lw::batch
