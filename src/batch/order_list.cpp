#include "batch/order_list.h"

#include <algorithm>
#include <array>

#include "batch/amount_text.h"
#include "batch/order_text.h"
#include "platform/safe_text.h"

namespace lw::batch {
namespace {

// The characters a terminal shows for UTF-8 text: every byte but the
// continuation bytes.
std::size_t ShownWidth(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::string ListLines(const std::vector<ListedOrder>& orders, bool aligned) {
  std::vector<std::array<std::string, 5>> rows;
  if (aligned && !orders.empty()) {
    rows.push_back({"File", "Date", "Supplier", "Items", "Grand total"});
  }
  for (const ListedOrder& listed : orders) {
    rows.push_back({platform::SafeText(listed.file), DateText(listed.order),
                    Utf8(listed.order.orderedFrom), std::to_string(ItemCount(listed.order)),
                    AmountText(listed.order.grandTotal)});
  }
  std::string out;
  if (!aligned) {
    for (const auto& row : rows) {
      out += row[0] + "\t" + row[1] + "\t" + row[2] + "\t" + row[3] + "\t" + row[4] + "\n";
    }
    return out;
  }
  std::array<std::size_t, 5> widths{};
  for (const auto& row : rows) {
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], ShownWidth(row[column]));
    }
  }
  // Counts and amounts stand right-aligned, the texts left-aligned.
  constexpr std::array<bool, 5> kRightAligned = {false, false, false, true, true};
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
      const std::string padding(widths[column] - ShownWidth(row[column]), ' ');
      if (column > 0) {
        line += "  ";
      }
      line += kRightAligned[column] ? padding + row[column] : row[column] + padding;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

}  // namespace lw::batch
