#include "batch/order_scan.h"

#include <algorithm>
#include <array>

#include "app/order/saved_order_file.h"
#include "batch/order_pattern.h"
#include "platform/safe_text.h"
#include "screen/number_text.h"

namespace lw::batch {
namespace {

constexpr std::string_view kProgram = "ledgerwright: ";

// The parts of the date read as numbers, the year first; a blank part is 0.
std::array<double, 3> DateKey(const app::PurchaseOrder& order) {
  return {screen::TextToNumber(order.orderYear), screen::TextToNumber(order.orderMonth),
          screen::TextToNumber(order.orderDay)};
}

std::variant<app::PurchaseOrder, app::UnreadableOrder> LoadOrder(
    platform::ReadOnlyFiles& files,
    const std::string& directory,
    const platform::DirectoryEntry& entry) {
  if (entry.kind != platform::EntryKind::kFile) {
    return app::UnreadableOrder{"not a regular file"};
  }
  auto bytes = app::ReadSavedOrderFile(files, directory + "/" + entry.name);
  if (auto* refused = std::get_if<app::UnreadableOrder>(&bytes)) {
    return *refused;
  }
  return app::ReadOrderValues(std::get<std::string>(bytes));
}

}  // namespace

OrderScan ScanSavedOrders(platform::ReadOnlyFiles& files,
                          const std::string& directory,
                          const std::u32string& pattern) {
  OrderScan scan;
  auto listing = files.ListDirectory(directory);
  if (const auto* problem = std::get_if<platform::FileProblem>(&listing)) {
    const std::string where = directory == "." ? "the current directory"
                                               : "the directory " + platform::SafeText(directory);
    scan.err = std::string(kProgram) + "cannot read " + where + ": " + problem->reason + "\n";
    scan.exitCode = 1;
    return scan;
  }
  auto& entries = std::get<std::vector<platform::DirectoryEntry>>(listing);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });

  for (const platform::DirectoryEntry& entry : entries) {
    if (entry.kind == platform::EntryKind::kDirectory) {
      continue;
    }
    auto loaded = LoadOrder(files, directory, entry);
    if (const auto* unreadable = std::get_if<app::UnreadableOrder>(&loaded)) {
      scan.err += std::string(kProgram) + "passed over " + platform::SafeText(entry.name) + ": " +
                  unreadable->reason + "\n";
      continue;
    }
    app::PurchaseOrder& order = std::get<app::PurchaseOrder>(loaded);
    if (Matches(order, pattern)) {
      scan.orders.push_back({entry.name, std::move(order)});
    }
  }
  // Oldest first; orders of one date by their file names (already in order).
  std::stable_sort(scan.orders.begin(), scan.orders.end(),
                   [](const ListedOrder& a, const ListedOrder& b) {
                     return DateKey(a.order) < DateKey(b.order);
                   });
  return scan;
}

}  // namespace lw::batch
