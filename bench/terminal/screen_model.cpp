/*
 * Feeds a program's output to libvterm, so that the resulting screen can be read as a snapshot,
 * and counts the bytes a simple painter would send for the same change. Feed updates the emulator,
 * whose callback records the terminal modes that Screen adds to the snapshot. Both byte counts
 * come from Redraw, which sends nothing and only adds up lengths.
 */
#include "terminal/screen_model.h"

#include <string>

namespace lw::bench {
namespace {

using e2e::kColumns;
using e2e::kRows;

// ANSI colour numbers of the PC's colours 0-7.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// For attr 0x1F the codes are 90 + 7 and 40 + 4, giving ESC[97;44m, 8 bytes. Blink is ended by a
// full reset, which must come first because it also clears the colours.
std::string Sgr(int attr, int previous) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  const bool blink = (attr & 0x80) != 0;
  const bool blinkWasOn = previous >= 0 && (previous & 0x80) != 0;
  std::string sequence = "\x1b[";
  if (blinkWasOn && !blink) {
    sequence += "0;";
  }
  const int foregroundCode = (foreground >= 8 ? 90 : 30) + kAnsiOfPc[foreground & 7];
  sequence += std::to_string(foregroundCode) + ";" + std::to_string(40 + kAnsiOfPc[background]);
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

// Neighbouring changed cells share one cursor move: two ASCII cells at row 7, columns 1 and 2,
// already in the current colour, cost 6 + 1 + 1 bytes when the cursor starts elsewhere.
std::size_t Redraw(const ScreenSnapshot& after, Cursor cursor, int& colour, const auto& changed) {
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
      if (attr != colour) {
        bytes += Sgr(attr, colour).size();
        colour = attr;
      }
      bytes += e2e::Utf8(after.Char(row, column)).size();
      cursor = {row, column < kColumns ? column + 1 : 0};
    }
  }
  if (cursor.row != after.CursorRow() || cursor.column != after.CursorColumn()) {
    bytes += CupBytes(after.CursorRow(), after.CursorColumn());
  }
  return bytes;
}

}  // namespace

ScreenModel::ScreenModel() {
  vterm_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  callbacks_.settermprop = &ScreenModel::OnSetTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset follows the callbacks, so that the initial modes it reports reach modes_.
  vterm_screen_reset(screen_, 1);
}

ScreenModel::~ScreenModel() {
  vterm_free(vterm_);
}

int ScreenModel::OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
  e2e::TerminalModes& modes = static_cast<ScreenModel*>(user)->modes_;
  if (prop == VTERM_PROP_ALTSCREEN) {
    modes.alternateScreen = value->boolean;
  } else if (prop == VTERM_PROP_CURSORVISIBLE) {
    modes.cursorVisible = value->boolean;
  }
  // 1 accepts the change, also for properties not recorded here; 0 would make libvterm refuse it.
  return 1;
}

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
                             int& colour) {
  return Redraw(after, {before.CursorRow(), before.CursorColumn()}, colour,
                [&](int row, int column) {
                  return before.Char(row, column) != after.Char(row, column) ||
                         before.Attr(row, column) != after.Attr(row, column);
                });
}

// Counts as from a cleared screen: spaces in 0x07 are skipped, and colour -1 makes the first drawn
// cell include a colour sequence.
std::size_t PlainFrameBytes(const ScreenSnapshot& frame) {
  int colour = -1;
  return Redraw(frame, {1, 1}, colour, [&](int row, int column) {
    return frame.Char(row, column) != U' ' || frame.Attr(row, column) != 0x07;
  });
}

}  // namespace lw::bench
