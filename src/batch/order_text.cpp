#include "batch/order_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"

namespace lw::batch {

std::string_view Trimmed(std::string_view text) {
  // Shaped for speed: the fields are padded with blanks, and every field of
  // every order is trimmed; the blanks at the end are passed over eight at a time.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
  std::size_t end = text.size();
  for (std::uint64_t eight = 0; end >= 8; end -= 8) {
    std::memcpy(&eight, text.data() + end - 8, 8);
    if (eight != kEightBlanks) {
      break;
    }
  }
  while (end > 0 && text[end - 1] == ' ') {
    --end;
  }
  std::size_t first = 0;
  while (first < end && text[first] == ' ') {
    ++first;
  }
  return text.substr(first, end - first);
}

std::string Utf8(std::string_view cp437) {
  return platform::Cp437ToUtf8(Trimmed(cp437));
}

std::string DateText(const app::PurchaseOrder& order) {
  const std::string_view day = Trimmed(order.orderDay);
  const std::string_view month = Trimmed(order.orderMonth);
  const std::string_view year = Trimmed(order.orderYear);
  if (day.empty() && month.empty() && year.empty()) {
    return "";
  }
  return platform::Cp437ToUtf8(std::string(day) + "/" + std::string(month) + "/" +
                               std::string(year));
}

int ItemCount(const app::PurchaseOrder& order) {
  return static_cast<int>(
      std::count_if(order.items.begin(), order.items.end(),
                    [](const app::LineItem& item) { return item.quantity != 0; }));
}

}  // namespace lw::batch
