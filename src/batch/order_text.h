#pragma once
// The fields of a saved order as the batch tool's outputs write them: UTF-8,
// without the blanks that pad them.

#include <string>
#include <string_view>

#include "app/order/purchase_order.h"

namespace lw::batch {

// The text without its leading and trailing blanks.
std::string_view Trimmed(std::string_view text);

// A field's code page 437 text in UTF-8, trimmed.
std::string Utf8(std::string_view cp437);

// The date as the form shows it, each part without its blanks: "5/03/2026";
// nothing when the date was left blank.
std::string DateText(const app::PurchaseOrder& order);

// The line items with a quantity (a cleared item has none).
int ItemCount(const app::PurchaseOrder& order);

}  // namespace lw::batch
