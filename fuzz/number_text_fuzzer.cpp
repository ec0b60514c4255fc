// The number operations. The first byte chooses the operation:
//   TextToNumber on any text;
//   FormatWithMask on any mask and the NumberToText of any single or 16-bit
//   integer: a valid mask gives exactly its width, an invalid one nothing,
//   and the result lies inside the formatter's own buffer;
//   NumberToText of any finite single read back by TextToNumber: the value
//   rounded to 7 significant digits (a 16-bit integer: the value itself);
//   FormatWithMask on any text at all, not only a number text;
//   PrintWithMask of any single through any mask from any cursor position:
//   the cursor ends on the screen; kept to 10 cells, it writes no other cell.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/emulated_video.h"
#include "screen/number_text.h"
#include "screen/picture_mask.h"
#include "screen/text_screen.h"

namespace {

using lw::screen::NumberToText;
using lw::screen::TextToNumber;

// The mask grammar, read left to right: "+", "$$", "**" with an optional
// "$", then "#", "," and "." in any order; not empty, not "+" alone.
bool IsValidMask(std::string_view mask) {
  if (mask.empty() || mask == "+" || mask.size() > lw::screen::MaskFormatter::kLargestMask) {
    return false;
  }
  std::size_t at = 0;
  auto take = [&](std::string_view part) {
    if (mask.substr(at, part.size()) == part) {
      at += part.size();
      return true;
    }
    return false;
  };
  take("+");
  take("$$");
  if (take("**")) {
    take("$");
  }
  return mask.find_first_not_of("#,.", at) == std::string_view::npos;
}

void CheckMask(std::string_view numberText, std::string_view mask) {
  // On the heap, so that a write past the formatter's buffer leaves the object.
  const auto formatter = std::make_unique<lw::screen::MaskFormatter>();
  const std::string_view result = formatter->FormatWithMask(numberText, mask);
  if (!IsValidMask(mask)) {
    FUZZ_CHECK(result.empty(), "invalid mask \"%.*s\" gave \"%.*s\"", static_cast<int>(mask.size()),
               mask.data(), static_cast<int>(result.size()), result.data());
    return;
  }
  FUZZ_CHECK(result.size() == mask.size(), "\"%.*s\" through \"%.*s\" gave \"%.*s\"",
             static_cast<int>(numberText.size()), numberText.data(), static_cast<int>(mask.size()),
             mask.data(), static_cast<int>(result.size()), result.data());
  const auto* begin = reinterpret_cast<const char*>(formatter.get());
  FUZZ_CHECK(result.data() >= begin &&
                 result.data() + result.size() <= begin + sizeof(lw::screen::MaskFormatter),
             "the result lies outside the formatter");
}

// `value` rounded to 7 significant digits, as the nearest such number.
double SevenDigits(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6e", value);
  return std::strtod(text, nullptr);
}

void CheckReadBack(float value) {
  if (!std::isfinite(value)) {
    return;
  }
  const std::string text = NumberToText(value);
  const double readBack = TextToNumber(text);
  const double exact = value;
  const double nearest = SevenDigits(exact);
  if (readBack == nearest) {
    return;
  }
  // Only a value (nearly) halfway between two 7-digit numbers may go either
  // way: the text is rounded from the first 16 digits, half up.
  FUZZ_CHECK(SevenDigits(readBack) == readBack, "%.9g gave \"%s\", read back as %.17g", exact,
             text.c_str(), readBack);
  const double readBackError = std::fabs(readBack - exact);
  const double nearestError = std::fabs(nearest - exact);
  FUZZ_CHECK(std::fabs(readBackError - nearestError) <= 1e-14 * std::fabs(exact),
             "%.9g gave \"%s\", read back as %.17g, not %.17g", exact, text.c_str(), readBack,
             nearest);
}

void CheckPrint(float value, std::uint8_t row, std::uint8_t column, std::string_view mask) {
  lw::platform::EmulatedVideo video;
  lw::screen::TextScreen screen(video);
  screen.PlaceCursor(static_cast<std::int16_t>(1 + row % 25),
                     static_cast<std::int16_t>(1 + column % 80));
  lw::screen::PrintWithMask(screen, mask, value);
  const int endRow = screen.CursorRow();
  const int endColumn = screen.CursorColumn();
  FUZZ_CHECK(endRow >= 1 && endRow <= 25 && endColumn == 1, "cursor at %d,%d after the value",
             endRow, endColumn);

  // Kept to the last 10 cells of its row, the value touches no other cell.
  lw::platform::EmulatedVideo cellsVideo;
  const lw::platform::EmulatedVideo untouched;
  lw::screen::TextScreen cellsScreen(cellsVideo);
  const int valueRow = 1 + row % 25;
  cellsScreen.PlaceCursor(static_cast<std::int16_t>(valueRow),
                          static_cast<std::int16_t>(1 + column % 80));
  const int written = lw::screen::PrintWithMaskInCells(cellsScreen, mask, value, 10);
  FUZZ_CHECK(written >= 0 && written <= 10, "%.9g through \"%.*s\" took %d cells",
             static_cast<double>(value), static_cast<int>(mask.size()), mask.data(), written);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const bool inValue = r == valueRow && c > 80 - written;
      FUZZ_CHECK(inValue || (cellsVideo.CharAt(r, c) == untouched.CharAt(r, c) &&
                             cellsVideo.AttrAt(r, c) == untouched.AttrAt(r, c)),
                 "%.9g wrote the cell at %d,%d", static_cast<double>(value), r, c);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::uint8_t operation = data[0] % 6;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (operation) {
    case 0:
      static_cast<void>(TextToNumber(rest));
      break;
    case 1: {  // a single and a mask
      if (rest.size() < sizeof(float)) {
        return 0;
      }
      float value = 0;
      std::memcpy(&value, rest.data(), sizeof value);
      CheckMask(NumberToText(value), rest.substr(sizeof value));
      break;
    }
    case 2: {  // a 16-bit integer and a mask
      if (rest.size() < sizeof(std::int16_t)) {
        return 0;
      }
      std::int16_t value = 0;
      std::memcpy(&value, rest.data(), sizeof value);
      const std::string text = NumberToText(value);
      FUZZ_CHECK(TextToNumber(text) == value, "%d gave \"%s\"", value, text.c_str());
      CheckMask(text, rest.substr(sizeof value));
      break;
    }
    case 3: {
      if (rest.size() < sizeof(float)) {
        return 0;
      }
      float value = 0;
      std::memcpy(&value, rest.data(), sizeof value);
      CheckReadBack(value);
      break;
    }
    case 4: {  // any text and a mask, split at the first NUL
      const std::size_t split = std::min(rest.find('\0'), rest.size());
      CheckMask(rest.substr(0, split), rest.substr(std::min(split + 1, rest.size())));
      break;
    }
    default: {  // a single, a cursor position and a mask
      if (rest.size() < sizeof(float) + 2) {
        return 0;
      }
      float value = 0;
      std::memcpy(&value, rest.data(), sizeof value);
      CheckPrint(value, static_cast<std::uint8_t>(rest[4]), static_cast<std::uint8_t>(rest[5]),
                 rest.substr(sizeof value + 2));
      break;
    }
  }
  return 0;
}
