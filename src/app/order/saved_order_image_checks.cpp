// The checks of a saved order's image as a whole, before any field is read.

#include <array>
#include <span>

#include "app/order/order_form_layout.h"
#include "app/order/saved_order_image.h"
#include "app/order/saved_order_steps.h"

namespace lw::app::saved_image {
namespace {

// The form writes only glyphs into rows 1 to 23: a typed character below 32
// is a key, never a cell, and DEL is never typed. Such a byte in a file came
// from elsewhere, and a printer sent the file raw would obey it.
bool IsControlByte(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  return (code >= 1 && code <= 31) || code == 127;
}

// Which control byte stands where, for a file the quick look found one in.
std::optional<UnreadableOrder> ControlByte(std::string_view image) {
  for (std::size_t index = 0; index < image.size(); ++index) {
    if (IsControlByte(image[index])) {
      const int row = static_cast<int>(index) / kColumns + 1;
      const int column = static_cast<int>(index) % kColumns + 1;
      return UnreadableOrder{"not a saved order: byte " +
                             std::to_string(static_cast<unsigned char>(image[index])) +
                             ", a control character, stands in " + CellName(row, column) +
                             ": the form never writes one"};
    }
  }
  return std::nullopt;
}

std::optional<UnreadableOrder> MisplacedLabel(const ImageReader& image) {
  auto check = [&](const layout::LabelRow& row) -> std::optional<UnreadableOrder> {
    for (const layout::Label& label : row.labels) {
      if (!label.text.empty() &&
          image.View(row.row, label.column, label.text.size()) != label.text) {
        return UnreadableOrder{"not a saved order: row " + std::to_string(row.row) +
                               " does not show \"" + std::string(label.text) + "\" at column " +
                               std::to_string(label.column)};
      }
    }
    return std::nullopt;
  };
  for (const layout::LabelRow& row : layout::kLabelRows) {
    if (auto wrong = check(row)) {
      return wrong;
    }
  }
  for (const layout::LabelRow& row : layout::kFooterRows) {
    if (auto wrong = check(row)) {
      return wrong;
    }
  }
  for (int row = layout::kFirstItemRow; row <= layout::kLastItemRow; ++row) {
    for (const layout::Span& rule : layout::kGridRules) {
      for (int column = rule.firstColumn; column <= rule.lastColumn; ++column) {
        if (image.At(row, column) != layout::kRuleCharacter) {
          return UnreadableOrder{"not a saved order: row " + std::to_string(row) +
                                 " does not show the item grid's line \"|\" at column " +
                                 std::to_string(column)};
        }
      }
    }
  }
  return std::nullopt;
}

// The layout as one image: the character each cell of a label or of the
// grid's lines must hold, and a mask that is all ones in those cells and
// zero elsewhere. Shaped for speed: the batch modes read every file of a
// folder, and two images of the same length let the whole look be one loop.
struct LayoutImage {
  std::array<char, kImageLength> expected{};
  std::array<char, kImageLength> mask{};
};

LayoutImage MakeLayoutImage() {
  LayoutImage layout;
  auto expect = [&](std::size_t index, char character) {
    layout.expected[index] = character;
    layout.mask[index] = static_cast<char>(0xFF);
  };
  for (const std::span<const layout::LabelRow> rows :
       {std::span<const layout::LabelRow>(layout::kLabelRows),
        std::span<const layout::LabelRow>(layout::kFooterRows)}) {
    for (const layout::LabelRow& row : rows) {
      for (const layout::Label& label : row.labels) {
        for (std::size_t at = 0; at < label.text.size(); ++at) {
          expect(CellIndex(row.row, label.column) + at, label.text[at]);
        }
      }
    }
  }
  for (int row = layout::kFirstItemRow; row <= layout::kLastItemRow; ++row) {
    for (const layout::Span& rule : layout::kGridRules) {
      for (int column = rule.firstColumn; column <= rule.lastColumn; ++column) {
        expect(CellIndex(row, column), static_cast<char>(layout::kRuleCharacter));
      }
    }
  }
  return layout;
}

struct QuickLook {
  bool controlByte = false;
  bool layoutWrong = false;
};

// Every byte of the rows looked at once, without a branch, for a control
// character and for a label or grid cell that differs. (A fixed count of
// bytes, a multiple of 16, and no early end let the compiler look at many at
// once.) Control bytes are compared as signed bytes, which the vector units
// compare directly: 1 to 31 are the positive ones below 32, and 128 and
// above are negative.
QuickLook LookAtImage(std::string_view image) {
  static const LayoutImage kLayout = MakeLayoutImage();
  unsigned char control = 0;
  unsigned char differs = 0;
  for (std::size_t index = 0; index < static_cast<std::size_t>(kImageLength); ++index) {
    const char byte = image[index];
    const auto code = static_cast<signed char>(byte);
    control |= static_cast<unsigned char>(((code > 0) & (code < 32)) | (code == 127));
    differs |= static_cast<unsigned char>((byte ^ kLayout.expected[index]) & kLayout.mask[index]);
  }
  return {control != 0, differs != 0};
}

}  // namespace

std::optional<UnreadableOrder> CheckImage(std::string_view bytes) {
  if (auto wrong = WrongLength(bytes.size())) {
    return wrong;
  }
  if (bytes.substr(kImageLength) != "\r\n") {
    return UnreadableOrder{
        "not a saved order: it does not end in a carriage return and a line feed"};
  }
  const QuickLook look = LookAtImage(bytes.substr(0, kImageLength));
  if (look.controlByte) {
    return ControlByte(bytes.substr(0, kImageLength));
  }
  if (!look.layoutWrong) {
    return std::nullopt;
  }
  return MisplacedLabel(ImageReader(bytes));
}

}  // namespace lw::app::saved_image
