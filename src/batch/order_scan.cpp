#include "batch/order_scan.h"

#include <algorithm>
#include <cstdint>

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
  // The entries' places sorted, not the entries, each beside its name's
  // first eight bytes: a sort of a hundred thousand names moves far less,
  // and compares within one array, going to the names themselves only where
  // their first eight bytes are the same.
  struct Sorted {
    std::uint64_t prefix;  // the first eight bytes, big-endian, zeros after a shorter name
    const platform::DirectoryEntry* entry;
  };
  std::vector<Sorted> sorted;
  sorted.reserve(entries.size());
  for (const platform::DirectoryEntry& entry : entries) {
    std::uint64_t prefix = 0;
    for (std::size_t at = 0; at < 8; ++at) {
      prefix =
          prefix << 8 | (at < entry.name.size() ? static_cast<unsigned char>(entry.name[at]) : 0);
    }
    sorted.push_back({prefix, &entry});
  }
  std::sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    return a.prefix != b.prefix ? a.prefix < b.prefix : a.entry->name < b.entry->name;
  });

  // One order and one file's bytes at a time, their room kept from file to file.
  app::PurchaseOrder order;
  app::ShownAmounts shown;
  platform::FileStart room;
  std::string path = directory + "/";
  const std::size_t pathStart = path.size();
  for (std::size_t index = 0; index < sorted.size(); ++index) {
    const platform::DirectoryEntry& entry = *sorted[index].entry;
    // The entries lie in the directory's order, not the names': the next
    // one is fetched while this file is read, which would otherwise wait for
    // memory once an entry.
    if (index + 1 < sorted.size()) {
      __builtin_prefetch(sorted[index + 1].entry);
    }
    if (entry.kind == platform::EntryKind::kDirectory) {
      continue;
    }
    std::optional<app::UnreadableOrder> refused;
    if (entry.kind != platform::EntryKind::kFile) {
      refused = app::UnreadableOrder{"not a regular file"};
    } else {
      path.resize(pathStart);
      path += entry.name;
      refused = app::ReadListedSavedOrderFile(files, path, room);
      if (!refused) {
        refused = app::ReadOrderValues(room.bytes, order, shown);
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
