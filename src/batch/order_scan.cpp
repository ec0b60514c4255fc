#include "batch/order_scan.h"

#include <algorithm>

#include "app/order/saved_order_file.h"
#include "platform/safe_text.h"

namespace lw::batch {
namespace {

constexpr std::string_view kProgram = "ledgerwright: ";

}  // namespace

std::optional<std::string> ScanSavedOrders(platform::ReadOnlyFiles& files,
                                           const std::string& directory,
                                           const OrderScan& scan) {
  auto listing = files.ListDirectory(directory);
  if (const auto* problem = std::get_if<platform::FileProblem>(&listing)) {
    const std::string where = directory == "." ? "the current directory"
                                               : "the directory " + platform::SafeText(directory);
    return std::string(kProgram) + "cannot read " + where + ": " + problem->reason + "\n";
  }
  const auto& entries = std::get<std::vector<platform::DirectoryEntry>>(listing);
  // The entries' places sorted, not the entries: a sort of a hundred thousand
  // names moves far less.
  std::vector<const platform::DirectoryEntry*> sorted;
  sorted.reserve(entries.size());
  for (const platform::DirectoryEntry& entry : entries) {
    sorted.push_back(&entry);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const auto* a, const auto* b) { return a->name < b->name; });

  // One order and one file's bytes at a time, their room kept from file to file.
  app::PurchaseOrder order;
  app::ShownAmounts shown;
  std::string path = directory + "/";
  const std::size_t pathStart = path.size();
  for (const platform::DirectoryEntry* const listed : sorted) {
    const platform::DirectoryEntry& entry = *listed;
    if (entry.kind == platform::EntryKind::kDirectory) {
      continue;
    }
    std::optional<app::UnreadableOrder> refused;
    if (entry.kind != platform::EntryKind::kFile) {
      refused = app::UnreadableOrder{"not a regular file"};
    } else {
      path.resize(pathStart);
      path += entry.name;
      auto bytes = app::ReadSavedOrderFile(files, path, true);
      if (auto* unreadable = std::get_if<app::UnreadableOrder>(&bytes)) {
        refused = std::move(*unreadable);
      } else {
        refused = app::ReadOrderValues(std::get<std::string>(bytes), order, shown);
      }
    }
    const bool goOn =
        refused ? scan.passOver(std::string(kProgram) + "passed over " +
                                platform::SafeText(entry.name) + ": " + refused->reason + "\n")
                : scan.take(entry.name, order, shown);
    if (!goOn) {
      break;
    }
  }
  return std::nullopt;
}

}  // namespace lw::batch
