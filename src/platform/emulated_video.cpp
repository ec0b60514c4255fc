#include "platform/emulated_video.h"

#include <algorithm>
#include <cstring>

namespace lw::platform {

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
    const std::uint32_t row = at / (static_cast<std::uint32_t>(facts_.columns) * 2);
    if (row < kScreenRows) {
      rowChanges_[row] = changes_;
    }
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

void EmulatedVideo::Store(std::uint32_t at, std::span<const std::uint8_t> bytes) {
  const std::uint32_t rowBytes = static_cast<std::uint32_t>(facts_.columns) * 2;
  while (!bytes.empty()) {
    // The piece of the run on one row.
    const std::uint32_t row = at / rowBytes;
    const std::size_t length = std::min<std::size_t>(bytes.size(), rowBytes - at % rowBytes);
    std::uint8_t* stored = buffer_.data() + at;
    if (std::memcmp(stored, bytes.data(), length) != 0) {
      std::memcpy(stored, bytes.data(), length);
      ++changes_;
      if (row < kScreenRows) {
        rowChanges_[row] = changes_;
      }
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
