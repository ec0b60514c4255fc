#include "platform/emulated_video.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lw::platform {
namespace {

std::uint64_t Word(const std::uint8_t* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Bit i set where byte i of the 16 from `a` and from `b` differs.
std::uint32_t DifferingBytes16(const std::uint8_t* a, const std::uint8_t* b) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFF;
#else
  // Each differing byte of a word gathered to one bit.
  const auto gather = [](std::uint64_t x) {
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    return static_cast<std::uint32_t>(((x & 0x0101010101010101) * 0x0102040810204080) >> 56);
  };
  const std::uint32_t low = gather(Word(a) ^ Word(b));
  return low | gather(Word(a + 8) ^ Word(b + 8)) << 8;
#endif
}

// Of `length` bytes at `a` and `b`: from the first that differs to one past
// the last; first == end where none does.
struct Difference {
  std::size_t first = 0;
  std::size_t end = 0;
};

// Sixteen bytes at a time, the last sixteen taken where they end (overlapping
// the piece before): forwards to the first difference, backwards to the last.
Difference FindDifferenceInLong(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
  std::size_t at = 0;
  std::uint32_t differing = DifferingBytes16(a, b);
  while (differing == 0) {
    if (at + 16 == length) {
      return {};
    }
    at = std::min(at + 16, length - 16);
    differing = DifferingBytes16(a + at, b + at);
  }
  const std::size_t first = at + static_cast<std::size_t>(std::countr_zero(differing));
  // The piece at `at` differs, so the walk back ends there at the latest.
  std::size_t back = length - 16;
  while ((differing = DifferingBytes16(a + back, b + back)) == 0) {
    back = back - at > 16 ? back - 16 : at;
  }
  return {first, back + 32 - static_cast<std::size_t>(std::countl_zero(differing))};
}

Difference FindDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
  if (length >= 16) {
    return FindDifferenceInLong(a, b, length);
  }
  if (length >= 8) {
    // Two words, the second where the bytes end.
    const std::uint64_t head = Word(a) ^ Word(b);
    const std::uint64_t tail = Word(a + length - 8) ^ Word(b + length - 8);
    if ((head | tail) == 0) {
      return {};
    }
    const std::size_t first =
        head != 0 ? static_cast<std::size_t>(std::countr_zero(head)) / 8
                  : length - 8 + static_cast<std::size_t>(std::countr_zero(tail)) / 8;
    const std::size_t end = tail != 0
                                ? length - static_cast<std::size_t>(std::countl_zero(tail)) / 8
                                : 8 - static_cast<std::size_t>(std::countl_zero(head)) / 8;
    return {first, end};
  }
  std::size_t first = 0;
  while (first < length && a[first] == b[first]) {
    ++first;
  }
  if (first == length) {
    return {};
  }
  std::size_t end = length;
  while (a[end - 1] == b[end - 1]) {
    --end;
  }
  return {first, end};
}

// `length` bytes copied from `from` to `to`, which do not overlap: pieces of
// sixteen (the last where the bytes end), two words, or byte by byte.
[[gnu::always_inline]] inline void CopyBytes(std::uint8_t* to,
                                             const std::uint8_t* from,
                                             std::size_t length) {
  if (length >= 16) {
    for (std::size_t at = 0; at + 16 < length; at += 16) {
      std::memcpy(to + at, from + at, 16);
    }
    std::memcpy(to + length - 16, from + length - 16, 16);
    return;
  }
  if (length >= 8) {
    const std::uint64_t head = Word(from);
    const std::uint64_t tail = Word(from + length - 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + length - 8, &tail, 8);
    return;
  }
  for (std::size_t at = 0; at < length; ++at) {
    to[at] = from[at];
  }
}

}  // namespace

EmulatedVideo::EmulatedVideo(AdapterFacts facts)
    : facts_(facts), rowBytes_(static_cast<std::uint32_t>(facts.columns) * 2) {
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
    NoteWritten(at / rowBytes_, at % rowBytes_, 1);
  }
}

// The usual run lies inside the buffer: one copy without a call.
void EmulatedVideo::ReadVideoBytes(std::uint16_t,
                                   std::uint32_t offset,
                                   std::span<std::uint8_t> bytes) {
  const std::uint32_t at = offset % kBufferSize;
  if (bytes.size() <= kBufferSize - at) {
    CopyBytes(bytes.data(), buffer_.data() + at, bytes.size());
    return;
  }
  ReadAcrossEnd(at, bytes);
}

// A run that passes the end of the buffer goes on at its start, as a single
// byte's offset does.
void EmulatedVideo::ReadAcrossEnd(std::uint32_t offset, std::span<std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::uint32_t at = offset % kBufferSize;
    const std::size_t length = std::min<std::size_t>(bytes.size(), kBufferSize - at);
    std::memcpy(bytes.data(), buffer_.data() + at, length);
    bytes = bytes.subspan(length);
    offset = at + static_cast<std::uint32_t>(length);
  }
}

// The usual run lies on one row: stored there without a loop over rows.
void EmulatedVideo::WriteVideoBytes(std::uint16_t,
                                    std::uint32_t offset,
                                    std::span<const std::uint8_t> bytes) {
  const std::uint32_t at = offset % kBufferSize;
  const std::uint32_t inRow = at % rowBytes_;
  if (bytes.size() <= rowBytes_ - inRow && bytes.size() <= kBufferSize - at) {
    StoreOnRow(at / rowBytes_, inRow, bytes);
    return;
  }
  StoreAcrossRows(at, bytes);
}

void EmulatedVideo::StoreAcrossRows(std::uint32_t at, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::uint32_t inRow = at % rowBytes_;
    const std::size_t length =
        std::min<std::size_t>({bytes.size(), rowBytes_ - inRow, kBufferSize - at});
    StoreOnRow(at / rowBytes_, inRow, bytes.first(length));
    bytes = bytes.subspan(length);
    at = (at + static_cast<std::uint32_t>(length)) % kBufferSize;
  }
}

inline void EmulatedVideo::NoteWritten(std::uint32_t row, std::uint32_t inRow, std::size_t length) {
  if (row >= kScreenRows) {
    return;  // not on the visible page
  }
  const std::uint32_t end =
      std::min<std::uint32_t>((inRow + static_cast<std::uint32_t>(length) + 1) / 2, kScreenColumns);
  written_.Add(static_cast<int>(row), static_cast<int>(std::min<std::uint32_t>(inRow / 2, end)),
               static_cast<int>(end));
}

// Of the bytes, only those from the first to the last that differ are
// stored and noted, so that a renderer looks at no more.
inline void EmulatedVideo::StoreOnRow(std::uint32_t row,
                                      std::uint32_t inRow,
                                      std::span<const std::uint8_t> bytes) {
  std::uint8_t* stored = buffer_.data() + row * rowBytes_ + inRow;
  if (const Difference d = FindDifference(stored, bytes.data(), bytes.size()); d.first != d.end) {
    CopyBytes(stored + d.first, bytes.data() + d.first, d.end - d.first);
    ++changes_;
    NoteWritten(row, inRow + static_cast<std::uint32_t>(d.first), d.end - d.first);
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
  // Low byte first, as the PC stores words: a page size of 0x1000 is read as 0x00 and 0x10, then
  // joined again.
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
  // Counts even when the position is the same, and stamps no row.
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
      // Flips bit 7 on each read, giving 0x80 first and then 0x00; without this fact the status
      // stays 0.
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

// Row 2, column 3 at 80 columns is byte (80 + 2) * 2 = 164. Both arguments must lie within the
// screen.
std::uint8_t EmulatedVideo::CharAt(int row, int column) const {
  return buffer_[static_cast<std::uint32_t>(((row - 1) * facts_.columns + (column - 1)) * 2)];
}

std::uint8_t EmulatedVideo::AttrAt(int row, int column) const {
  return buffer_[static_cast<std::uint32_t>(((row - 1) * facts_.columns + (column - 1)) * 2 + 1)];
}

}  // namespace lw::platform
