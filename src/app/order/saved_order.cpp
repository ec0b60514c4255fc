/*
 * Turns the bytes of a saved order into the order and its painted cells, and words the refusal of
 * a wrong length.
 */
#include "app/order/saved_order.h"

namespace lw::app {

std::variant<SavedOrder, UnreadableOrder> ReadSavedOrder(std::string_view bytes) {
  auto values = ReadOrderValues(bytes);
  if (auto* refused = std::get_if<UnreadableOrder>(&values)) {
    return *refused;
  }
  SavedOrder saved;
  saved.order = std::move(std::get<PurchaseOrder>(values));
  // Painting must follow a successful read: the painter indexes the bytes without checking their
  // length, and takes the colours of item cells from the quantities just read.
  saved.cells = PaintSavedOrder(bytes, saved.order);
  return saved;
}

std::optional<UnreadableOrder> WrongLength(std::uint64_t size) {
  if (size == 0) {
    return UnreadableOrder{"not a saved order: it is empty"};
  }
  if (size != static_cast<std::uint64_t>(store::kOrderTextLength)) {
    return UnreadableOrder{"not a saved order: it holds " + CountText(size) +
                           " bytes where a saved order holds " +
                           CountText(store::kOrderTextLength)};
  }
  return std::nullopt;
}

std::string CountText(std::uint64_t count) {
  std::string digits = std::to_string(count);
  // Working from the right keeps the positions still to come valid: 1234567 gets a comma at 4,
  // then at 1. Stopping at 0 keeps 123456 from starting with one.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

}  // namespace lw::app
