/*
 * Holds one order as plain values that the form's editing, totals and display code share. Default
 * member values make up the blank form, so assigning a fresh LineItem is how an item is cleared.
 */
#pragma once
// The order being entered. Texts are fixed-width, blank-padded code page 437
// strings holding exactly the characters of their cells.

#include <array>
#include <cstdint>
#include <string>

namespace lw::app {

inline constexpr int kLineItemCount = 14;

// The text lengths 11 and 40 must match the widths of kCatNoColumn and kDescriptionColumn.
struct LineItem {
  std::string catNo = std::string(11, ' ');
  std::int16_t quantity = 0;
  std::string description = std::string(40, ' ');
  float unitPrice = 0;
  // Stored, not computed on reading: it is set to quantity * unitPrice when the price is accepted,
  // and WorkOutTotals sums it as it stands.
  float extension = 0;
  friend bool operator==(const LineItem&, const LineItem&) = default;
};

struct PurchaseOrder {
  std::string orderDay = std::string(2, ' ');
  std::string orderMonth = std::string(2, ' ');
  std::string orderYear = std::string(4, ' ');
  std::string phoneMark = std::string(1, ' ');
  std::string mailMark = std::string(1, ' ');
  std::string cardNumber = std::string(14, ' ');
  std::string checkNumber = std::string(5, ' ');
  std::string moneyOrderNumber = std::string(11, ' ');
  std::string codMark = std::string(1, ' ');
  std::string takenBy = std::string(44, ' ');
  std::string orderedFrom = std::string(67, ' ');
  std::string address = std::string(72, ' ');
  std::string city = std::string(47, ' ');
  std::string state = std::string(3, ' ');
  std::string zip = std::string(11, ' ');

  // Item n of the form is items[n - 1].
  std::array<LineItem, kLineItemCount> items{};

  std::string comments = std::string(45, ' ');
  float shipping = 0;
  float otherCharges = 0;
  float taxPercent = 0;
  // The factor WorkOutTotals multiplies the subtotal by; taxPercent is not read there, so changing
  // that alone leaves the tax as it was.
  float taxRate = 0;
  float subtotal = 0;
  float tax = 0;
  float grandTotal = 0;

  friend bool operator==(const PurchaseOrder&, const PurchaseOrder&) = default;
};

}  // namespace lw::app
