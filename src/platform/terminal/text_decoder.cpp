/*
 * Turns the first character of a byte string into a code point, by hand for UTF-8 and through
 * iconv for other character sets. ForCodeset picks the way once, by opening a converter or leaving
 * it null, and Decode branches on that. Copies of a decoder share one iconv handle, so Decode
 * resets its conversion state on each call and carries nothing over between calls.
 */
#include "platform/terminal/text_decoder.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace lw::platform {
namespace {

using Kind = TextDecoder::Result::Kind;

bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

TextDecoder::Result DecodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    return {Kind::kCharacter, 1, lead};
  }
  std::size_t length = 0;
  char32_t character = 0;
  // The range of the second byte, narrower after some leads: no overlong
  // forms, no surrogates, nothing beyond U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 could start only overlong forms, and 80 to BF are continuation bytes, so as leads
  // they fall through to the invalid result.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0F;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // Checked byte by byte: E2 alone is incomplete, but E2 41 is invalid at once, without waiting
    // for a third byte.
    if (i >= bytes.size()) {
      return {Kind::kIncomplete, 0, 0};
    }
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!(i == 1 ? IsContinuation(byte, low, high) : IsContinuation(byte))) {
      return {};
    }
    // E2 82 AC: 2, then 82h, then 20ACh.
    character = (character << 6) | (byte & 0x3F);
  }
  return {Kind::kCharacter, length, character};
}

}  // namespace

struct TextDecoder::Converter {
  explicit Converter(iconv_t opened) : handle(opened) {}
  ~Converter() { ::iconv_close(handle); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t handle;
};

TextDecoder TextDecoder::ForCodeset(std::string_view codeset) {
  TextDecoder decoder;
  const std::string name(codeset);
  if (name.empty() || name == "UTF-8" || name == "utf8" || name == "ANSI_X3.4-1968" ||
      name == "ASCII" || name == "US-ASCII") {
    return decoder;
  }
  // The explicit LE keeps iconv from writing a byte order mark, which would fill the four output
  // bytes.
  const iconv_t handle = ::iconv_open("UTF-32LE", name.c_str());
  if (handle == reinterpret_cast<iconv_t>(-1)) {
    return decoder;
  }
  decoder.converter_ = std::make_shared<Converter>(handle);
  return decoder;
}

TextDecoder::Result TextDecoder::Decode(std::string_view bytes) const {
  if (!converter_) {
    return DecodeUtf8(bytes);
  }
  // One character into room for one: iconv stops behind it.
  constexpr std::size_t kLongestCharacter = 8;
  std::array<char, kLongestCharacter> input{};
  const std::size_t count = std::min(bytes.size(), input.size());
  std::memcpy(input.data(), bytes.data(), count);
  std::array<unsigned char, 4> output{};
  char* in = input.data();
  std::size_t inLeft = count;
  char* out = reinterpret_cast<char*>(output.data());
  std::size_t outLeft = output.size();
  ::iconv(converter_->handle, nullptr, nullptr, nullptr, nullptr);  // the initial state
  const std::size_t converted = ::iconv(converter_->handle, &in, &inLeft, &out, &outLeft);
  const int error = converted == static_cast<std::size_t>(-1) ? errno : 0;
  // Tested before the error: with a second character in the input iconv fails with E2BIG, yet the
  // first is complete and inLeft counts from behind it.
  if (outLeft == 0) {
    const char32_t character =
        static_cast<char32_t>(output[0]) | static_cast<char32_t>(output[1]) << 8 |
        static_cast<char32_t>(output[2]) << 16 | static_cast<char32_t>(output[3]) << 24;
    return {Kind::kCharacter, count - inLeft, character};
  }
  // EINVAL is a sequence cut short; input used up without output, such as a shift sequence, also
  // needs more bytes.
  if (error == EINVAL || (error == 0 && inLeft == 0 && count < kLongestCharacter)) {
    return {Kind::kIncomplete, 0, 0};
  }
  return {};
}

}  // namespace lw::platform
