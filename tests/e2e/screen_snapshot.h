#pragma once
// One moment of the terminal as the user sees it: 25 rows of 80 cells, read
// back from libvterm and turned into PC terms (characters as Unicode, colours
// as PC attribute bytes), with the cursor and the screen modes.

#include <vterm.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw::e2e {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// A colour the terminal shows that has no PC attribute (a direct RGB colour
// or an index beyond the 16 PC colours).
inline constexpr int kNoPcColour = -1;

// How a cell's colours reached the terminal: as palette numbers (0 to 15, or
// the terminal's defaults), as indices of the 256-colour set beyond them, as
// RGB values; kMixed when its foreground and background differ in that.
enum class ColourForm { kPalette, kOf256, kRgb, kMixed };

struct SnapshotCell {
  char32_t character = U' ';
  int attr = 0x07;  // PC attribute byte, or kNoPcColour
  ColourForm colourForm = ColourForm::kPalette;
};

// Cursor and screen state carried by the terminal's modes.
struct TerminalModes {
  bool alternateScreen = false;
  bool cursorVisible = true;
  bool cursorBlink = true;
  int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
  friend bool operator==(const TerminalModes&, const TerminalModes&) = default;
};

// PC colour (0-15) of a libvterm palette index, whose order is ANSI's.
int PcColourOfAnsiIndex(int index);
// The PC's 16 colours as RGB (0xRRGGBB) and as the nearest of the 256-colour
// set, indexed by PC colour.
extern const std::array<std::uint32_t, 16> kPcRgb;
extern const std::array<int, 16> kPcOf256;
// The PC attribute byte of a libvterm cell; bold brightens a foreground of
// the eight base colours, as a terminal of eight colours shows it.
int PcAttrOfCell(const VTermScreenCell& cell);

std::string Utf8(char32_t character);

class ScreenSnapshot {
 public:
  ScreenSnapshot() = default;
  ScreenSnapshot(const VTermScreen* screen, VTermPos cursor, TerminalModes modes);

  // Rows and columns count from 1, as on the form.
  const SnapshotCell& Cell(int row, int column) const;
  int Attr(int row, int column) const { return Cell(row, column).attr; }
  char32_t Char(int row, int column) const { return Cell(row, column).character; }
  // `length` cells from (row, column) as UTF-8; stays on the row.
  std::string Text(int row, int column, int length) const;
  std::string RowText(int row) const { return Text(row, 1, kColumns); }
  std::vector<int> Attrs(int row, int column, int length) const;
  // True when every cell of the run has that attribute.
  bool AttrRunIs(int row, int column, int length, int attr) const;
  bool HasTextAt(int row, int column, std::string_view utf8) const;
  // The whole screen, rows joined by '\n'.
  std::string AllText() const;
  bool Contains(std::string_view utf8) const;

  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  bool CursorAt(int row, int column) const { return cursorRow_ == row && cursorColumn_ == column; }
  const TerminalModes& Modes() const { return modes_; }

  // Text with row numbers, the cursor and the modes, for failure messages.
  std::string Describe() const;
  // Attribute bytes of one row in hexadecimal, for failure messages.
  std::string DescribeAttrs(int row) const;

 private:
  std::array<SnapshotCell, kRows * kColumns> cells_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  TerminalModes modes_;
};

}  // namespace lw::e2e
