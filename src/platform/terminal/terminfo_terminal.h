#pragma once
// The terminal itself: taking it over (raw modes, the alternate screen, the
// keypad's transmit mode, bracketed paste, xterm's Alt mode), showing the emulated display on
// it through the screen writer, one write() a frame, reading its input with
// read(), and giving it back as it was found on every way out. What the
// terminal takes comes from its terminfo entry.

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/emulated_video.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/key_sequences.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_environment.h"
#include "platform/terminal/terminal_guard.h"
#include "platform/terminal/terminal_size.h"
#include "platform/terminal/terminfo_entry.h"
#include "platform/terminal/text_decoder.h"

namespace lw::platform {

struct TerminalOptions {
  // The terminal's settings; its type is `environment.term`.
  TerminalEnvironment environment;
  ColourChoice colours = ColourChoice::kPc;
  // Whether the start finds out how wide the terminal draws the characters
  // of ambiguous width (and how long it waits for the answer).
  bool probeWidth = true;
  std::chrono::milliseconds probeWait{300};

  // Terminal type `termType` ($TERM when null) and nothing else of the
  // environment, without the width probe: a terminal as tests set it up.
  static TerminalOptions ForType(const char* termType);
};

class TerminfoTerminal {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes over the terminal on `inputFd` and `outputFd` (the same terminal).
  // A terminal known to grow its window when asked (xterm itself,
  // rxvt-unicode, VTE) is asked for 80 x 25 when smaller, and given its old
  // size back at the end. With a UTF-8 locale the start finds out how wide
  // the characters of ambiguous width are drawn (options.probeWidth). Throws
  // TerminalUnavailable with the reason when the terminal cannot be taken
  // over.
  TerminfoTerminal(int inputFd, int outputFd, const TerminalOptions& options);
  TerminfoTerminal(int inputFd, int outputFd, const char* termType = nullptr)
      : TerminfoTerminal(inputFd, outputFd, TerminalOptions::ForType(termType)) {}
  ~TerminfoTerminal();
  TerminfoTerminal(const TerminfoTerminal&) = delete;
  TerminfoTerminal& operator=(const TerminfoTerminal&) = delete;

  ColourDepth Depth() const { return entry_.depth; }
  // The byte sequences of this terminal's keys, and how its text is encoded.
  const KeySequences& Keys() const { return entry_.keys; }
  const TextDecoder& Text() const { return text_; }

  // Brings the terminal up to date with the display: cells, cursor and
  // cursor shape, or the notice that the terminal is too small (what it
  // needs and what it has) while it is. Only the cells the display says
  // were written since it was last shown are looked at; it is then marked
  // shown.
  void Show(EmulatedVideo& video);
  // True while the terminal has room for the 80 x 25 screen.
  bool Fits() const { return fits_; }
  // True when the terminal draws characters of ambiguous width two cells
  // wide: they are shown as single-width look-alikes.
  bool DrawsAmbiguousWide() const { return ambiguousWide_; }

  // Waits for input until `deadline` (none: as long as it takes) and gives
  // the bytes that came; none when the deadline passed or the wait ended for
  // the terminal's own business (a change of size, a continue after a
  // stop). The bytes stay valid until the next Read(). Throws
  // InputExhausted when the terminal has gone.
  std::string_view Read(std::optional<Clock::time_point> deadline);

  // The whole screen is drawn anew with the next Show(), whatever the
  // terminal shows now.
  void RedrawAll();

  // Gives the terminal back as it was found. Safe to call more than once.
  void Restore();

 private:
  // The program's terminal modes and the bytes that take the terminal;
  // `first`: the setting of xterm's Alt mode is saved, to be put back.
  void TakeTerminal(bool first);
  std::string RestoreBytes(bool withCursorPlace) const;
  // Finds out whether the terminal draws characters of ambiguous width two
  // cells wide, and if so shows their look-alikes.
  void ProbeAmbiguousWidth(std::chrono::milliseconds wait);
  void CheckSize();
  // The terminal's size as the system has it; none when it is not known.
  std::optional<TerminalSize> SizeNow() const;
  // Asks the terminal for a window of `size` and waits a little for it.
  void AskForRoom(TerminalSize size);
  // After a stop and continue: the program's terminal modes set again and
  // the whole screen drawn anew.
  [[gnu::noinline]] void Resume();
  // Takes a change of the terminal's size that no signal has announced; true
  // when there was one.
  [[gnu::noinline]] bool FollowSizeChange();
  // True when the terminal has hung up.
  [[gnu::noinline]] bool Hungup() const;
  // Read()'s ways besides a read of its own, kept out of its usual path:
  // what came during the start, bytes with the probe's late answer taken
  // out, and the wait for input until a deadline. Neither these nor the
  // three above are unrolled into Read(), whose usual way then keeps a
  // small frame.
  [[gnu::noinline]] std::string_view TakeEarlyInput();
  [[gnu::noinline]] std::string_view WithoutProbeAnswer(std::string_view bytes);
  enum class InputWait { kReady, kNone, kInterrupted };
  [[gnu::noinline]] InputWait WaitForInput(Clock::time_point deadline) const;
  // Read() with everything looked at in turn: the terminal given back, the
  // early input, a continue, a change of size, the deadline, the probe's
  // answer.
  [[gnu::noinline]] std::string_view ReadWithCare(std::optional<Clock::time_point> deadline);
  // After a read() that gave no bytes (`got` is what it returned, errno is
  // still as it left it): throws when the terminal has gone; true when its
  // size changed (the read then answers with nothing), false to read again.
  [[gnu::noinline]] bool SizeChangedAfterEmptyRead(ssize_t got);
  void SendBytes(std::string_view bytes) const;
  // Show()'s notice on a terminal too small, out of its usual way (whose
  // frame then needs no stack protector).
  [[gnu::cold, gnu::noinline]] void ShowTooSmallNotice();

  int inputFd_;
  int outputFd_;
  TerminalGuard guard_;
  TerminfoEntry entry_;
  TextDecoder text_;
  std::optional<ScreenWriter> writer_;
  bool ambiguousWide_ = false;
  // Input that came while the start waited for the width probe's answer,
  // for the first Read(); and whether the answer is still to come (and is
  // then taken out of the input when it does).
  std::string earlyInput_;
  bool probeAnswerAwaited_ = false;
  // What the last Read() gave: read straight into `input_` (what one read()
  // takes at most: a paste longer than this comes in pieces), or, where
  // bytes had to be taken out of it (the probe's answer), kept in
  // `heldInput_`.
  std::array<char, 4096> input_;
  std::string heldInput_;
  bool restored_ = true;  // until the terminal is taken
  // Without an alternate screen the last screen stays in view after the end.
  bool keepsLastScreen_ = false;

  // The terminal's size before the program asked for a larger window, to
  // be given back at the end.
  std::optional<TerminalSize> sizeFound_;
  int rows_ = 0;
  int columns_ = 0;
  bool fits_ = true;
  bool redrawAll_ = true;
  std::uint64_t changesShown_ = 0;
};

}  // namespace lw::platform
