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

#include "floor/frame_file.h"

namespace {

using lw::bench::kFrameColumns;
using lw::bench::kFrameRows;

void AppendUtf8(std::string& out, char32_t c) {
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
}

// The colours of a PC attribute: the PC counts blue, green, red in its low
// bits, ANSI red, green, blue.
void AppendColour(std::string& out, int attr) {
  constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int foreground = attr & 0x0F;
  out += "\x1b[";
  out += (attr & 0x80) != 0 ? "5;" : "25;";
  out +=
      std::to_string(foreground >= 8 ? 90 + kAnsiOfPc[foreground & 7] : 30 + kAnsiOfPc[foreground]);
  out += ';';
  out += std::to_string(40 + kAnsiOfPc[(attr >> 4) & 7]);
  out += 'm';
}

void AppendMove(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

bool WriteAll(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data() + sent, bytes.size() - sent);
    if (written <= 0) {
      return false;
    }
    sent += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  lw::bench::Frame frame;
  if (argc != 2 || !lw::bench::ReadFrame(argv[1], frame)) {
    std::fprintf(stderr, "usage: raw_floor FRAME-FILE\n");
    return 2;
  }
  termios found{};
  ::tcgetattr(STDIN_FILENO, &found);
  termios raw = found;
  ::cfmakeraw(&raw);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);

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
