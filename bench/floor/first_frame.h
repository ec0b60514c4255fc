#pragma once
// What the raw floors do before their keys: the input made raw, and the
// program's first frame drawn on the alternate screen with the cursor where
// the program's starts.

#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "floor/ansi_writer.h"
#include "floor/frame_file.h"

namespace lw::bench {

// The input's settings as found, for the floor to put back at its end.
inline termios TakeRawInput() {
  termios found{};
  ::tcgetattr(STDIN_FILENO, &found);
  termios raw = found;
  ::cfmakeraw(&raw);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  return found;
}

// The colour it leaves set, for the floor's own changes to go on from.
inline int WriteFirstFrame(const Frame& frame) {
  std::string out = "\x1b[?1049h\x1b[H\x1b[2J";
  int colour = -1;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (frame[i].attr != colour) {
      colour = frame[i].attr;
      AppendColour(out, colour);
    }
    AppendUtf8(out, frame[i].character);
  }
  AppendMove(out, 0, 5);  // where the program's cursor starts
  WriteAll(out);
  return colour;
}

}  // namespace lw::bench
