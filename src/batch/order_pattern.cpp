/*
 * Finds a pattern in an order by turning both into code points with small letters and searching
 * one for the other. The caller folds the pattern once; Matches folds the order's fields as it
 * goes and stops at the first that holds it.
 */
#include "batch/order_pattern.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace lw::batch {
namespace {

char32_t Folded(char32_t character) {
  // Capitals lie 0x20 below their small letters in both ranges: U+00C9 becomes U+00E9. U+00D7, the
  // multiplication sign, lies among them but is no letter.
  if ((character >= U'A' && character <= U'Z') ||
      (character >= 0xC0 && character <= 0xDE && character != 0xD7)) {
    return character + 0x20;
  }
  return character;
}

bool Contains(const std::u32string& text, const std::u32string& pattern) {
  return text.find(pattern) != std::u32string::npos;
}

}  // namespace

std::u32string FoldedFromUtf8(std::string_view utf8) {
  std::u32string folded = platform::CharactersFromUtf8(utf8);
  for (char32_t& character : folded) {
    character = Folded(character);
  }
  return folded;
}

std::u32string FoldedFromCp437(std::string_view cp437) {
  std::u32string folded;
  for (const char c : cp437) {
    // Converted before folding, because Folded's ranges are Unicode, not code page 437.
    folded += Folded(platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  }
  return folded;
}

bool Matches(const app::PurchaseOrder& order, const std::u32string& pattern) {
  if (pattern.empty() || Contains(FoldedFromCp437(order.orderedFrom), pattern) ||
      Contains(FoldedFromCp437(order.comments), pattern)) {
    return true;
  }
  // Each field is searched alone, so a match cannot run from one into the next. Items with a
  // quantity of 0 are searched too.
  return std::any_of(order.items.begin(), order.items.end(), [&](const app::LineItem& item) {
    return Contains(FoldedFromCp437(item.catNo), pattern) ||
           Contains(FoldedFromCp437(item.description), pattern);
  });
}

}  // namespace lw::batch
