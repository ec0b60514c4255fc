#pragma once
// The printout as a one-page PDF: the rows of the form as a printer gets
// them (code page 437 bytes), laid out as on paper at 12 characters and 6
// lines to the inch, with the printout's margins, in a monospaced font that
// has every code page 437 character. The text is real text: a PDF reader
// copies it, and pdftotext reads every row back.

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/pdf/paper.h"

namespace lw::platform {

// The printout's page layout, in points (72 to the inch).
inline constexpr double kPrintoutColumnPoints = 72.0 / 12;  // 12 characters to the inch
inline constexpr double kPrintoutRowPoints = 72.0 / 6;      // 6 lines to the inch
inline constexpr double kPrintoutLeftMargin = 54;           // 0.75 inch
inline constexpr double kPrintoutOtherMargins = 36;         // 0.5 inch: top, right and bottom

// Why no PDF was made, in a phrase for the user.
struct PdfProblem {
  std::string reason;
};

// Whether `columns` by `rows` characters fit on the paper inside the margins.
bool PrintoutFits(const Paper& paper, int columns, int rows);

// The PDF of one page holding `rows` (code page 437 bytes, one string a
// row), titled `title` (UTF-8, shown by PDF readers as the document's title).
std::variant<std::string, PdfProblem> PrintoutPdf(std::span<const std::string> rows,
                                                  const Paper& paper,
                                                  std::string_view title);

}  // namespace lw::platform
