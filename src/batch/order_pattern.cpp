#include "batch/order_pattern.h"

#include <algorithm>

#include "platform/cp437.h"

namespace lw::batch {
namespace {

char32_t Folded(char32_t character) {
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
  std::u32string folded;
  for (std::size_t index = 0; index < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[index]);
    // The length of the sequence from its lead byte, and the lead's own bits.
    std::size_t length = 0;
    char32_t character = 0;
    if (lead < 0x80) {
      length = 1;
      character = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      character = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      character = lead & 0x07;
    }
    bool valid = length > 0 && index + length <= utf8.size();
    for (std::size_t next = 1; valid && next < length; ++next) {
      const auto byte = static_cast<unsigned char>(utf8[index + next]);
      valid = (byte & 0xC0) == 0x80;
      character = (character << 6) | (byte & 0x3F);
    }
    if (!valid) {
      folded += U'\uFFFD';
      ++index;
      continue;
    }
    folded += Folded(character);
    index += length;
  }
  return folded;
}

std::u32string FoldedFromCp437(std::string_view cp437) {
  std::u32string folded;
  for (const char c : cp437) {
    folded += Folded(platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  }
  return folded;
}

bool Matches(const app::PurchaseOrder& order, const std::u32string& pattern) {
  if (pattern.empty() || Contains(FoldedFromCp437(order.orderedFrom), pattern) ||
      Contains(FoldedFromCp437(order.comments), pattern)) {
    return true;
  }
  return std::any_of(order.items.begin(), order.items.end(), [&](const app::LineItem& item) {
    return Contains(FoldedFromCp437(item.catNo), pattern) ||
           Contains(FoldedFromCp437(item.description), pattern);
  });
}

}  // namespace lw::batch
