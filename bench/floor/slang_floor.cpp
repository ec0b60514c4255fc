// A floor the program is measured against: a minimal S-Lang program. It
// draws the first frame (frame_file.h) through S-Lang's screen management,
// then for each key (read with S-Lang's keypad reader, which decodes escape
// sequences) writes one cell and refreshes, until the terminal goes.
//
// Usage: slang_floor FRAME-FILE

#include <poll.h>
#include <slang.h>

#include <clocale>
#include <cstdio>
#include <map>

#include "floor/frame_file.h"

namespace {

using lw::bench::kFrameColumns;
using lw::bench::kFrameRows;

// S-Lang's names of the PC's sixteen colours, in the PC's order.
constexpr const char* kColourNames[16] = {"black",     "blue",          "green",       "cyan",
                                          "red",       "magenta",       "brown",       "lightgray",
                                          "gray",      "brightblue",    "brightgreen", "brightcyan",
                                          "brightred", "brightmagenta", "yellow",      "white"};

class Colours {
 public:
  // The S-Lang colour object of a PC attribute, made on first use.
  SLsmg_Color_Type For(int attr) {
    auto [found, made] =
        objects_.try_emplace(attr, static_cast<SLsmg_Color_Type>(objects_.size() + 1));
    if (made) {
      // S-Lang 2 takes the names as char*; it does not write to them.
      SLtt_set_color(found->second, nullptr, const_cast<char*>(kColourNames[attr & 0x0F]),
                     const_cast<char*>(kColourNames[(attr >> 4) & 0x07]));
    }
    return found->second;
  }

 private:
  std::map<int, SLsmg_Color_Type> objects_;
};

}  // namespace

int main(int argc, char** argv) {
  lw::bench::Frame frame;
  if (argc != 2 || !lw::bench::ReadFrame(argv[1], frame)) {
    std::fprintf(stderr, "usage: slang_floor FRAME-FILE\n");
    return 2;
  }
  std::setlocale(LC_ALL, "");
  SLutf8_enable(-1);
  SLtt_get_terminfo();
  if (SLkp_init() == -1 || SLang_init_tty(-1, 0, 0) == -1 || SLsmg_init_smg() == -1) {
    std::fprintf(stderr, "slang_floor: the terminal cannot be set up\n");
    return 1;
  }
  Colours colours;
  for (int row = 0; row < kFrameRows; ++row) {
    SLsmg_gotorc(row, 0);
    for (int column = 0; column < kFrameColumns; ++column) {
      const lw::bench::FrameCell& cell =
          frame[static_cast<std::size_t>(row * kFrameColumns + column)];
      SLsmg_set_color(colours.For(cell.attr));
      SLsmg_write_char(static_cast<SLwchar_Type>(cell.character));
    }
  }
  SLsmg_gotorc(0, 5);  // where the program's cursor starts
  SLsmg_refresh();

  int written = 0;
  for (;;) {
    // S-Lang's reader goes on trying a terminal that has hung up: the
    // hang-up is looked for here.
    pollfd input{SLang_TT_Read_FD, POLLIN, 0};
    if (::poll(&input, 1, -1) < 0 || (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      break;
    }
    const int key = SLkp_getkey();
    if (key == SL_KEY_ERR) {
      break;  // the terminal has gone
    }
    const SLwchar_Type shown = key >= 0x20 && key < 0x7F ? static_cast<SLwchar_Type>(key) : '*';
    const int place = written++ % (kFrameRows * kFrameColumns - 1);
    SLsmg_gotorc(place / kFrameColumns, place % kFrameColumns);
    SLsmg_set_color(colours.For(lw::bench::kTypedAttr));
    SLsmg_write_char(shown);
    SLsmg_refresh();
  }
  SLsmg_reset_smg();
  SLang_reset_tty();
  return 0;
}
