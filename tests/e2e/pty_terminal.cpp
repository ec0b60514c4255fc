/*
 * Runs a program on a pseudo-terminal and plays the terminal for it. The constructor sets up
 * libvterm and starts the child with forkpty. From then on Pump reads the master side and passes
 * each read through Feed, which updates the emulated screen, and then through FollowSizeRequests,
 * which looks for window size requests in the same bytes. Nothing reads in the background, so
 * screen and modes change only while a caller is in a wait, Pause or SendBurst, or writes to
 * libvterm itself. Keys and libvterm's answers to queries go the other way, through OnOutput. The
 * child's end is recorded once in end_, which also guards its process id against further use.
 */
#include "e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace lw::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// How the program leaves the alternate screen, as the terminal types in use write it.
constexpr std::array<std::string_view, 3> kLeaveAlternate = {"\x1b[?1049l", "\x1b[?1047l",
                                                             "\x1b[?47l"};

// Longer than any Esc timeout a terminal program sets for a lone Esc.
constexpr std::chrono::milliseconds kEscapeSettle = 150ms;

// Gives a wait that poll can take: never negative, which poll would read as "wait for ever", and
// never above `most`, so that callers look at their condition again in time. With `most` at 50 ms,
// a deadline 3 s away gives 50, one 7.9 ms away gives 7, and one already past gives 0.
int MillisecondsLeft(Clock::time_point deadline, std::chrono::milliseconds most) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp(left, 0ms, most).count());
}

}  // namespace

// Gives for instance "exit code 0" or "signal 9 (Killed)".
std::string ChildEnd::Describe() const {
  return exited ? "exit code " + std::to_string(exitCode)
                : "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

PtyTerminal::PtyTerminal(LaunchOptions options, std::string binary)
    : answersSizeRequests_(options.answersSizeRequests),
      drawsAmbiguousWide_(options.drawsAmbiguousWide) {
  vterm_ = vterm_new(options.rows, options.columns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &PtyTerminal::OnOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  // libvterm keeps the pointer to this table, not a copy, so the table is a member and lives as
  // long as vterm_.
  callbacks_.settermprop = &PtyTerminal::OnSetTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  // Without this libvterm's screen layer has no second buffer, and a switch to the alternate
  // screen would not show in the snapshots.
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset reports libvterm's starting properties through OnSetTermProp, so it has to come
  // after the callbacks are set and before modes_ is copied as the initial modes.
  vterm_screen_reset(screen_, 1);
  initialModes_ = modes_;

  // Everything the child needs is prepared before the fork.
  std::string path;
  for (const auto& directory : options.pathFirst) {
    path += directory.string() + ":";
  }
  if (options.systemPath) {
    path += "/usr/local/bin:/usr/bin:/bin";
  } else if (!path.empty()) {
    // A colon at the end would leave an empty entry, which stands for the current directory: "/a:"
    // has to become "/a".
    path.pop_back();
  }
  // The child gets this list as its whole environment. Other variables of the test run do not
  // reach it unless they are added below.
  std::vector<std::string> environment = {"TERM=" + options.term, "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                          "PATH=" + path, "HOME=" + WorkDir().string(),
                                          "XDG_STATE_HOME=" + StateDir().string(),
                                          // No print scheduler but the test's own, if any.
                                          "CUPS_SERVER=" + (WorkDir() / "no-scheduler").string()};
  // A sanitizer build's binary takes its runtime's settings from the test run.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) {
      environment.push_back(std::string(name) + "=" + value);
    }
  }
  // A setting of the test's own takes the place of the harness's.
  for (const std::string& setting : options.environment) {
    // The name is taken with its "=", so that "TERM=vt100" replaces the entry "TERM=..." but would
    // leave one such as "TERMINFO=..." alone.
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(name); });
    environment.push_back(setting);
  }
  // These pointers lead into the strings of `environment`, which must not change from here to the
  // execve.
  std::vector<char*> envp;
  for (auto& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  std::vector<char*> argv = {binary.data()};
  for (auto& argument : options.arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  const std::string directory = WorkDir().string();

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  // The child gets the other side as its controlling terminal and as its standard input, output
  // and error. The size is passed in here, so it is right from the program's first look at it.
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) {
    throw std::system_error(errno, std::generic_category(), "forkpty");
  }
  if (child_ == 0) {
    // Only the terminal is inherited, as from a shell; no core files are left.
    close_range(3, ~0U, 0);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // An ignored signal stays ignored across execve, whereas a handler would be reset to the
    // default.
    for (const int signal : options.ignoredSignals) {
      ::signal(signal, SIG_IGN);
    }
    // Soft and hard limit are set to the same value, so an unprivileged program cannot raise it
    // again. Coming after the core limit, an entry for RLIMIT_CORE would take its place.
    for (const auto& [resource, value] : options.limits) {
      const rlimit limit{value, value};
      setrlimit(resource, &limit);
    }
    if (chdir(directory.c_str()) == 0) {
      execve(argv[0], argv.data(), envp.data());
    }
    // Reached only if chdir or execve failed, as a successful execve does not return. The message
    // goes to the pseudo-terminal and so shows up on the emulated screen.
    static constexpr char kFailed[] = "e2e: cannot start the program\n";
    [[maybe_unused]] const auto ignored = write(2, kFailed, sizeof kFailed - 1);
    // _exit skips the exit handlers and stdio buffers copied from the test process, which exit
    // would run and flush a second time. 127 is the status a shell gives for a command it cannot
    // find.
    _exit(127);
  }
}

PtyTerminal::~PtyTerminal() {
  // Once end_ is set the child has been reaped and its id may belong to another process, so it is
  // killed and waited for only while end_ is empty.
  if (!end_) {
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
  }
  if (master_ >= 0) {
    close(master_);
  }
  vterm_free(vterm_);
}

// libvterm calls this while it parses, so modes_ is up to date as soon as vterm_input_write
// returns. Feed relies on that.
int PtyTerminal::OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
  TerminalModes& modes = static_cast<PtyTerminal*>(user)->modes_;
  switch (prop) {
    case VTERM_PROP_ALTSCREEN:
      modes.alternateScreen = value->boolean;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      modes.cursorVisible = value->boolean;
      break;
    case VTERM_PROP_CURSORBLINK:
      modes.cursorBlink = value->boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
      modes.cursorShape = value->number;
      break;
    default:
      break;
  }
  return 1;
}

// Answers to the program's queries (device attributes, cursor position)
// and encoded keys go to the program, as from a real terminal.
void PtyTerminal::OnOutput(const char* bytes, std::size_t length, void* user) {
  auto& self = *static_cast<PtyTerminal*>(user);
  // While EncodeKey runs, the bytes are collected for it and do not reach the program.
  if (self.capturedKeys_) {
    self.capturedKeys_->append(bytes, length);
    return;
  }
  // libvterm answers a cursor position request with CSI row ; column R in
  // one piece; a terminal that drew the probe's character two cells wide
  // has its cursor one column further.
  std::string wideAnswer;
  int row = 0;
  int column = 0;
  char end = 0;
  if (self.drawsAmbiguousWide_ &&
      std::sscanf(std::string(bytes, length).c_str(), "\x1b[%d;%d%c", &row, &column, &end) == 3 &&
      end == 'R') {
    // An answer of row 1, column 2 goes out as row 1, column 3. The string is declared outside
    // this block because `bytes` points into it until the loop below is done.
    wideAnswer = "\x1b[" + std::to_string(row) + ";" + std::to_string(column + 1) + "R";
    bytes = wideAnswer.data();
    length = wideAnswer.size();
  }
  const int master = self.master_;
  // One write may take only part of the bytes, so the loop goes on with the rest. If a write
  // fails, what is left is dropped without a report.
  while (length > 0) {
    const ssize_t written = write(master, bytes, length);
    if (written <= 0) {
      return;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// Takes the same way as libvterm's own output but without any encoding: the caller's bytes are
// already what a key would send.
void PtyTerminal::Send(std::string_view bytes) {
  OnOutput(bytes.data(), bytes.size(), this);
}

// The encoding follows the modes libvterm has seen so far, so output that turns a mode on must
// have been read first. Up, for example, is Esc [ A normally and Esc O A with application cursor
// keys. The bytes are written through OnOutput before this returns.
void PtyTerminal::SendKey(VTermKey key) {
  vterm_keyboard_key(vterm_, key, VTERM_MOD_NONE);
}

// libvterm calls OnOutput from within vterm_keyboard_key, so the bytes are complete when that
// returns. The reset afterwards matters: while capturedKeys_ is set, nothing that goes through
// OnOutput reaches the program.
std::string PtyTerminal::EncodeKey(VTermKey key) {
  capturedKeys_.emplace();
  vterm_keyboard_key(vterm_, key, VTERM_MOD_NONE);
  std::string bytes = std::move(*capturedKeys_);
  capturedKeys_.reset();
  return bytes;
}

void PtyTerminal::SendEscape() {
  Send("\x1b");
  Pause(kEscapeSettle);
}

// Marks and text all pass through OnOutput, which keeps them in order.
void PtyTerminal::Paste(std::string_view text) {
  vterm_keyboard_start_paste(vterm_);
  Send(text);
  vterm_keyboard_end_paste(vterm_);
}

// Pump returns early when output arrives, hence the loop until the time is up. It ends sooner if
// the program's side is closed.
void PtyTerminal::Pause(std::chrono::milliseconds time) {
  const auto until = Clock::now() + time;
  while (Clock::now() < until && Pump(std::chrono::milliseconds(MillisecondsLeft(until, 50ms)))) {
  }
}

void PtyTerminal::SendBurst(std::string_view bytes) {
  // Small writes that do not wait for room, the output read in between.
  constexpr std::size_t kChunk = 64;
  while (!bytes.empty() && !outputClosed_) {
    pollfd ready{master_, POLLIN | POLLOUT, 0};
    // Nothing to read and no room to write within a second: try again.
    if (poll(&ready, 1, 1000) <= 0) {
      continue;
    }
    if ((ready.revents & POLLIN) != 0) {
      Pump(0ms);
    }
    if ((ready.revents & POLLOUT) != 0) {
      // POLLOUT promises some room, not room for the whole chunk. A blocking write could wait for
      // the program to read while the program waits for its output to be read. The old flags are
      // put back at once because OnOutput uses the same descriptor and counts on writes that wait.
      const int flags = fcntl(master_, F_GETFL);
      fcntl(master_, F_SETFL, flags | O_NONBLOCK);
      const ssize_t written = write(master_, bytes.data(), std::min(bytes.size(), kChunk));
      fcntl(master_, F_SETFL, flags);
      if (written < 0 && errno != EINTR && errno != EAGAIN) {
        return;
      }
      // After EINTR or EAGAIN `written` is -1 and counts as 0, so the same bytes are tried again
      // in the next round.
      bytes.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(written, 0)));
    }
  }
}

termios PtyTerminal::LineSettings() const {
  termios settings{};
  // O_NOCTTY keeps this from becoming the test's own controlling terminal. The descriptor is
  // closed again at once, since an open copy would keep Pump from seeing that the program's side
  // is closed. If the open fails, the settings returned are all zero.
  const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (slave >= 0) {
    tcgetattr(slave, &settings);
    close(slave);
  }
  return settings;
}

// With no settings passed to openpty, the new pair has the system's defaults. If none can be
// opened, the result is all zero.
termios PtyTerminal::FreshLineSettings() {
  int master = -1;
  int slave = -1;
  termios settings{};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(slave, &settings);
    close(slave);
    close(master);
  }
  return settings;
}

ScreenSnapshot PtyTerminal::Screen() const {
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
  return ScreenSnapshot(screen_, cursor, modes_);
}

// Feeds output to libvterm, keeping a picture of the alternate screen just
// before the program leaves it (libvterm drops it on the switch).
void PtyTerminal::Feed(const char* bytes, std::size_t length) {
  output_.append(bytes, length);
  while (fed_ < output_.size()) {
    std::size_t switchEnd = std::string::npos;  // index of the switch's final byte
    for (std::string_view leave : kLeaveAlternate) {
      // A switch can be split between two reads, so the search starts far enough back to find one
      // whose final byte is not yet fed. For the 8 bytes of Esc [ ? 1049 l and fed_ at 100 it
      // starts at 93: a switch there ends at byte 100, while one at 92 ended at 99 and is not
      // found again.
      const std::size_t from = fed_ >= leave.size() ? fed_ - (leave.size() - 1) : 0;
      const std::size_t at = output_.find(leave, from);
      if (at != std::string::npos) {
        switchEnd = std::min(switchEnd, at + leave.size() - 1);
      }
    }
    const std::size_t upTo = switchEnd == std::string::npos ? output_.size() : switchEnd;
    // Stops short of the switch's final byte. libvterm then holds an unfinished sequence and still
    // shows the alternate screen, so the picture below can be taken; the final byte alone carries
    // out the switch.
    vterm_input_write(vterm_, output_.data() + fed_, upTo - fed_);
    fed_ = upTo;
    if (switchEnd != std::string::npos) {
      // A program may send the switch when it is already on the normal screen; the earlier picture
      // is then kept.
      if (modes_.alternateScreen) {
        lastAlternate_ = Screen();
      }
      vterm_input_write(vterm_, output_.data() + fed_, 1);
      ++fed_;
    }
  }
}

void PtyTerminal::FollowSizeRequests() {
  constexpr std::string_view kIntroducer = "\x1b[8;";
  for (;;) {
    const std::size_t at = output_.find(kIntroducer, sizeRequestsScanned_);
    if (at == std::string::npos) {
      // The last three bytes are looked at again next time, as they may be the start of an
      // introducer split between two reads. With 100 bytes of output the next search starts at 97.
      sizeRequestsScanned_ = output_.size() - std::min(output_.size(), kIntroducer.size() - 1);
      return;
    }
    // CSI 8 ; rows ; columns t
    std::size_t p = at + kIntroducer.size();
    // Reads up to five digits and moves `p` past them, which keeps the value well within an int.
    // After a sixth digit the expected ";" or "t" is not found, and the request is passed over.
    const auto number = [&]() -> std::optional<int> {
      const std::size_t first = p;
      int value = 0;
      while (p < output_.size() && output_[p] >= '0' && output_[p] <= '9' && p - first < 5) {
        value = value * 10 + (output_[p++] - '0');
      }
      return p > first ? std::optional<int>(value) : std::nullopt;
    };
    const std::optional<int> rows = number();
    const bool separated = p < output_.size() && output_[p] == ';';
    p += separated ? 1 : 0;
    const std::optional<int> columns = separated ? number() : std::nullopt;
    if (p >= output_.size()) {
      // Starting again at the introducer reads the request afresh once more bytes are there.
      sizeRequestsScanned_ = at;  // the rest is still to come
      return;
    }
    sizeRequestsScanned_ = at + 1;
    // Esc [ 8;30;100t is recorded as 30 rows and 100 columns. A size with a zero in it is recorded
    // too, but does not resize the terminal.
    if (rows && columns && output_[p] == 't') {
      sizeRequests_.push_back({*rows, *columns});
      if (answersSizeRequests_ && *rows > 0 && *columns > 0) {
        Resize(*rows, *columns);
      }
    }
  }
}

// Waits up to `timeout` for the first output only, then takes what is there without waiting. True
// means the terminal is still open, whether or not anything came; once false, it stays false.
bool PtyTerminal::Pump(std::chrono::milliseconds timeout) {
  if (outputClosed_) {
    return false;
  }
  int wait = static_cast<int>(timeout.count());
  for (;;) {
    pollfd ready{master_, POLLIN, 0};
    const int polled = poll(&ready, 1, wait);
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      return true;
    }
    std::array<char, 65536> buffer;
    const ssize_t got = read(master_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {  // EIO: every copy of the terminal's other side is closed
      outputClosed_ = true;
      return false;
    }
    Feed(buffer.data(), static_cast<std::size_t>(got));
    FollowSizeRequests();
    wait = 0;  // take what else is there at once, then look at the screen
  }
}

// Does not wait: a child still running leaves end_ empty. A child can be reaped only once, so its
// status is kept in end_ for all later callers.
void PtyTerminal::ReapChild() {
  if (end_) {
    return;
  }
  int status = 0;
  if (waitpid(child_, &status, WNOHANG) != child_) {
    return;
  }
  ChildEnd end;
  end.exited = WIFEXITED(status);
  end.exitCode = end.exited ? WEXITSTATUS(status) : 0;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  end_ = end;
}

std::string PtyTerminal::Failure(std::string_view what) const {
  std::string message = "waited in vain for " + std::string(what);
  if (end_) {
    message += "; the program ended with " + end_->Describe();
  } else if (outputClosed_) {
    message += "; the program closed its terminal";
  }
  return message + "\n" + Screen().Describe();
}

// The condition is tested before the time, so even a timeout of zero looks at the screen once. It
// sees the screen as it stands after each Pump, not every state in between.
testing::AssertionResult PtyTerminal::WaitFor(
    const std::function<bool(const ScreenSnapshot&)>& condition,
    std::string_view what,
    std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition(Screen())) {
      return testing::AssertionSuccess();
    }
    if (Clock::now() >= deadline) {
      return testing::AssertionFailure() << Failure(what);
    }
    if (!Pump(std::chrono::milliseconds(MillisecondsLeft(deadline, 50ms)))) {
      ReapChild();
      // The last Pump may have read output before it found the terminal closed, so the condition
      // gets one more look. If it holds now, the next round returns success; if not, no further
      // output can come and waiting on is pointless.
      if (!condition(Screen())) {
        return testing::AssertionFailure() << Failure(what);
      }
    }
  }
}

testing::AssertionResult PtyTerminal::WaitForText(int row,
                                                  int column,
                                                  std::string_view utf8,
                                                  std::chrono::milliseconds timeout) {
  return WaitFor([&](const ScreenSnapshot& s) { return s.HasTextAt(row, column, utf8); },
                 "\"" + std::string(utf8) + "\" at row " + std::to_string(row) + ", column " +
                     std::to_string(column),
                 timeout);
}

// A hidden cursor in the right place does not count.
testing::AssertionResult PtyTerminal::WaitForCursor(int row,
                                                    int column,
                                                    std::chrono::milliseconds timeout) {
  return WaitFor(
      [&](const ScreenSnapshot& s) { return s.CursorAt(row, column) && s.Modes().cursorVisible; },
      "the visible cursor at row " + std::to_string(row) + ", column " + std::to_string(column),
      timeout);
}

testing::AssertionResult PtyTerminal::WaitUntil(const std::function<bool()>& condition,
                                                std::string_view what,
                                                std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline) {
      return testing::AssertionFailure() << Failure(what);
    }
    // A change outside the terminal does not wake poll, so the condition is looked at again at
    // least about every 20 ms.
    if (!Pump(std::chrono::milliseconds(MillisecondsLeft(deadline, 20ms)))) {
      ReapChild();
      if (!condition()) {
        return testing::AssertionFailure() << Failure(what);
      }
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult PtyTerminal::WaitForEnd(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  std::optional<Clock::time_point> graceEnd;  // for output after the child ended
  for (;;) {
    ReapChild();
    if (end_ && !graceEnd) {
      // Set once, when the child's end is first noticed: output still under way has half a second
      // to arrive, unless the terminal closes before that.
      graceEnd = Clock::now() + 500ms;
    }
    // A process the program started may still hold the terminal open.
    if (end_ && (outputClosed_ || Clock::now() >= *graceEnd)) {
      return testing::AssertionSuccess();
    }
    if (Clock::now() >= deadline) {
      return testing::AssertionFailure() << Failure("the program to end");
    }
    if (!Pump(std::chrono::milliseconds(MillisecondsLeft(deadline, 20ms)))) {
      // Pump returns at once on a closed terminal, so without this sleep the loop would spin.
      std::this_thread::sleep_for(5ms);  // closed terminal: wait for the child to be reaped
    }
  }
}

// libvterm gets the new size first, so that the program's redraw is parsed on a screen that
// already has it. Called by tests and, for requests the terminal follows, by FollowSizeRequests.
void PtyTerminal::Resize(int rows, int columns) {
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the program gets SIGWINCH
}

// Reads the file anew on each call. If it cannot be read, as when the process is gone, the result
// is empty.
std::string PtyTerminal::ProcField(const char* file, int field) const {
  std::ifstream in("/proc/" + std::to_string(child_) + "/" + file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (std::string_view(file) == "stat") {
    // pid (name) state ...: the name may hold blanks; fields count from after it.
    const std::size_t close = text.rfind(')');
    // Cuts after the last ")", since the name may hold one itself: "12 (a) b) S 1" leaves " S 1",
    // and field 0 is "S".
    text = close == std::string::npos ? "" : text.substr(close + 1);
  }
  std::istringstream fields(text);
  std::string value;
  for (int i = 0; i <= field && fields >> value; ++i) {
  }
  return value;
}

bool PtyTerminal::BlockedInWrite() const {
  const std::string call = ProcField("syscall", 0);
  // The first field of this file is the number of the system call the process is blocked in, or
  // "running".
  if (call == std::to_string(SYS_write) || call == std::to_string(SYS_writev)) {
    return true;
  }
  // Where the system call is not shown: the kernel function it sleeps in.
  std::ifstream in("/proc/" + std::to_string(child_) + "/wchan");
  std::string wchan;
  in >> wchan;
  // Counts only if the system call could not be read at all; a call that was read and is no write
  // has already settled the answer.
  return call.empty() && (wchan.find("write") != std::string::npos || wchan == "wait_woken");
}

bool PtyTerminal::Stopped() const {
  // "T" is the state after a stop signal such as SIGSTOP or SIGTSTP.
  return ProcField("stat", 0) == "T";
}

// Sleeps and never calls Pump, so the output stays in the kernel's buffer and a program that fills
// it blocks in its write.
testing::AssertionResult PtyTerminal::WaitForEndUnread(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    ReapChild();
    if (end_) {
      return testing::AssertionSuccess();
    }
    if (Clock::now() >= deadline) {
      return testing::AssertionFailure()
             << "the program did not end within " << timeout.count() << " ms";
    }
    std::this_thread::sleep_for(10ms);
  }
}

void PtyTerminal::HangUp() {
  close(master_);
  // Keeps the destructor from closing the descriptor twice. With outputClosed_ set, Pump returns
  // at once; poll would skip a descriptor of -1 and only use up the time.
  master_ = -1;
  outputClosed_ = true;
}

// Goes past Feed, so these bytes appear on the screen but not in Output(), and a size request in
// them is not followed.
void PtyTerminal::ShowLocally(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void PtyTerminal::SetLineSettings(const termios& settings) {
  const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (slave >= 0) {
    // The settings belong to the terminal and not to this descriptor, so the program finds them
    // after the close.
    tcsetattr(slave, TCSANOW, &settings);
    close(slave);
  }
}

SizeRequest PtyTerminal::Size() const {
  winsize size{};
  // Asks the kernel, not libvterm, as this is the size the program would be told.
  ioctl(master_, TIOCGWINSZ, &size);
  return {size.ws_row, size.ws_col};
}

void PtyTerminal::Signal(int signal) {
  // After the child is reaped its id may have passed to another process, which must not get the
  // signal.
  if (!end_) {
    kill(child_, signal);
  }
}

}  // namespace lw::e2e
