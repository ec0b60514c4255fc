/*
 * Gets a saved order's bytes from disk and passes them to the reader. A system failure and a wrong
 * length both come back as an UnreadableOrder, so callers handle one kind of refusal. The length
 * is tested before any content is looked at.
 */
#include "app/order/saved_order_file.h"

namespace lw::app {
namespace {

// One byte more than an order is enough to tell a longer file.
constexpr auto kLimit = static_cast<std::size_t>(store::kOrderTextLength) + 1;

}  // namespace

std::variant<std::string, UnreadableOrder> ReadSavedOrderFile(platform::ReadOnlyFiles& files,
                                                              std::string_view path,
                                                              bool listed) {
  if (listed) {
    platform::FileStart room;
    if (auto refused = ReadListedSavedOrderFile(files, path, room)) {
      return std::move(*refused);
    }
    // The buffer is local to this call, so its bytes can be moved out; a caller reading many files
    // keeps one buffer by calling ReadListedSavedOrderFile itself.
    return std::move(room.bytes);
  }
  auto read = files.ReadFileStart(path, kLimit);
  if (auto* problem = std::get_if<platform::FileProblem>(&read)) {
    return UnreadableOrder{std::move(problem->reason)};
  }
  platform::FileStart& start = std::get<platform::FileStart>(read);
  if (auto wrong = WrongLength(start.size)) {
    return *wrong;
  }
  return std::move(start.bytes);
}

// A file of the wrong length is refused only after the read into `room`, so what `room` holds
// counts as an order's bytes only when nothing is returned.
std::optional<UnreadableOrder> ReadListedSavedOrderFile(platform::ReadOnlyFiles& files,
                                                        std::string_view path,
                                                        platform::FileStart& room) {
  if (auto problem = files.ReadListedFileStartInto(path, kLimit, room)) {
    return UnreadableOrder{std::move(problem->reason)};
  }
  return WrongLength(room.size);
}

std::variant<SavedOrder, UnreadableOrder> LoadSavedOrder(platform::ReadOnlyFiles& files,
                                                         std::string_view path) {
  // Takes the unlisted path, as `listed` defaults to false.
  auto bytes = ReadSavedOrderFile(files, path);
  if (auto* refused = std::get_if<UnreadableOrder>(&bytes)) {
    return *refused;
  }
  return ReadSavedOrder(std::get<std::string>(bytes));
}

}  // namespace lw::app
