#include "platform/emulated_video.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lw::platform {
namespace {

std::uint64_t Word(const std::uint8_t* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Where `a` and `b` (of `length` bytes) first differ; `length` where they
// do not. Eight bytes at a time, the byte found in the word that differs.
std::size_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
  std::size_t at = 0;
  for (; at + 8 <= length; at += 8) {
    if (const std::uint64_t x = Word(a + at) ^ Word(b + at); x != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(x)) / 8;
    }
  }
  while (at < length && a[at] == b[at]) {
    ++at;
  }
  return at;
}

// One past the last byte where `a` and `b` differ, given that they differ at
// `first` (before `length`).
std::size_t EndOfDifference(const std::uint8_t* a,
                            const std::uint8_t* b,
                            std::size_t first,
                            std::size_t length) {
  std::size_t end = length;
  for (; end >= first + 8; end -= 8) {
    if (const std::uint64_t x = Word(a + end - 8) ^ Word(b + end - 8); x != 0) {
      return end - static_cast<std::size_t>(std::countl_zero(x)) / 8;
    }
  }
  while (a[end - 1] == b[end - 1]) {
    --end;
  }
  return end;
}

}  // namespace

EmulatedVideo::EmulatedVideo(AdapterFacts facts) : facts_(facts) {
  // The power-on screen: blanks in light grey on black.
  for (std::uint32_t i = 0; i < kBufferSize; i += 2) {
    buffer_[i] = ' ';
    buffer_[i + 1] = 0x07;
  }
}

// Both segments address the same memory: the program uses one of them, the one
// that DetectVideo picked, and the emulated adapter has only one buffer.
std::uint8_t EmulatedVideo::ReadVideoByte(std::uint16_t, std::uint32_t offset) {
  return buffer_[offset % kBufferSize];
}

void EmulatedVideo::WriteVideoByte(std::uint16_t, std::uint32_t offset, std::uint8_t value) {
  const std::uint32_t at = offset % kBufferSize;
  std::uint8_t& cell = buffer_[at];
  if (cell != value) {
    cell = value;
    ++changes_;
    NoteWritten(at, 1);
  }
}

// A run that passes the end of the buffer goes on at its start, as a single
// byte's offset does.
void EmulatedVideo::ReadVideoBytes(std::uint16_t,
                                   std::uint32_t offset,
                                   std::span<std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::uint32_t at = offset % kBufferSize;
    const std::size_t length = std::min<std::size_t>(bytes.size(), kBufferSize - at);
    std::memcpy(bytes.data(), buffer_.data() + at, length);
    bytes = bytes.subspan(length);
    offset = at + static_cast<std::uint32_t>(length);
  }
}

void EmulatedVideo::WriteVideoBytes(std::uint16_t,
                                    std::uint32_t offset,
                                    std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::uint32_t at = offset % kBufferSize;
    const std::size_t length = std::min<std::size_t>(bytes.size(), kBufferSize - at);
    Store(at, bytes.first(length));
    bytes = bytes.subspan(length);
    offset = at + static_cast<std::uint32_t>(length);
  }
}

void EmulatedVideo::NoteWritten(std::uint32_t at, std::size_t length) {
  const std::uint32_t rowBytes = static_cast<std::uint32_t>(facts_.columns) * 2;
  const std::uint32_t row = at / rowBytes;
  if (row >= kScreenRows) {
    return;  // not on the visible page
  }
  const std::uint32_t inRow = at % rowBytes;
  const std::uint32_t end =
      std::min<std::uint32_t>((inRow + static_cast<std::uint32_t>(length) + 1) / 2, kScreenColumns);
  written_.Add(static_cast<int>(row), static_cast<int>(std::min<std::uint32_t>(inRow / 2, end)),
               static_cast<int>(end));
}

void EmulatedVideo::Store(std::uint32_t at, std::span<const std::uint8_t> bytes) {
  const std::uint32_t rowBytes = static_cast<std::uint32_t>(facts_.columns) * 2;
  while (!bytes.empty()) {
    // The piece of the run on one row; of it, only the bytes from the first
    // to the last that differ are stored and noted, so that a renderer
    // looks at no more.
    const std::size_t length = std::min<std::size_t>(bytes.size(), rowBytes - at % rowBytes);
    std::uint8_t* stored = buffer_.data() + at;
    const std::size_t first = FirstDifference(stored, bytes.data(), length);
    if (first < length) {
      const std::size_t end = EndOfDifference(stored, bytes.data(), first, length);
      std::memcpy(stored + first, bytes.data() + first, end - first);
      ++changes_;
      NoteWritten(at + static_cast<std::uint32_t>(first), end - first);
    }
    bytes = bytes.subspan(length);
    at += static_cast<std::uint32_t>(length);
  }
}

std::uint8_t EmulatedVideo::ReadBiosByte(std::uint16_t offset) {
  switch (offset) {
    case kBiosCrtcBase:
      return facts_.crtcBaseByte;
    case kBiosRowsMinusOne:
      return facts_.rowsMinusOne;
    case kBiosPageSize:
      return static_cast<std::uint8_t>(facts_.pageSize & 0xFF);
    case kBiosPageSize + 1:
      return static_cast<std::uint8_t>(facts_.pageSize >> 8);
    default:
      return 0;
  }
}

std::uint16_t EmulatedVideo::ReadBiosWord(std::uint16_t offset) {
  return static_cast<std::uint16_t>(ReadBiosByte(offset) |
                                    (ReadBiosByte(static_cast<std::uint16_t>(offset + 1)) << 8));
}

VideoMode EmulatedVideo::GetVideoMode() {
  return {facts_.columns, 0};
}

CursorPosition EmulatedVideo::GetCursorPosition(std::uint8_t page) {
  return cursors_[page & 7];
}

void EmulatedVideo::SetCursorPosition(std::uint8_t page, CursorPosition position) {
  cursors_[page & 7] = position;
  ++changes_;
}

void EmulatedVideo::SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  cursorStart_ = startLine;
  cursorEnd_ = endLine;
  ++changes_;
}

DisplayCombination EmulatedVideo::ReadDisplayCombination() {
  return facts_.displayCombination;
}

EgaInformation EmulatedVideo::ReadEgaInformation() {
  return facts_.egaInformation;
}

std::uint8_t EmulatedVideo::ReadPort(std::uint16_t port) {
  if (port == kMonochromeStatusPort) {
    if (facts_.herculesStatusToggles) {
      monochromeStatus_ ^= 0x80;
    }
    return monochromeStatus_;
  }
  if (port == kColourStatusPort) {
    // Bit 0 alternates, so that a wait for the start of a retrace always ends.
    colourStatus_ ^= 0x01;
    return colourStatus_;
  }
  return 0xFF;
}

std::uint8_t EmulatedVideo::CharAt(int row, int column) const {
  return buffer_[static_cast<std::uint32_t>(((row - 1) * facts_.columns + (column - 1)) * 2)];
}

std::uint8_t EmulatedVideo::AttrAt(int row, int column) const {
  return buffer_[static_cast<std::uint32_t>(((row - 1) * facts_.columns + (column - 1)) * 2 + 1)];
}

std::span<const std::uint8_t> EmulatedVideo::VisibleRow(int row) const {
  return std::span<const std::uint8_t>(buffer_).subspan(
      static_cast<std::uint32_t>((row - 1) * facts_.columns * 2));
}

}  // namespace lw::platform
