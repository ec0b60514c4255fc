#pragma once
// Reading a saved order from its file.

#include <string_view>
#include <variant>

#include "app/order/saved_order.h"
#include "platform/read_only_files.h"

namespace lw::app {

// The saved order in the file at `path`, or why there is none: the system's
// reason when the file cannot be read, the reader's when it is no order.
std::variant<SavedOrder, UnreadableOrder> LoadSavedOrder(platform::ReadOnlyFiles& files,
                                                         std::string_view path);

}  // namespace lw::app
