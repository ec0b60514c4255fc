#pragma once
// Finding out whether the terminal draws the characters of ambiguous width
// (line drawing, ½ ± °, the Greek letters: one cell wide in most set-ups,
// two in Chinese, Japanese and Korean ones) two cells wide: one of them is
// written at the first column and the terminal asked where its cursor went
// (CSI 6 n), to which it answers CSI row ; column R.

#include <optional>
#include <string>
#include <string_view>

namespace lw::platform {

// The character written for the probe, in UTF-8: the double horizontal line.
inline constexpr std::string_view kWidthProbeGlyph = "\u2550";

struct PositionReport {
  int row = 0;
  int column = 0;
};

// Takes the first complete position report out of `input`, leaving the
// bytes around it (keys typed meanwhile); nothing when there is none.
std::optional<PositionReport> TakePositionReport(std::string& input);

// The probe's glyph, written from the first column, was drawn two cells
// wide when the cursor stands in the third column or further.
inline bool DrawnTwoCellsWide(PositionReport report) {
  return report.column >= 3;
}

}  // namespace lw::platform
