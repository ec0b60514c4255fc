#pragma once
// The program's own screens after each key of the script, as terminal_bench
// rebuilds them, for the same-work floor: for each key the cells that
// changed (their place, PC attribute and code point) and where the cursor
// went. Per key: the cursor's row and column (one byte each, from 1), the
// count of cells (two bytes), then for each cell its index in screen order
// (two bytes), its attribute (one byte) and its code point (four bytes);
// all little-endian. Read with one read(), so that the floor's start is not
// its parsing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lw::bench {

struct ReplayCell {
  int index = 0;  // row * 80 + column, from 0
  int attr = 0x07;
  char32_t character = U' ';
};

struct ReplayKey {
  int cursorRow = 1;  // from 1
  int cursorColumn = 1;
  std::vector<ReplayCell> cells;  // in screen order
};

inline void AppendReplayKey(std::string& out, const ReplayKey& key) {
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
  };
  put(static_cast<std::uint32_t>(key.cursorRow), 1);
  put(static_cast<std::uint32_t>(key.cursorColumn), 1);
  put(static_cast<std::uint32_t>(key.cells.size()), 2);
  for (const ReplayCell& cell : key.cells) {
    put(static_cast<std::uint32_t>(cell.index), 2);
    put(static_cast<std::uint32_t>(cell.attr), 1);
    put(static_cast<std::uint32_t>(cell.character), 4);
  }
}

inline bool ReadReplay(const char* path, std::vector<ReplayKey>& keys) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  struct stat about {};
  std::string bytes;
  if (::fstat(fd, &about) == 0) {
    bytes.resize(static_cast<std::size_t>(about.st_size));
  }
  const ssize_t got = ::read(fd, bytes.data(), bytes.size());
  ::close(fd);
  if (got != static_cast<ssize_t>(bytes.size())) {
    return false;
  }
  std::size_t at = 0;
  const auto take = [&](int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count && at < bytes.size(); ++i) {
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at++])) << (8 * i);
    }
    return value;
  };
  while (at + 4 <= bytes.size()) {
    ReplayKey key;
    key.cursorRow = static_cast<int>(take(1));
    key.cursorColumn = static_cast<int>(take(1));
    const std::uint32_t count = take(2);
    for (std::uint32_t i = 0; i < count; ++i) {
      ReplayCell cell;
      cell.index = static_cast<int>(take(2));
      cell.attr = static_cast<int>(take(1));
      cell.character = static_cast<char32_t>(take(4));
      key.cells.push_back(cell);
    }
    keys.push_back(std::move(key));
  }
  return at == bytes.size();
}

}  // namespace lw::bench
