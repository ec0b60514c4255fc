#include "app/order/saved_order_file.h"

namespace lw::app {

std::variant<SavedOrder, UnreadableOrder> LoadSavedOrder(platform::ReadOnlyFiles& files,
                                                         std::string_view path) {
  constexpr auto kLength = static_cast<std::size_t>(store::kOrderTextLength);
  // One byte more than an order is enough to tell a longer file.
  auto read = files.ReadFileStart(path, kLength + 1);
  if (const auto* problem = std::get_if<platform::FileProblem>(&read)) {
    return UnreadableOrder{problem->reason};
  }
  const platform::FileStart& start = std::get<platform::FileStart>(read);
  if (start.size != kLength && start.size != 0) {
    return UnreadableOrder{"not a saved order: it holds " + CountText(start.size) +
                           " bytes where a saved order holds " + CountText(kLength)};
  }
  return ReadSavedOrder(start.bytes);
}

}  // namespace lw::app
