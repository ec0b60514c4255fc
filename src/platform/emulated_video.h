#pragma once
// The PC's display held in memory: text buffer pages, BIOS data area facts,
// cursor and status ports. Both the terminal and the headless platform show
// this memory; the toolkit writes into it as into the real text buffer.

#include <array>
#include <cstdint>
#include <span>

#include "platform/adapter_facts.h"
#include "platform/display_changes.h"
#include "platform/screen_size.h"
#include "platform/video_hardware.h"

namespace lw::platform {

class EmulatedVideo final : public VideoHardware {
 public:
  static constexpr std::uint32_t kBufferSize = 0x8000;  // 32 KB, as on a colour adapter

  explicit EmulatedVideo(AdapterFacts facts = AdapterFacts::ColourVga());

  std::uint8_t ReadVideoByte(std::uint16_t segment, std::uint32_t offset) override;
  void WriteVideoByte(std::uint16_t segment, std::uint32_t offset, std::uint8_t value) override;
  void ReadVideoBytes(std::uint16_t segment,
                      std::uint32_t offset,
                      std::span<std::uint8_t> bytes) override;
  void WriteVideoBytes(std::uint16_t segment,
                       std::uint32_t offset,
                       std::span<const std::uint8_t> bytes) override;
  std::uint8_t ReadBiosByte(std::uint16_t offset) override;
  std::uint16_t ReadBiosWord(std::uint16_t offset) override;
  VideoMode GetVideoMode() override;
  CursorPosition GetCursorPosition(std::uint8_t page) override;
  void SetCursorPosition(std::uint8_t page, CursorPosition position) override;
  void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) override;
  DisplayCombination ReadDisplayCombination() override;
  EgaInformation ReadEgaInformation() override;
  std::uint8_t ReadPort(std::uint16_t port) override;

  // For whoever shows the screen, and for tests: the visible page, rows and
  // columns from 1.
  std::uint8_t CharAt(int row, int column) const;
  std::uint8_t AttrAt(int row, int column) const;
  // The visible page as stored from the start of `row` (from 1) to the end
  // of the buffer: a character and an attribute byte per cell, so that a
  // renderer can compare whole rows at once.
  std::span<const std::uint8_t> VisibleRow(int row) const {
    return std::span<const std::uint8_t>(buffer_).subspan(
        static_cast<std::uint32_t>((row - 1) * facts_.columns * 2));
  }
  CursorPosition VisibleCursor() const { return cursors_[0]; }
  bool CursorHidden() const { return (cursorStart_ & 0x20) != 0; }
  std::uint8_t CursorStartLine() const { return cursorStart_; }
  std::uint8_t CursorEndLine() const { return cursorEnd_; }
  // Counts writes and cursor changes, so a renderer can skip an unchanged screen.
  std::uint64_t ChangeCount() const { return changes_; }
  // The cells of the visible page written with new bytes since MarkShown(),
  // so that a renderer looks only at those.
  const DisplayChanges& WrittenSinceShown() const { return written_; }
  // Whoever shows the display has brought itself up to date with it.
  void MarkShown() { written_.rows = 0; }

 private:
  // ReadVideoBytes for a run that passes the end of the buffer, from `offset`
  // inside it.
  [[gnu::noinline]] void ReadAcrossEnd(std::uint32_t offset, std::span<std::uint8_t> bytes);
  // Bytes from `at` (inside the buffer) on, none past its end, taken a row
  // at a time; `bytes` from byte `inRow` of `row` (from 0), none past the
  // row's end: stored, and the cells where one differs noted as written.
  // The walk across rows stays apart from WriteVideoBytes, whose usual way
  // then saves no registers.
  [[gnu::noinline]] void StoreAcrossRows(std::uint32_t at, std::span<const std::uint8_t> bytes);
  void StoreOnRow(std::uint32_t row, std::uint32_t inRow, std::span<const std::uint8_t> bytes);
  // `length` bytes from byte `inRow` of `row` (from 0), written with new bytes.
  void NoteWritten(std::uint32_t row, std::uint32_t inRow, std::size_t length);

  AdapterFacts facts_;
  std::uint32_t rowBytes_;  // of a row of cells, for the facts' columns
  std::array<std::uint8_t, kBufferSize> buffer_{};
  std::array<CursorPosition, 8> cursors_{};
  std::uint8_t cursorStart_ = 6;
  std::uint8_t cursorEnd_ = 7;
  std::uint8_t monochromeStatus_ = 0;
  std::uint8_t colourStatus_ = 0;
  std::uint64_t changes_ = 0;
  DisplayChanges written_;
};

}  // namespace lw::platform
