#pragma once
// Reading a saved order from its file.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/order/saved_order.h"
#include "platform/read_only_files.h"

namespace lw::app {

// The bytes of the file at `path` when it has the length of a saved order,
// or why it is none: the system's reason when the file cannot be read, the
// length's when it is longer or shorter.
// `listed`: the file was found regular by a listing of its directory.
std::variant<std::string, UnreadableOrder> ReadSavedOrderFile(platform::ReadOnlyFiles& files,
                                                              std::string_view path,
                                                              bool listed = false);

// The same for a file that a listing of its directory found regular, its
// bytes read into `room`, whose room is kept from file to file: why it is no
// saved order, or nothing.
std::optional<UnreadableOrder> ReadListedSavedOrderFile(platform::ReadOnlyFiles& files,
                                                        std::string_view path,
                                                        platform::FileStart& room);

// The saved order in the file at `path` and the form showing it, or why
// there is none: the system's reason when the file cannot be read, the
// reader's when it is no order.
std::variant<SavedOrder, UnreadableOrder> LoadSavedOrder(platform::ReadOnlyFiles& files,
                                                         std::string_view path);

}  // namespace lw::app
