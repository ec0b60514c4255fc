#pragma once
// The real program run in a pseudo-terminal of 80x25, its output read back
// through libvterm as a terminal emulator would show it.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/screen_snapshot.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kDefaultTimeout = 10s;

struct LaunchOptions {
  std::string term = "xterm-256color";
  // Directories searched before the system's for the programs the binary runs
  // (a fake `lp`, for one).
  std::vector<std::filesystem::path> pathFirst;
  // Whether the system's directories follow them (false: a PATH without `lp`).
  bool systemPath = true;
  // The terminal's size at the start; the snapshots show its first 25 x 80 cells.
  int rows = kRows;
  int columns = kColumns;
  // The program's arguments after its name.
  std::vector<std::string> arguments;
  // Settings added to the program's environment, as "NAME=value".
  std::vector<std::string> environment;
  // Limits the program starts under (setrlimit), as `ulimit` gives them.
  std::vector<std::pair<decltype(RLIMIT_NOFILE), rlim_t>> limits;
  // Signals ignored when the program starts, as under nohup or in a background job.
  std::vector<int> ignoredSignals;
  // Whether the terminal follows xterm's request for a window size
  // (CSI 8 ; rows ; columns t), as a terminal that allows it does.
  bool answersSizeRequests = true;
  // Whether the terminal draws the characters of ambiguous width two cells
  // wide, as a terminal in a Chinese, Japanese or Korean set-up does: its
  // answers to a request for the cursor's place (CSI 6 n) after one such
  // character then count it as two cells. (libvterm itself draws them one
  // cell wide, so that the screen read back stays as it would be.)
  bool drawsAmbiguousWide = false;
};

// A request for a window size the program sent.
struct SizeRequest {
  int rows = 0;
  int columns = 0;
  friend bool operator==(const SizeRequest&, const SizeRequest&) = default;
};

// libvterm's key for F1 to F12.
inline VTermKey FunctionKey(int number) {
  return static_cast<VTermKey>(VTERM_KEY_FUNCTION(number));
}

inline LaunchOptions WithTerm(std::string term) {
  LaunchOptions options;
  options.term = std::move(term);
  return options;
}

// How the child ended.
struct ChildEnd {
  bool exited = false;  // by exit(); otherwise by a signal
  int exitCode = 0;
  int signal = 0;
  std::string Describe() const;
};

class PtyTerminal {
 public:
  // Starts the binary at `binary` in a fresh temporary working directory.
  explicit PtyTerminal(LaunchOptions options = {}, std::string binary = LEDGERWRIGHT_BINARY);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // The program's working directory; removed with the terminal.
  const std::filesystem::path& WorkDir() const { return workDir_.path(); }
  // Its state directory ($XDG_STATE_HOME), outside the working directory,
  // where a failing save keeps the order.
  const std::filesystem::path& StateDir() const { return stateDir_.path(); }

  // Keys as raw bytes, as the terminal sends them.
  void Send(std::string_view bytes);
  // A special key as libvterm encodes it in the terminal's current modes
  // (application cursor keys and the like), as a real terminal would.
  void SendKey(VTermKey key);
  // The bytes SendKey would send for `key` now.
  std::string EncodeKey(VTermKey key);
  // A lone Esc, then time for the program's Esc timeout to pass, so that the
  // next key is not taken as part of an escape sequence.
  void SendEscape();
  // Bytes of any amount, written as fast as the terminal takes them while the
  // program's output is read, so that neither side waits for the other.
  void SendBurst(std::string_view bytes);
  // Text pasted: between the marks of bracketed paste where the program has
  // turned it on, as a terminal sends a paste; as it is where not.
  void Paste(std::string_view text);
  // Lets `time` pass before the next bytes, reading the program's output
  // meanwhile: a slow line between two bytes.
  void Pause(std::chrono::milliseconds time);

  ScreenSnapshot Screen() const;
  // The screen just before the program last left the alternate screen.
  const std::optional<ScreenSnapshot>& ScreenBeforeLeavingAlternate() const {
    return lastAlternate_;
  }
  // The modes libvterm started with, before the program wrote anything.
  const TerminalModes& InitialModes() const { return initialModes_; }
  // Every byte the program has written to the terminal.
  const std::string& Output() const { return output_; }

  // Reads the program's output until the condition holds or the time is up.
  testing::AssertionResult WaitFor(const std::function<bool(const ScreenSnapshot&)>& condition,
                                   std::string_view what,
                                   std::chrono::milliseconds timeout = kDefaultTimeout);
  testing::AssertionResult WaitForText(int row,
                                       int column,
                                       std::string_view utf8,
                                       std::chrono::milliseconds timeout = kDefaultTimeout);
  testing::AssertionResult WaitForCursor(int row,
                                         int column,
                                         std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits until a condition outside the screen holds (a file written, say),
  // reading the program's output meanwhile.
  testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                     std::string_view what,
                                     std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits for the child to end and its output to be read to the last byte.
  testing::AssertionResult WaitForEnd(std::chrono::milliseconds timeout = kDefaultTimeout);
  const std::optional<ChildEnd>& End() const { return end_; }

  void Signal(int signal);
  // True while the program is blocked writing to the terminal (whose output
  // nobody reads), or stopped.
  bool BlockedInWrite() const;
  bool Stopped() const;
  // Waits for the child to end without reading its output.
  testing::AssertionResult WaitForEndUnread(std::chrono::milliseconds timeout);
  // Closes the terminal's side of the pseudo-terminal, as a terminal window
  // that is closed: the program's reads and writes fail from then on. Only
  // the waits for the end that read nothing may follow.
  void HangUp();

  // Bytes shown on the terminal that the program did not write (a shell's
  // prompt over the form, say).
  void ShowLocally(std::string_view bytes);
  // Sets the line settings from outside, as `stty` on the terminal would.
  void SetLineSettings(const termios& settings);
  // The program's requests for a window size, in order.
  const std::vector<SizeRequest>& SizeRequests() const { return sizeRequests_; }
  // The terminal's size as the program finds it.
  SizeRequest Size() const;

  // The terminal's line settings (termios) as the program finds and leaves them.
  termios LineSettings() const;
  // Those of a pseudo-terminal that no program has touched yet.
  static termios FreshLineSettings();
  // Gives the terminal a new size, as a window resized by the user.
  void Resize(int rows, int columns);

 private:
  static int OnSetTermProp(VTermProp prop, VTermValue* value, void* user);
  static void OnOutput(const char* bytes, std::size_t length, void* user);
  // Reads what the program wrote for at most `timeout`; false once the
  // terminal is closed on the program's side.
  bool Pump(std::chrono::milliseconds timeout);
  void Feed(const char* bytes, std::size_t length);
  void ReapChild();
  // Follows the program's requests for a window size in its output.
  void FollowSizeRequests();
  // Field `field` (from 0) of /proc/<child>/<file>, or empty; for "stat",
  // counted from the state, after the program's name.
  std::string ProcField(const char* file, int field) const;
  std::string Failure(std::string_view what) const;

  TemporaryDirectory workDir_{"run"};
  TemporaryDirectory stateDir_{"state"};
  int master_ = -1;
  pid_t child_ = -1;
  std::optional<ChildEnd> end_;
  bool outputClosed_ = false;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  TerminalModes modes_;
  TerminalModes initialModes_;
  std::string output_;
  std::optional<std::string> capturedKeys_;  // set while EncodeKey runs
  std::size_t fed_ = 0;                      // bytes of output_ given to libvterm
  std::optional<ScreenSnapshot> lastAlternate_;
  bool answersSizeRequests_ = true;
  bool drawsAmbiguousWide_ = false;
  std::size_t sizeRequestsScanned_ = 0;  // bytes of output_ looked at for size requests
  std::vector<SizeRequest> sizeRequests_;
};

}  // namespace lw::e2e
