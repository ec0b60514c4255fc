/*
 * Copies libvterm's screen cell by cell into a fixed array, so that a snapshot stays as it was
 * while the terminal goes on. On the way each colour pair is reduced to one PC attribute byte, and
 * how the colours were sent is noted apart from it. The queries all read through `Cell`, which
 * turns the 1-based rows and columns of the form into array positions and answers for places off
 * the screen too. The text searches work on UTF-8 built from those cells, and the descriptions
 * print the same cells for failure messages.
 */
#include "e2e/screen_snapshot.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace lw::e2e {

// ANSI counts red as 1 and blue as 4, the PC the other way round, so the table swaps those two
// bits. Bit 3, the brightness, passes through: ANSI 9, bright red, becomes 4 + 8 = 12.
int PcColourOfAnsiIndex(int index) {
  static constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPcOfAnsi[index & 7] + (index & 8);
}

// The standard text-mode palette, and by hand the nearest of xterm's cube
// (levels 00 5F 87 AF D7 FF from 16) and grey ramp (08 to EE from 232).
const std::array<std::uint32_t, 16> kPcRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// PC colour 1, 0000AA, is nearest to 0000AF, the fourth blue level of the cube: 16 + 3 = 19.
const std::array<int, 16> kPcOf256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                      240, 63, 83, 87, 203, 207, 227, 231};

namespace {

// Looks only at how the colour is stored. Callers test for the terminal's defaults first, because
// a default colour also carries an RGB value or an index.
ColourForm FormOf(const VTermColor& colour) {
  if (VTERM_COLOR_IS_RGB(&colour)) {
    return ColourForm::kRgb;
  }
  return colour.indexed.idx > 15 ? ColourForm::kOf256 : ColourForm::kPalette;
}

// PC colour of a cell's colour, or kNoPcColour.
int PcColour(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return foreground ? 7 : 0;
  }
  // Only an exact match counts, here and for the 256-colour set below, so a shade that is merely
  // close shows up as kNoPcColour.
  if (VTERM_COLOR_IS_RGB(&colour)) {
    const std::uint32_t rgb = (std::uint32_t{colour.rgb.red} << 16) |
                              (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
    for (int pc = 0; pc < 16; ++pc) {
      if (kPcRgb[static_cast<std::size_t>(pc)] == rgb) {
        return pc;
      }
    }
    return kNoPcColour;
  }
  if (colour.indexed.idx > 15) {
    for (int pc = 0; pc < 16; ++pc) {
      if (kPcOf256[static_cast<std::size_t>(pc)] == colour.indexed.idx) {
        return pc;
      }
    }
    return kNoPcColour;
  }
  return PcColourOfAnsiIndex(colour.indexed.idx);
}

}  // namespace

int PcAttrOfCell(const VTermScreenCell& cell) {
  int foreground = PcColour(cell.fg, true);
  int background = PcColour(cell.bg, false);
  if (foreground == kNoPcColour || background == kNoPcColour) {
    return kNoPcColour;
  }
  // The order matters: bold brightens the foreground as shown, after the swap. Colour 7 on 1,
  // reversed and bold, becomes 9 on 7, which is 0x79.
  if (cell.attrs.reverse) {
    std::swap(foreground, background);
  }
  if (cell.attrs.bold && foreground < 8) {
    foreground += 8;
  }
  // A bright background is what the PC shows for the blink bit when blinking is off.
  const bool blink = cell.attrs.blink || background >= 8;
  // The background has three bits, so its brightness moves to bit 7: 15 on 12 gives 15 + 64 + 128
  // = 0xCF.
  return foreground + 16 * (background & 7) + (blink ? 128 : 0);
}

// The lead byte tells the length and each further byte carries six bits: U+2500, a box-drawing
// line, becomes E2 94 80.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

ScreenSnapshot::ScreenSnapshot(const VTermScreen* screen, VTermPos cursor, TerminalModes modes)
    : cursorRow_(cursor.row + 1), cursorColumn_(cursor.col + 1), modes_(modes) {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      SnapshotCell& out = cells_[static_cast<std::size_t>(row * kColumns + column)];
      // A cell never written holds no character; it shows as a blank.
      const std::uint32_t c = cell.chars[0];
      // libvterm marks the right half of a double-width character with -1; it becomes a blank too,
      // so a row keeps its 80 characters.
      out.character = (c == 0 || c == static_cast<std::uint32_t>(-1)) ? U' ' : char32_t{c};
      out.attr = PcAttrOfCell(cell);
      // A default counts as a palette colour, so a default foreground on an RGB background is
      // kMixed.
      const ColourForm foreground =
          VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? ColourForm::kPalette : FormOf(cell.fg);
      const ColourForm background =
          VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? ColourForm::kPalette : FormOf(cell.bg);
      out.colourForm = foreground == background ? foreground : ColourForm::kMixed;
    }
  }
}

// A place off the screen yields a NUL with kNoPcColour, so a wrong position fails a comparison
// instead of reading a neighbouring row. It is static because a reference to it is returned.
const SnapshotCell& ScreenSnapshot::Cell(int row, int column) const {
  static const SnapshotCell kOutside{U'\0', kNoPcColour};
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    return kOutside;
  }
  return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

std::string ScreenSnapshot::Text(int row, int column, int length) const {
  std::string out;
  // Cut at the right edge: 10 cells from column 75 give 6. `Attrs` does not cut, but fills up with
  // kNoPcColour.
  for (int i = 0; i < length && column + i <= kColumns; ++i) {
    out += Utf8(Char(row, column + i));
  }
  return out;
}

std::vector<int> ScreenSnapshot::Attrs(int row, int column, int length) const {
  std::vector<int> out;
  for (int i = 0; i < length; ++i) {
    out.push_back(Attr(row, column + i));
  }
  return out;
}

bool ScreenSnapshot::AttrRunIs(int row, int column, int length, int attr) const {
  for (int i = 0; i < length; ++i) {
    if (Attr(row, column + i) != attr) {
      return false;
    }
  }
  return true;
}

bool ScreenSnapshot::HasTextAt(int row, int column, std::string_view utf8) const {
  // Takes the rest of the row because `utf8` is measured in bytes, not cells. A text too long for
  // the row compares unequal.
  const std::string rest = Text(row, column, kColumns - column + 1);
  return rest.compare(0, utf8.size(), utf8) == 0;
}

std::string ScreenSnapshot::AllText() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    out += RowText(row);
    if (row < kRows) {
      out += '\n';
    }
  }
  return out;
}

bool ScreenSnapshot::Contains(std::string_view utf8) const {
  // The newline between rows keeps a text from matching across the end of one row and the start of
  // the next.
  return AllText().find(utf8) != std::string::npos;
}

std::string ScreenSnapshot::Describe() const {
  std::string out = "screen (cursor at row " + std::to_string(cursorRow_) + ", column " +
                    std::to_string(cursorColumn_) +
                    (modes_.cursorVisible ? ", visible" : ", hidden") + ", shape " +
                    std::to_string(modes_.cursorShape) +
                    (modes_.alternateScreen ? ", alternate screen" : ", normal screen") + "):\n";
  out += "    |" + std::string(8, ' ');
  for (int tens = 1; tens <= 7; ++tens) {
    out += std::to_string(tens) + std::string(9, ' ');
  }
  out += "\n";
  for (int row = 1; row <= kRows; ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%3d |", row);
    out += number + RowText(row) + "|\n";
  }
  return out;
}

std::string ScreenSnapshot::DescribeAttrs(int row) const {
  std::string out = "attributes of row " + std::to_string(row) + ":";
  for (int column = 1; column <= kColumns; ++column) {
    char cell[8];
    const int attr = Attr(row, column);
    // kNoPcColour is negative and would print as eight hexadecimal digits, so it gets dashes of
    // the same width as a byte.
    std::snprintf(cell, sizeof cell, attr < 0 ? " --" : " %02X", attr);
    out += cell;
  }
  return out;
}

}  // namespace lw::e2e
