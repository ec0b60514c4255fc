/*
 * Turns the first character of a byte string into a code point. ForCodeset settles the route once:
 * without a converter, Decode hands the bytes to DecodeUtf8, otherwise it runs them through iconv.
 * Copies of a decoder share one iconv handle, whose conversion state is reset at each Decode.
 */
#include "platform/terminal/text_decoder.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace lw::platform {
// Owns the handle: it is closed once, when the last decoder sharing it goes, so copying is ruled
// out.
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
  // The byte order is named so that the output bytes can be put together the same way on any
  // machine.
  const iconv_t handle = ::iconv_open("UTF-32LE", name.c_str());
  if (handle == reinterpret_cast<iconv_t>(-1)) {
    return decoder;
  }
  decoder.converter_ = std::make_shared<Converter>(handle);
  return decoder;
}

DecodedCharacter TextDecoder::Decode(std::string_view bytes) const {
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
  // A full output is tested before the error, since iconv also reports E2BIG when more input
  // follows. Latin-1 E9 61 gives E9 00 00 00 with one byte left: length 2 - 1 = 1, U+00E9.
  if (outLeft == 0) {
    const char32_t character =
        static_cast<char32_t>(output[0]) | static_cast<char32_t>(output[1]) << 8 |
        static_cast<char32_t>(output[2]) << 16 | static_cast<char32_t>(output[3]) << 24;
    return {DecodedCharacter::Kind::kCharacter, count - inLeft, character};
  }
  if (error == EINVAL || (error == 0 && inLeft == 0 && count < kLongestCharacter)) {
    return {DecodedCharacter::Kind::kIncomplete, count, 0};
  }
  return {};  // the first byte alone is given up
}

}  // namespace lw::platform
