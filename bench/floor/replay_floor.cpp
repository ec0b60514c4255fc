// The same-work floor: a minimal ANSI writer that replays the program's own
// screens. Raw modes by termios, the program's first frame (frame_file.h) in
// one write(), then for each key read with read() the cells that key changed
// on the program's screen (replay_file.h), each with the cursor's position
// where it does not stand there already, its colour where it changes and
// its glyph in UTF-8, then the cursor put where the program put it, in one
// write(); until the terminal goes or the keys are replayed. Made for xterm
// and its kind.
//
// Usage: replay_floor FRAME-FILE REPLAY-FILE

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "floor/ansi_writer.h"
#include "floor/first_frame.h"
#include "floor/frame_file.h"
#include "floor/replay_file.h"

using namespace lw::bench;

int main(int argc, char** argv) {
  Frame frame;
  std::vector<ReplayKey> replay;
  if (argc != 3 || !ReadFrame(argv[1], frame) || !ReadReplay(argv[2], replay)) {
    std::fprintf(stderr, "usage: replay_floor FRAME-FILE REPLAY-FILE\n");
    return 2;
  }
  const termios found = TakeRawInput();
  int colour = WriteFirstFrame(frame);
  std::string out;

  int at = 5;  // the cursor's cell, row * 80 + column; -1: past the margin
  std::size_t next = 0;
  char key[64];
  while (next < replay.size() && ::read(STDIN_FILENO, key, sizeof key) > 0) {
    const ReplayKey& changes = replay[next++];
    out.clear();
    for (const ReplayCell& cell : changes.cells) {
      if (cell.index != at) {
        AppendMove(out, cell.index / kFrameColumns, cell.index % kFrameColumns);
      }
      if (cell.attr != colour) {
        colour = cell.attr;
        AppendColour(out, colour);
      }
      AppendUtf8(out, cell.character);
      at = cell.index % kFrameColumns == kFrameColumns - 1 ? -1 : cell.index + 1;
    }
    const int cursor = (changes.cursorRow - 1) * kFrameColumns + changes.cursorColumn - 1;
    if (cursor != at) {
      AppendMove(out, changes.cursorRow - 1, changes.cursorColumn - 1);
      at = cursor;
    }
    if (!out.empty() && !WriteAll(out)) {
      break;
    }
  }
  // The keys after the replay (none in the benchmark's runs) are read and dropped.
  while (::read(STDIN_FILENO, key, sizeof key) > 0) {
  }
  WriteAll("\x1b[m\x1b[?1049l");
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &found);
  return 0;
}
