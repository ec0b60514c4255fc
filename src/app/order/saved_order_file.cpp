#include "app/order/saved_order_file.h"

namespace lw::app {

std::variant<std::string, UnreadableOrder> ReadSavedOrderFile(platform::ReadOnlyFiles& files,
                                                              std::string_view path,
                                                              bool listed) {
  constexpr auto kLength = static_cast<std::size_t>(store::kOrderTextLength);
  // One byte more than an order is enough to tell a longer file.
  auto read = listed ? files.ReadListedFileStart(path, kLength + 1)
                     : files.ReadFileStart(path, kLength + 1);
  if (auto* problem = std::get_if<platform::FileProblem>(&read)) {
    return UnreadableOrder{std::move(problem->reason)};
  }
  platform::FileStart& start = std::get<platform::FileStart>(read);
  if (auto wrong = WrongLength(start.size)) {
    return *wrong;
  }
  return std::move(start.bytes);
}

std::variant<SavedOrder, UnreadableOrder> LoadSavedOrder(platform::ReadOnlyFiles& files,
                                                         std::string_view path) {
  auto bytes = ReadSavedOrderFile(files, path);
  if (auto* refused = std::get_if<UnreadableOrder>(&bytes)) {
    return *refused;
  }
  return ReadSavedOrder(std::get<std::string>(bytes));
}

}  // namespace lw::app
