// The display memory written a run at a time: which cells a renderer is
// told were written, and a run that passes the end of the buffer.

#include "platform/emulated_video.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>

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
