#pragma once
// The texts of the values last shown in the value column, row by row. The
// totals are shown again after every price, cleared item and charge, mostly
// unchanged: a text is made again only where the value or the mask differs.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_size.h"

namespace lw::app {

class ValueTexts {
 public:
  // PrintedTextInCells(mask, value, cells) for a value shown on `row` (from
  // 1); the text lives until the next call for the same row.
  std::string_view TextFor(int row, std::string_view mask, float value, int cells);

 private:
  struct Shown {
    bool made = false;
    std::string mask;
    std::uint32_t valueBits = 0;  // the value's own bits: -0 and each NaN apart
    int cells = 0;
    std::string text;
  };
  std::array<Shown, platform::kScreenRows> rows_;
};

}  // namespace lw::app
