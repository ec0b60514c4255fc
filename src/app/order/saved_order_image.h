#pragma once
// The bytes of a saved order as the form's cells, for the reader's steps
// (saved_order_*.cpp): rows 1 to 23 of 80 cells each.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "screen/text_screen.h"
#include "store/order_text_file.h"

namespace lw::app::saved_image {

inline constexpr int kColumns = screen::kScreenColumns;
inline constexpr int kImageLength = store::kOrderTextRows * kColumns;
inline constexpr char kOverflowMark = '%';

inline std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

// Whether `text` is all blanks (or empty). Shaped for speed: most fields of
// most orders are blank, and the reader asks of every field; eight cells are
// compared at a time.
inline bool AllBlanks(std::string_view text) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
  std::size_t at = 0;
  for (std::uint64_t eight = 0; at + 8 <= text.size(); at += 8) {
    std::memcpy(&eight, text.data() + at, 8);
    if (eight != kEightBlanks) {
      return false;
    }
  }
  for (; at < text.size(); ++at) {
    if (text[at] != ' ') {
      return false;
    }
  }
  return true;
}

class ImageReader {
 public:
  explicit ImageReader(std::string_view bytes) : bytes_(bytes) {}

  std::string_view View(int row, int column, std::size_t width) const {
    return bytes_.substr(CellIndex(row, column), width);
  }
  char At(int row, int column) const { return bytes_[CellIndex(row, column)]; }
  std::string Text(int row, int column, std::size_t width) const {
    return std::string(View(row, column, width));
  }
  bool Blank(int row, int firstColumn, int lastColumn) const {
    return View(row, firstColumn, static_cast<std::size_t>(lastColumn - firstColumn + 1))
               .find_first_not_of(' ') == std::string_view::npos;
  }
  // The first column from `firstColumn` to `lastColumn` that is not a blank.
  std::optional<int> FirstNonBlank(int row, int firstColumn, int lastColumn) const {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      if (bytes_[CellIndex(row, column)] != ' ') {
        return column;
      }
    }
    return std::nullopt;
  }

 private:
  std::string_view bytes_;
};

}  // namespace lw::app::saved_image
