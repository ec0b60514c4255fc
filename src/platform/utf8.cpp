/*
 * Decodes and encodes UTF-8. LeadOf turns a first byte into a length, its payload bits and the
 * range allowed for the second byte; DecodeUtf8 adds six bits from each byte that follows. The two
 * functions for whole texts step by the length it returns, which is at least 1 even for bad bytes,
 * so they always reach the end.
 */
#include "platform/utf8.h"

namespace lw::platform {
namespace {

using Kind = DecodedCharacter::Kind;

struct Lead {
  std::size_t length;  // of the whole character; 0: no lead byte
  char32_t bits;
  // The range of the byte after the lead, narrower after some leads: that
  // is where overlong forms, surrogates and code points beyond U+10FFFF are
  // refused.
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
};

// C0 and C1 could only begin overlong forms of ASCII. After E0 a second byte below A0 would give a
// value under U+0800, after ED one above 9F a surrogate; F0 and F4 are bounded likewise at U+10000
// and U+10FFFF.
Lead LeadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) {
    return {2, byte & 0x1Fu};
  }
  if (byte >= 0xE0 && byte <= 0xEF) {
    return {3, byte & 0x0Fu, static_cast<unsigned char>(byte == 0xE0 ? 0xA0 : 0x80),
            static_cast<unsigned char>(byte == 0xED ? 0x9F : 0xBF)};
  }
  if (byte >= 0xF0 && byte <= 0xF4) {
    return {4, byte & 0x07u, static_cast<unsigned char>(byte == 0xF0 ? 0x90 : 0x80),
            static_cast<unsigned char>(byte == 0xF4 ? 0x8F : 0xBF)};
  }
  return {0, 0};  // ASCII is decided before; 0x80 to 0xC1 and 0xF5 up begin nothing
}

}  // namespace

DecodedCharacter DecodeUtf8(std::string_view bytes) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first < 0x80) {
    return {Kind::kCharacter, 1, first};
  }
  const Lead lead = LeadOf(first);
  if (lead.length == 0) {
    return {Kind::kInvalid, 1, 0};
  }
  char32_t character = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (i == bytes.size()) {
      return {Kind::kIncomplete, i, 0};
    }
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const unsigned char low = i == 1 ? lead.secondLow : 0x80;
    const unsigned char high = i == 1 ? lead.secondHigh : 0xBF;
    if (byte < low || byte > high) {
      // The offending byte is not counted, as it may begin the next character: C3 41 gives an
      // invalid part of length 1, then the letter A.
      return {Kind::kInvalid, i, 0};
    }
    // For E2 82 AC the value goes from 2 to 82h to 20ACh.
    character = (character << 6) | (byte & 0x3Fu);
  }
  return {Kind::kCharacter, lead.length, character};
}

std::u32string CharactersFromUtf8(std::string_view text) {
  std::u32string characters;
  // No character takes less than one byte, so the byte count is room enough.
  characters.reserve(text.size());
  while (!text.empty()) {
    const DecodedCharacter next = DecodeUtf8(text);
    characters.push_back(next.kind == Kind::kCharacter ? next.character : kReplacementCharacter);
    text.remove_prefix(next.length);
  }
  return characters;
}

std::size_t CountUtf8Characters(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    text.remove_prefix(DecodeUtf8(text).length);
    ++count;
  }
  return count;
}

void AppendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out.push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (character >> 6)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    // U+20AC comes out as E2 82 AC: the top four bits, then six and six.
    out.push_back(static_cast<char>(0xE0 | (character >> 12)));
    out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (character >> 18)));
    out.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
}

}  // namespace lw::platform
