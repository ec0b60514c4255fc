#pragma once
// The pattern of --list: the orders whose supplier, catalogue numbers,
// descriptions or comments hold it, ignoring case.

#include <string>
#include <string_view>

#include "app/order/purchase_order.h"

namespace lw::batch {

// Texts as a pattern sees them: code points with the letters A to Z and the
// accented capitals of code page 437 made small. The pattern is UTF-8; a
// byte that is not UTF-8 stands for a character no order holds (U+FFFD).
std::u32string FoldedFromUtf8(std::string_view utf8);
std::u32string FoldedFromCp437(std::string_view cp437);

// Whether the order holds the folded pattern; an empty pattern keeps every order.
bool Matches(const app::PurchaseOrder& order, const std::u32string& pattern);

}  // namespace lw::batch
