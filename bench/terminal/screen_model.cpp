/*
 * Rebuilds screens from terminal output and counts the bytes that lead from one screen to the
 * next. Output given to Feed goes through libvterm, and Screen makes a snapshot of the result.
 * Pairs of snapshots go to PlainRedrawBytes, which counts full CUP and SGR sequences, or to
 * CheapestRedrawBytes, which picks shorter moves and partial SGRs; only lengths are added up,
 * nothing is sent. Both leave the last colour in the caller's RedrawColour, so keys must be
 * counted in order, with a separate RedrawColour for each way of counting.
 */
#include "terminal/screen_model.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace lw::bench {
namespace {

using e2e::kColumns;
using e2e::kRows;

// ANSI colour numbers of the PC's colours 0-7.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The SGR parameters of PC colour `pc` (0-15; a background 0-7) as a
// foreground or a background.
std::string ColourParameters(ColourCodes codes, bool foreground, int pc) {
  switch (codes) {
    case ColourCodes::kPalette:
      // Bright foregrounds start at 90, and the low three bits pick the ANSI number: foreground 12
      // gives 90 + 1 = 91, background 1 gives 40 + 4 = 44.
      return std::to_string(foreground ? (pc >= 8 ? 90 : 30) + kAnsiOfPc[pc & 7]
                                       : 40 + kAnsiOfPc[pc & 7]);
    case ColourCodes::kOf256:
      return (foreground ? "38;5;" : "48;5;") +
             std::to_string(e2e::kPcOf256[static_cast<std::size_t>(pc)]);
    case ColourCodes::kDirect:
      break;
  }
  const std::uint32_t rgb = e2e::kPcRgb[static_cast<std::size_t>(pc)];
  return (foreground ? "38;2;" : "48;2;") + std::to_string(rgb >> 16) + ";" +
         std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF);
}

// The attribute holds the foreground in bits 0-3, the background in bits 4-6 and blink in bit 7.
// In palette codes 0x1F becomes `\e[97;44m`, 8 bytes.
std::string Sgr(int attr, int previous, ColourCodes codes) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  const bool blink = (attr & 0x80) != 0;
  // The sign test matters: -1 has bit 7 set and would otherwise pass for a blinking colour.
  const bool blinkWasOn = previous >= 0 && (previous & 0x80) != 0;
  std::string sequence = "\x1b[";
  // Blink is ended by a full reset, which drops the colours as well; that does no harm because
  // both follow in the same sequence.
  if (blinkWasOn && !blink) {
    sequence += "0;";
  }
  sequence +=
      ColourParameters(codes, true, foreground) + ";" + ColourParameters(codes, false, background);
  if (blink) {
    sequence += ";5";
  }
  return sequence + "m";
}

std::size_t CupBytes(int row, int column) {
  return std::string("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H").size();
}

struct Cursor {
  int row;
  int column;  // 0: unknown (after the last column)
};

// `changed` decides which cells are drawn, so the same walk serves a difference between two
// screens and a whole first frame.
std::size_t Redraw(const ScreenSnapshot& after,
                   Cursor cursor,
                   RedrawColour& colour,
                   const auto& changed) {
  std::size_t bytes = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (!changed(row, column)) {
        continue;
      }
      if (cursor.row != row || cursor.column != column) {
        bytes += CupBytes(row, column);
      }
      const int attr = after.Attr(row, column);
      if (attr != colour.attr) {
        bytes += Sgr(attr, colour.attr, colour.codes).size();
        colour.attr = attr;
      }
      bytes += e2e::Utf8(after.Char(row, column)).size();
      // Column 0 equals no real column, so the next cell drawn gets a CUP instead of relying on
      // how the terminal wraps.
      cursor = {row, column < kColumns ? column + 1 : 0};
    }
  }
  if (cursor.row != after.CursorRow() || cursor.column != after.CursorColumn()) {
    bytes += CupBytes(after.CursorRow(), after.CursorColumn());
  }
  return bytes;
}

std::size_t Digits(int value) {
  return value < 10 ? 1 : value < 100 ? 2 : 3;
}

// CSI with a count that may be left out when it is 1, and a final byte.
std::size_t CountedBytes(int count) {
  // The 3 bytes are ESC, `[` and the final byte: a count of 1 takes 3, a count of 12 takes 5.
  return count == 1 ? 3 : 3 + Digits(count);
}

// The shortest move from `from` (column 0: past the margin, where only an
// absolute move is safe) to (row, column); 0 when it is there.
std::size_t ShortestMoveBytes(Cursor from, int row, int column) {
  if (from.row == row && from.column == column) {
    return 0;
  }
  // CUP, its column left out for the first column.
  std::size_t best = column == 1 ? (row == 1 ? 3 : 3 + Digits(row)) : CupBytes(row, column);
  if (from.column == 0) {
    return best;
  }
  // Vertical and horizontal steps are priced apart and added, a line feed being taken to keep the
  // column. From (5, 10) to (6, 1) one line feed and one carriage return make 2 bytes, against 4
  // for `\e[6H`.
  const int down = row - from.row;
  const int right = column - from.column;
  const std::size_t vertical = down == 0  ? 0
                               : down > 0 ? std::min<std::size_t>(static_cast<std::size_t>(down),
                                                                  CountedBytes(down))  // line feeds
                                          : CountedBytes(-down);
  std::size_t horizontal = 0;
  if (right != 0) {
    horizontal = right > 0 ? CountedBytes(right)
                           : std::min<std::size_t>(static_cast<std::size_t>(-right),  // backspaces
                                                   CountedBytes(-right));
    horizontal = std::min(horizontal, column == 1 ? 1 : CountedBytes(column));  // CR, CHA
    horizontal = std::min(horizontal, column == 1 ? 1 : 1 + CountedBytes(column - 1));
  }
  return std::min(best, vertical + horizontal);
}

// The shortest SGR from `previous` (-1: not known) to `attr`.
std::size_t ShortestSgrBytes(int previous, int attr, ColourCodes codes) {
  if (previous == attr) {
    return 0;
  }
  std::size_t parameters = 0;
  int count = 0;
  const bool known = previous >= 0;
  if (!known || (previous & 0x0F) != (attr & 0x0F)) {
    parameters += ColourParameters(codes, true, attr & 0x0F).size();
    ++count;
  }
  if (!known || (previous & 0x70) != (attr & 0x70)) {
    parameters += ColourParameters(codes, false, (attr >> 4) & 0x07).size();
    ++count;
  }
  if (!known || (previous & 0x80) != (attr & 0x80)) {
    // Blink goes on with `5` and off with `25`, so unlike in Sgr no reset is needed and the
    // colours need not be repeated.
    parameters += (attr & 0x80) != 0 ? 1 : 2;
    ++count;
  }
  // Three bytes frame the sequence and a semicolon parts the parameters. `count` is at least 1
  // here, as the masks cover all eight bits. In palette codes 0x07 to 0x17 changes only the
  // background: 3 + 2 + 0 = 5.
  return 3 + parameters + static_cast<std::size_t>(count - 1);
}

}  // namespace

ColourCodes ColourCodesShown(const ScreenSnapshot& screen) {
  ColourCodes codes = ColourCodes::kPalette;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const e2e::ColourForm form = screen.Cell(row, column).colourForm;
      if (form == e2e::ColourForm::kRgb) {
        // One RGB cell settles the answer, while a 256-colour cell is only noted, as an RGB cell
        // may still follow.
        return ColourCodes::kDirect;
      }
      if (form == e2e::ColourForm::kOf256) {
        codes = ColourCodes::kOf256;
      }
    }
  }
  return codes;
}

std::size_t CheapestRedrawBytes(const ScreenSnapshot& before,
                                const ScreenSnapshot& after,
                                RedrawColour& colour) {
  std::size_t bytes = 0;
  Cursor cursor{before.CursorRow(), before.CursorColumn()};
  const auto glyphBytes = [&](int row, int column) {
    return e2e::Utf8(after.Char(row, column)).size();
  };
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const bool changed = before.Char(row, column) != after.Char(row, column) ||
                           before.Attr(row, column) != after.Attr(row, column);
      if (!changed) {
        continue;
      }
      std::size_t move = ShortestMoveBytes(cursor, row, column);
      // Or the unchanged cells between written over, where they are in the
      // colour set now.
      if (move > 0 && cursor.row == row && cursor.column != 0 && cursor.column < column) {
        std::size_t over = 0;
        for (int c = cursor.column; c < column && over < move; ++c) {
          // A cell in another colour adds the whole `move`, which ends the loop and rules this way
          // out. With the cursor at column 10 and the change at 12, two ASCII cells in the set
          // colour cost 2 bytes, against 4 for `\e[2C`.
          over += after.Attr(row, c) == colour.attr ? glyphBytes(row, c) : move;
        }
        move = std::min(move, over);
      }
      bytes += move;
      const int attr = after.Attr(row, column);
      bytes += ShortestSgrBytes(colour.attr, attr, colour.codes);
      colour.attr = attr;
      bytes += glyphBytes(row, column);
      cursor = {row, column < kColumns ? column + 1 : 0};
    }
  }
  return bytes + ShortestMoveBytes(cursor, after.CursorRow(), after.CursorColumn());
}

ScreenModel::ScreenModel() {
  vterm_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  callbacks_.settermprop = &ScreenModel::OnSetTermProp;
  // libvterm keeps the pointers to callbacks_ and to this object, so neither may move while vterm_
  // lives. They are set before the reset so that properties it reports reach modes_.
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

ScreenModel::~ScreenModel() {
  // This frees the screen layer too, so screen_ needs no release of its own.
  vterm_free(vterm_);
}

int ScreenModel::OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
  e2e::TerminalModes& modes = static_cast<ScreenModel*>(user)->modes_;
  if (prop == VTERM_PROP_ALTSCREEN) {
    modes.alternateScreen = value->boolean;
  } else if (prop == VTERM_PROP_CURSORVISIBLE) {
    modes.cursorVisible = value->boolean;
  }
  return 1;
}

// The parser keeps its state between calls, so a sequence may be split over two pieces, but the
// pieces must come in order.
void ScreenModel::Feed(std::string_view output) {
  vterm_input_write(vterm_, output.data(), output.size());
}

ScreenSnapshot ScreenModel::Screen() const {
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
  return ScreenSnapshot(screen_, cursor, modes_);
}

std::size_t PlainRedrawBytes(const ScreenSnapshot& before,
                             const ScreenSnapshot& after,
                             RedrawColour& colour) {
  return Redraw(after, {before.CursorRow(), before.CursorColumn()}, colour,
                [&](int row, int column) {
                  return before.Char(row, column) != after.Char(row, column) ||
                         before.Attr(row, column) != after.Attr(row, column);
                });
}

std::size_t PlainFrameBytes(const ScreenSnapshot& frame, ColourCodes codes) {
  // The colour starts as unknown, so the first cell drawn is charged an SGR even if it is 0x07.
  RedrawColour colour{codes};
  return Redraw(frame, {1, 1}, colour, [&](int row, int column) {
    // A space in another attribute, such as 0x17, still counts, because its background shows.
    return frame.Char(row, column) != U' ' || frame.Attr(row, column) != 0x07;
  });
}

}  // namespace lw::bench
