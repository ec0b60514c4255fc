#pragma once
// The display hardware of the PC as the toolkit sees it: the text buffer,
// the BIOS data area, the video services and the status ports.

#include <cstdint>
#include <span>

#include "platform/screen_size.h"

namespace lw::platform {

// Offsets into the BIOS data area at segment 0040h.
inline constexpr std::uint16_t kBiosPageSize = 0x4C;      // word: bytes per display page
inline constexpr std::uint16_t kBiosCrtcBase = 0x63;      // byte: low byte of the CRTC base port
inline constexpr std::uint16_t kBiosRowsMinusOne = 0x84;  // byte: text rows on screen minus 1

inline constexpr std::uint16_t kMonochromeStatusPort = 0x3BA;
inline constexpr std::uint16_t kColourStatusPort = 0x3DA;

// Video service 0Fh.
struct VideoMode {
  std::uint8_t columns = kScreenColumns;
  std::uint8_t activePage = 0;
};

// Video services 03h and 02h: 0-based row and column on a page.
struct CursorPosition {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
};

// Video service 1A00h (display combination). al is 1Ah when the service exists.
struct DisplayCombination {
  std::uint8_t al = 0;
  std::uint8_t activeDisplayCode = 0;  // BL
};

// Video service 12h with BL = 10h (EGA information). bl comes back 10h without an EGA.
struct EgaInformation {
  std::uint8_t bh = 0;  // 0 colour mode, 1 monochrome mode
  std::uint8_t bl = 0x10;
  std::uint8_t cl = 0;  // switch settings
};

class VideoHardware {
 public:
  virtual ~VideoHardware() = default;

  // The text buffer at segment:offset. Offsets count from the segment's start.
  virtual std::uint8_t ReadVideoByte(std::uint16_t segment, std::uint32_t offset) = 0;
  virtual void WriteVideoByte(std::uint16_t segment, std::uint32_t offset, std::uint8_t value) = 0;
  // The bytes from `offset` on in one copy, as a run of cells is read or
  // written where no retrace wait comes between them; by default a byte at
  // a time.
  virtual void ReadVideoBytes(std::uint16_t segment,
                              std::uint32_t offset,
                              std::span<std::uint8_t> bytes) {
    for (std::uint8_t& byte : bytes) {
      byte = ReadVideoByte(segment, offset++);
    }
  }
  virtual void WriteVideoBytes(std::uint16_t segment,
                               std::uint32_t offset,
                               std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
      WriteVideoByte(segment, offset++, byte);
    }
  }

  virtual std::uint8_t ReadBiosByte(std::uint16_t offset) = 0;
  virtual std::uint16_t ReadBiosWord(std::uint16_t offset) = 0;

  virtual VideoMode GetVideoMode() = 0;
  virtual CursorPosition GetCursorPosition(std::uint8_t page) = 0;
  virtual void SetCursorPosition(std::uint8_t page, CursorPosition position) = 0;
  // A start line with bit 5 set (20h) hides the cursor.
  virtual void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) = 0;

  virtual DisplayCombination ReadDisplayCombination() = 0;
  virtual EgaInformation ReadEgaInformation() = 0;

  virtual std::uint8_t ReadPort(std::uint16_t port) = 0;
  // Around a cell access on a CGA; nothing to do where there are no interrupts to hold off.
  virtual void DisableInterrupts() {}
  virtual void EnableInterrupts() {}
};

}  // namespace lw::platform
