#pragma once
// The first frame the floors draw, as terminal_bench writes it: for each of
// the 80 x 25 cells in screen order, its PC attribute (one byte) and its
// character's code point (four bytes, little-endian). Read with one read(),
// so that a floor's start-up is not its parsing.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>

namespace lw::bench {

inline constexpr int kFrameRows = 25;
inline constexpr int kFrameColumns = 80;
inline constexpr std::size_t kFrameCellBytes = 5;
inline constexpr int kTypedAttr = 0x70;  // black on light grey, as a field being edited

struct FrameCell {
  int attr = 0x07;
  char32_t character = U' ';
};

using Frame = std::array<FrameCell, kFrameRows * kFrameColumns>;

inline bool ReadFrame(const char* path, Frame& frame) {
  std::array<unsigned char, kFrameRows * kFrameColumns * kFrameCellBytes> bytes{};
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const ssize_t got = ::read(fd, bytes.data(), bytes.size());
  ::close(fd);
  if (got != static_cast<ssize_t>(bytes.size())) {
    return false;
  }
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const unsigned char* cell = bytes.data() + i * kFrameCellBytes;
    frame[i].attr = cell[0];
    frame[i].character = static_cast<char32_t>(cell[1] | cell[2] << 8 | cell[3] << 16 |
                                               static_cast<std::uint32_t>(cell[4]) << 24);
  }
  return true;
}

}  // namespace lw::bench
