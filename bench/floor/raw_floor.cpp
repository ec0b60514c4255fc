// A floor the program is measured against: the least a terminal program can
// do. Raw modes by termios, the first frame (frame_file.h) as ANSI sequences
// in one write(), then for each key read with read() one cell written with
// the cursor's position, its colour where not set yet and its glyph in UTF-8,
// in one write(), until the terminal goes. Made for xterm and its kind.
//
// Usage: raw_floor FRAME-FILE

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "floor/ansi_writer.h"
#include "floor/first_frame.h"
#include "floor/frame_file.h"

using namespace lw::bench;

int main(int argc, char** argv) {
  lw::bench::Frame frame;
  if (argc != 2 || !lw::bench::ReadFrame(argv[1], frame)) {
    std::fprintf(stderr, "usage: raw_floor FRAME-FILE\n");
    return 2;
  }
  const termios found = TakeRawInput();
  int colour = WriteFirstFrame(frame);
  std::string out;

  int written = 0;
  char key[64];
  while (::read(STDIN_FILENO, key, sizeof key) > 0) {
    const char32_t shown = key[0] >= 0x20 && key[0] < 0x7F ? static_cast<char32_t>(key[0]) : U'*';
    const int place = written++ % (kFrameRows * kFrameColumns - 1);
    out.clear();
    AppendMove(out, place / kFrameColumns, place % kFrameColumns);
    if (colour != lw::bench::kTypedAttr) {
      colour = lw::bench::kTypedAttr;
      AppendColour(out, colour);
    }
    AppendUtf8(out, shown);
    if (!WriteAll(out)) {
      break;
    }
  }
  WriteAll("\x1b[m\x1b[?1049l");
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &found);
  return 0;
}
