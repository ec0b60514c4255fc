// The display memory written a run at a time: which cells a renderer is
// told were written, and a run that passes the end of the buffer.

#include "platform/emulated_video.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace lw::platform {
namespace {

constexpr std::uint16_t kSegment = 0xB800;

std::uint32_t Offset(int row, int column) {
  return static_cast<std::uint32_t>(((row - 1) * kScreenColumns + column - 1) * 2);
}

TEST(EmulatedVideoRuns, NoteOnlyTheCellsOfRowsWhereAByteDiffers) {
  EmulatedVideo video;
  const std::uint64_t before = video.ChangeCount();
  // The last cell of row 3 and the first of row 4, in red on black, a run
  // of the power-on blanks over row 6, which changes nothing, and two
  // attribute bytes alone on row 9.
  const std::array<std::uint8_t, 4> cells = {'x', 0x04, 'y', 0x04};
  video.WriteVideoBytes(kSegment, Offset(3, 80), cells);
  const std::array<std::uint8_t, 4> blanks = {' ', 0x07, ' ', 0x07};
  video.WriteVideoBytes(kSegment, Offset(6, 10), blanks);
  video.WriteVideoByte(kSegment, Offset(9, 20) + 1, 0x70);
  video.WriteVideoByte(kSegment, Offset(9, 12) + 1, 0x70);
  const DisplayChanges& written = video.WrittenSinceShown();
  EXPECT_EQ(written.rows, (1u << 2) | (1u << 3) | (1u << 8));
  const auto span = [&](int row) {
    const CellSpan s = written.spans[static_cast<std::size_t>(row - 1)];
    return std::pair<int, int>{s.first, s.end};
  };
  EXPECT_EQ(span(3), std::pair(79, 80));
  EXPECT_EQ(span(4), std::pair(0, 1));
  EXPECT_EQ(span(9), std::pair(11, 20));
  video.MarkShown();
  EXPECT_EQ(video.WrittenSinceShown().rows, 0u);
  // A run of twelve cells of which only the 4th and the 7th are new: no
  // more than those and the cells between are noted.
  std::array<std::uint8_t, 24> run{};
  for (std::size_t i = 0; i < run.size(); i += 2) {
    run[i] = ' ';
    run[i + 1] = 0x07;
  }
  run[3 * 2] = 'p';
  run[6 * 2 + 1] = 0x1E;
  video.WriteVideoBytes(kSegment, Offset(12, 1), run);
  EXPECT_EQ(video.WrittenSinceShown().rows, 1u << 11);
  EXPECT_EQ(span(12), std::pair(3, 7));
  video.MarkShown();
  EXPECT_EQ(video.CharAt(3, 80), 'x');
  EXPECT_EQ(video.AttrAt(4, 1), 0x04);
  const std::uint64_t after = video.ChangeCount();
  EXPECT_GT(after, before);
  video.WriteVideoBytes(kSegment, Offset(3, 80), cells);
  EXPECT_EQ(video.ChangeCount(), after) << "the same bytes again are no change";
  EXPECT_EQ(video.WrittenSinceShown().rows, 0u);

  std::array<std::uint8_t, 4> read{};
  video.ReadVideoBytes(kSegment, Offset(3, 80), read);
  EXPECT_EQ(read, cells);
}

// Every run length up to two rows' worth of bytes from an odd and an even
// byte of a row, with new bytes from any place to any later place: every byte
// is stored and no more than the cells from the first new byte to the last
// on each row are noted.
TEST(EmulatedVideoRuns, NoteFromTheFirstNewByteToTheLastForEveryLength) {
  constexpr std::uint32_t kRowBytes = kScreenColumns * 2;
  EmulatedVideo video;
  for (const std::uint32_t start : {Offset(5, 71), Offset(5, 71) + 1}) {
    for (std::size_t length = 1; length <= 44; ++length) {
      for (std::size_t first = 0; first < length; ++first) {
        for (std::size_t last = first; last < length; ++last) {
          std::vector<std::uint8_t> run(length);
          video.ReadVideoBytes(kSegment, start, run);
          const std::vector<std::uint8_t> before = run;
          run[first] ^= 0x5A;
          run[last] ^= 0x21;
          video.WriteVideoBytes(kSegment, start, run);
          std::vector<std::uint8_t> stored(length);
          video.ReadVideoBytes(kSegment, start, stored);
          ASSERT_EQ(stored, run) << length << " " << first << " " << last;
          // Only those two bytes are new: on one row, the cells from the one
          // to the other are noted; on two, each row notes its own.
          const std::uint32_t from = start + static_cast<std::uint32_t>(first);
          const std::uint32_t to = start + static_cast<std::uint32_t>(last);
          const auto cell = [&](std::uint32_t at) { return static_cast<int>(at % kRowBytes / 2); };
          std::uint32_t rows = 1u << (from / kRowBytes) | 1u << (to / kRowBytes);
          std::array<std::pair<int, int>, kScreenRows> expected{};
          if (from / kRowBytes == to / kRowBytes) {
            expected[from / kRowBytes] = {cell(from), cell(to) + 1};
          } else {
            expected[from / kRowBytes] = {cell(from), cell(from) + 1};
            expected[to / kRowBytes] = {cell(to), cell(to) + 1};
          }
          const DisplayChanges& written = video.WrittenSinceShown();
          ASSERT_EQ(written.rows, rows) << length << " " << first << " " << last;
          for (std::uint32_t row = 0; row < kScreenRows; ++row) {
            if ((rows & (1u << row)) != 0) {
              const CellSpan s = written.spans[row];
              ASSERT_EQ((std::pair<int, int>(s.first, s.end)), expected[row])
                  << length << " " << first << " " << last << " row " << row;
            }
          }
          video.WriteVideoBytes(kSegment, start, before);
          video.MarkShown();
        }
      }
    }
  }
}

TEST(EmulatedVideoRuns, GoOnAtTheStartPastTheEndOfTheBuffer) {
  EmulatedVideo video;
  const std::array<std::uint8_t, 4> cells = {'a', 0x1E, 'b', 0x1F};
  video.WriteVideoBytes(kSegment, EmulatedVideo::kBufferSize - 2, cells);
  EXPECT_EQ(video.ReadVideoByte(kSegment, EmulatedVideo::kBufferSize - 2), 'a');
  EXPECT_EQ(video.CharAt(1, 1), 'b');
  EXPECT_EQ(video.AttrAt(1, 1), 0x1F);
  std::array<std::uint8_t, 4> read{};
  video.ReadVideoBytes(kSegment, EmulatedVideo::kBufferSize - 2, read);
  EXPECT_EQ(read, cells);
}

}  // namespace
}  // namespace lw::platform
