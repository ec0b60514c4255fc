#include "batch/order_text.h"

#include <algorithm>

#include "platform/cp437.h"

namespace lw::batch {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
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
