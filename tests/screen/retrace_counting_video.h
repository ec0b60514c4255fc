/*
 * Forwards display calls to another VideoHardware, but keeps the interrupt pair to itself and only
 * records it. Reads and writes of the text buffer pass through Access, which looks at the flag
 * DisableInterrupts sets and EnableInterrupts clears. A test runs some output and then compares
 * the waits with the cells it expected to be touched.
 */
#pragma once
// Display hardware for tests that counts the retrace waits on a CGA: each wait
// holds interrupts off until its one cell has been accessed.

#include <gtest/gtest.h>

#include "platform/video_hardware.h"

namespace lw::screen::testing {

class RetraceCountingVideo final : public platform::VideoHardware {
 public:
  explicit RetraceCountingVideo(platform::VideoHardware& video) : video_(video) {}

  int Waits() const { return waits_; }
  // Bytes of the text buffer read or written while no wait held interrupts off.
  int AccessesOutsideAWait() const { return outside_; }

  std::uint8_t ReadVideoByte(std::uint16_t segment, std::uint32_t offset) override {
    Access();
    return video_.ReadVideoByte(segment, offset);
  }
  void WriteVideoByte(std::uint16_t segment, std::uint32_t offset, std::uint8_t value) override {
    Access();
    video_.WriteVideoByte(segment, offset, value);
  }
  std::uint8_t ReadBiosByte(std::uint16_t offset) override { return video_.ReadBiosByte(offset); }
  std::uint16_t ReadBiosWord(std::uint16_t offset) override { return video_.ReadBiosWord(offset); }
  platform::VideoMode GetVideoMode() override { return video_.GetVideoMode(); }
  platform::CursorPosition GetCursorPosition(std::uint8_t page) override {
    return video_.GetCursorPosition(page);
  }
  void SetCursorPosition(std::uint8_t page, platform::CursorPosition position) override {
    video_.SetCursorPosition(page, position);
  }
  void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) override {
    video_.SetCursorShape(startLine, endLine);
  }
  platform::DisplayCombination ReadDisplayCombination() override {
    return video_.ReadDisplayCombination();
  }
  platform::EgaInformation ReadEgaInformation() override { return video_.ReadEgaInformation(); }
  std::uint8_t ReadPort(std::uint16_t port) override { return video_.ReadPort(port); }

  // Counts at the start of a wait, so a character and its attribute accessed before the next
  // enable make one wait, not two. Waits don't nest: a second disable fails the test but is still
  // counted.
  void DisableInterrupts() override {
    EXPECT_FALSE(heldOff_) << "a wait inside a wait";
    heldOff_ = true;
    ++waits_;
  }
  void EnableInterrupts() override {
    EXPECT_TRUE(heldOff_) << "interrupts enabled without a wait";
    heldOff_ = false;
  }

 private:
  void Access() {
    if (!heldOff_) {
      ++outside_;
    }
  }

  // Held by reference, so the wrapped hardware must outlive this object.
  platform::VideoHardware& video_;
  int waits_ = 0;
  int outside_ = 0;
  bool heldOff_ = false;
};

}  // namespace lw::screen::testing
