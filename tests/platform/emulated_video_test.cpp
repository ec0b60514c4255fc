// The display memory written a run at a time: what a renderer is told has
// changed, and a run that passes the end of the buffer.

#include "platform/emulated_video.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace lw::platform {
namespace {

constexpr std::uint16_t kSegment = 0xB800;

std::uint32_t Offset(int row, int column) {
  return static_cast<std::uint32_t>(((row - 1) * kScreenColumns + column - 1) * 2);
}

TEST(EmulatedVideoRuns, MarkOnlyTheRowsWhereAByteDiffers) {
  EmulatedVideo video;
  const std::uint64_t before = video.ChangeCount();
  // The last cell of row 3 and the first of row 4, in red on black, and a
  // run of the power-on blanks over row 6, which changes nothing.
  const std::array<std::uint8_t, 4> cells = {'x', 0x04, 'y', 0x04};
  video.WriteVideoBytes(kSegment, Offset(3, 80), cells);
  const std::array<std::uint8_t, 4> blanks = {' ', 0x07, ' ', 0x07};
  video.WriteVideoBytes(kSegment, Offset(6, 10), blanks);
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(video.RowChangedSince(row, before), row == 3 || row == 4) << row;
  }
  EXPECT_EQ(video.CharAt(3, 80), 'x');
  EXPECT_EQ(video.AttrAt(4, 1), 0x04);
  const std::uint64_t after = video.ChangeCount();
  EXPECT_GT(after, before);
  video.WriteVideoBytes(kSegment, Offset(3, 80), cells);
  EXPECT_EQ(video.ChangeCount(), after) << "the same bytes again are no change";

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
