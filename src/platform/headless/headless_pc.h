#pragma once
// The PC for tests: the display in memory, a scripted queue of keys, a printer
// that keeps what it is sent, and a console whose redirection a test chooses.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/emulated_video.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"  // the tests name their keys from here

namespace lw::platform {

class ScriptedKeyboard final : public Keyboard {
 public:
  KeyPress ReadKey() override;  // throws InputExhausted when the script is used up
  void Push(KeyPress key) { keys_.push_back({key, {}}); }
  // Runs `check` when the program next waits for a key after those pushed so
  // far: a test sees the screen as the user would at that moment.
  void PushCheck(std::function<void()> check) { keys_.push_back({{}, std::move(check)}); }
  // Each byte as the key that types it: control codes with their usual scan codes.
  void Type(std::string_view text);
  // A key typed while the program is busy (a printout under way): read
  // before the scripted ones unless DropTypedKeys() drops it first.
  void TypeAhead(KeyPress key) { typedAhead_.push_back(key); }
  void DropTypedKeys() override;
  std::size_t Pending() const { return keys_.size(); }
  std::size_t KeysDropped() const { return keysDropped_; }
  std::size_t KeysRead() const { return keysRead_; }

 private:
  // A key, or a check to run in its place.
  struct Step {
    KeyPress key;
    std::function<void()> check;
  };
  std::deque<Step> keys_;
  std::deque<KeyPress> typedAhead_;
  std::size_t keysRead_ = 0;
  std::size_t keysDropped_ = 0;
};

class CapturingPrinter final : public PrinterPort {
 public:
  std::uint8_t PrintCharacter(std::uint16_t printerIndex, std::uint8_t character) override;
  void EndOfPrintout(std::uint16_t printerIndex) override;
  void NameNextPrintout(std::string_view title) override { titles.emplace_back(title); }
  std::string LastFailure() const override { return lastFailure_; }
  std::string LastWarning() const override { return warning; }
  void OnSlowAnswer(SlowAnswer show) override { slowAnswer_ = std::move(show); }
  // Run at the end of each printout, as the wait for the printer's answer
  // (a test shows the wait, types keys meanwhile, looks at the screen).
  std::function<void()> whileAnswering;
  // Shows the wait as the program asked, for a printer slow to answer.
  void AnswerSlowly(std::string_view destination) {
    if (slowAnswer_) {
      slowAnswer_(destination);
    }
  }
  // The status after each character; a printer that fails after `acceptCount` bytes.
  std::uint8_t readyStatus = kPrinterSelected | kPrinterNotBusy;
  std::uint8_t failingStatus = kPrinterSelected | kPrinterOutOfPaper;
  std::size_t acceptCount = static_cast<std::size_t>(-1);
  // What LastFailure() tells after a printout that `failNextPrintout` or
  // the failing status spoiled; the next printout is taken again.
  std::string failureReason;
  bool failNextPrintout = false;  // all bytes taken, then the printout fails at its end
  std::string warning;            // told of every printout taken
  std::string received;
  std::vector<std::string> titles;
  int printouts = 0;

 private:
  bool failed_ = false;
  std::string lastFailure_;
  SlowAnswer slowAnswer_;
};

class HeadlessConsole final : public Console {
 public:
  bool IsRedirected() const override { return redirected; }
  void Pause(std::chrono::milliseconds duration) override { paused += duration; }
  bool redirected = false;
  std::chrono::milliseconds paused{0};
};

// A file system that has no files: every test that saves gives its own.
class NoFiles final : public DosFileSystem {};

class HeadlessPc {
 public:
  explicit HeadlessPc(AdapterFacts facts = AdapterFacts::ColourVga());
  explicit HeadlessPc(DosFileSystem& files, AdapterFacts facts = AdapterFacts::ColourVga());

  Pc& pc() { return pc_; }
  EmulatedVideo video;
  ScriptedKeyboard keyboard;
  CapturingPrinter printer;
  HeadlessConsole console;

 private:
  NoFiles noFiles_;
  Pc pc_;
};

}  // namespace lw::platform
