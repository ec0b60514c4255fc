#pragma once
// What the raw floors write: ANSI sequences for xterm and its kind, a glyph
// in UTF-8, the colours of a PC attribute, an absolute cursor move.

#include <unistd.h>

#include <string>

namespace lw::bench {

inline void AppendUtf8(std::string& out, char32_t c) {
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
inline void AppendColour(std::string& out, int attr) {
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

// Rows and columns from 0.
inline void AppendMove(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

inline bool WriteAll(const std::string& bytes) {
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

}  // namespace lw::bench
