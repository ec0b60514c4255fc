// A floor the program is measured against: a minimal ncursesw program.
// It draws one full 80x25 screen given as a file (the program's first
// frame, frame_file.h), then for each key writes one cell and refreshes,
// until the terminal goes. Terminal set-up and key reading as the program has them
// (raw, keypad, an Esc delay of 25 ms), so that both read keys alike.
//
// Usage: floor_screen FRAME-FILE

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncurses.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <map>

#include "floor/frame_file.h"

namespace {

using lw::bench::kTypedAttr;
constexpr int kRows = lw::bench::kFrameRows;
constexpr int kColumns = lw::bench::kFrameColumns;
constexpr int kEscDelayMs = 25;

constexpr short kCursesOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class Colours {
 public:
  // The curses pair and attributes for a PC attribute byte.
  void Set(cchar_t& cell, wchar_t character, int attr) {
    const short foreground = static_cast<short>(kCursesOfPc[attr & 7] + (attr & 8));
    const short background = kCursesOfPc[(attr >> 4) & 7];
    auto [found, made] = pairs_.try_emplace(attr & 0x7F, static_cast<short>(pairs_.size() + 1));
    if (made) {
      init_pair(found->second, foreground, background);
    }
    const wchar_t text[2] = {character, L'\0'};
    setcchar(&cell, text, (attr & 0x80) != 0 ? A_BLINK : A_NORMAL, found->second, nullptr);
  }

 private:
  std::map<int, short> pairs_;
};

}  // namespace

int main(int argc, char** argv) {
  lw::bench::Frame frame;
  if (argc != 2 || !lw::bench::ReadFrame(argv[1], frame)) {
    std::fprintf(stderr, "usage: floor_screen FRAME-FILE\n");
    return 2;
  }
  std::setlocale(LC_CTYPE, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  start_color();

  Colours colours;
  cchar_t cell;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const lw::bench::FrameCell& shown = frame[static_cast<std::size_t>(row * kColumns + column)];
      colours.Set(cell, static_cast<wchar_t>(shown.character), shown.attr);
      mvadd_wch(row, column, &cell);  // the last cell reports ERR, yet is drawn
    }
  }
  move(0, 5);  // where the program's cursor starts
  refresh();

  int written = 0;
  for (;;) {
    wint_t key = 0;
    if (get_wch(&key) == ERR) {
      break;  // the terminal has gone
    }
    const wchar_t shown = key >= 0x20 && key < 0x7F ? static_cast<wchar_t>(key) : L'*';
    colours.Set(cell, shown, kTypedAttr);
    const int place = written++ % (kRows * kColumns - 1);
    mvadd_wch(place / kColumns, place % kColumns, &cell);
    refresh();
  }
  endwin();
  return 0;
}
