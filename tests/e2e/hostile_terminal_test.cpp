// A terminal that throws everything at the program: long bursts of random
// keys (with incomplete escape sequences and invalid UTF-8), a window resized
// over and over while keys arrive, and signals in the middle of an edit.
// Afterwards the program is alive and shows the form, or it has ended as the
// signal demands; either way the terminal is given back as it was found.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/temporary_directory.h"
#include "e2e/terminal_as_found.h"

namespace lw::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTooSmall =
    "Ledgerwright needs 80 columns by 25 rows; the terminal has 70 by 20";

// What a terminal may send, a piece at a time.
constexpr std::array<std::string_view, 46> kPieces = {
    // Keys and sequences the program knows.
    "\r", "\x1b", "\t", "\x7f", "\x08", keys::kLeft, keys::kRight, keys::kUp, keys::kDown,
    keys::kInsert, keys::kDelete, "\x1b[H", "\x1b[F", "\x1b[5~", "\x1b[6~", keys::kF1, keys::kF2,
    "\x1bOR", "\x1b[15~", "\x1b[21~", "\x1b[1;2P", "\x1b[1;5C", "\x1b[Z",
    "\x1b"
    "a",
    "\x1bOM",
    // Incomplete escape sequences.
    "\x1b[", "\x1bO", "\x1b[1;", "\x1b[2", "\x1b[[", "\x1b[1;5", "\x1b[15;",
    // Invalid UTF-8: stray continuation bytes, cut sequences, overlong forms,
    // a surrogate, bytes that never occur.
    "\x80", "\xbf", "\xc3", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "\xf8\x88\x80\x80\x80",
    "\xff\xfe",
    // UTF-8 with and without a code page 437 character.
    "é", "½", "€", "\xf0\x9f\x98\x80",
    // Control keys: Ctrl-C, Ctrl-Z, Ctrl-S, Ctrl-\ and Ctrl-Q reach the form as keys.
    "\x03\x1a", "\x13\x1c\x11"};

// Keys that would end the program or leave the form for good are not sent:
// Q at the command prompt quits, and F4 saves under a name made of random
// text, whose failure ends the program by design.
constexpr std::array<std::string_view, 5> kEndingKeys = {"q", "Q", keys::kF4, "\x1b[14~",
                                                         "\x1b[[D"};

// Random key sequences from a fixed seed, so that every run sends the same bytes.
class RandomKeys {
 public:
  explicit RandomKeys(std::uint32_t seed) : random_(seed) {}

  // `count` keys; none holds a byte of `avoided`.
  std::string Sequences(int count, std::string_view avoided = {}) {
    std::string bytes;
    while (count > 0) {
      const std::size_t before = bytes.size();
      bytes += Piece();
      if (EndsWithAnEndingKey(bytes, before) ||
          bytes.find_first_of(avoided, before) != std::string::npos) {
        bytes.resize(before);
        continue;
      }
      --count;
    }
    return bytes;
  }

  int Below(int limit) { return static_cast<int>(random_() % static_cast<std::uint32_t>(limit)); }

 private:
  std::string Piece() {
    if (Below(4) == 0) {  // Enter more often than Esc, so that the keys reach the whole form
      return "\r";
    }
    if (Below(3) == 0) {  // typing: printable ASCII
      std::string typed;
      for (int i = 1 + Below(4); i > 0; --i) {
        typed += static_cast<char>(' ' + Below(95));
      }
      return typed;
    }
    return std::string(kPieces[static_cast<std::size_t>(Below(kPieces.size()))]);
  }

  // True when the bytes from a little before `from` hold a key that ends the program.
  static bool EndsWithAnEndingKey(const std::string& bytes, std::size_t from) {
    const std::size_t start = from >= 8 ? from - 8 : 0;
    const std::string_view tail = std::string_view(bytes).substr(start);
    for (const std::string_view key : kEndingKeys) {
      if (tail.find(key) != std::string_view::npos) {
        return true;
      }
    }
    return false;
  }

  std::mt19937 random_;
};

// The order form, in the entry sequence or at the command prompt.
bool ShowsTheForm(const ScreenSnapshot& s) {
  return s.HasTextAt(1, 1, "Date") && s.HasTextAt(3, 1, "Ordered from") &&
         s.HasTextAt(6, 2, "Cat No") && s.HasTextAt(21, 1, "Comments") &&
         s.HasTextAt(23, 58, "Grand total") &&
         (s.HasTextAt(25, 1, kEntryHintsRow25) || s.HasTextAt(25, 1, kCommandHintsRow25));
}

// After the end: the normal screen, the cursor visible in the terminal's
// own shape, and the line settings as a fresh terminal has them.
void ExpectTheTerminalAsFound(const PtyTerminal& terminal) {
  ExpectTheScreenModesAsFound(terminal);
  EXPECT_TRUE(SameLineSettings(terminal.LineSettings(), PtyTerminal::FreshLineSettings()));
}

class HostileTerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    // P at the command prompt prints: the printout goes nowhere.
    fs::create_directory(spool_.path() / "bin");
    std::ofstream(spool_.path() / "bin" / "lp") << "#!/bin/sh\ncat > /dev/null\n";
    fs::permissions(spool_.path() / "bin" / "lp", fs::perms::owner_all);
  }

  LaunchOptions Options() const {
    LaunchOptions options;
    options.pathFirst = {spool_.path() / "bin"};
    return options;
  }

  // Reads the output until the program has been quiet for a while.
  static testing::AssertionResult WaitForQuiet(PtyTerminal& terminal) {
    using Clock = std::chrono::steady_clock;
    std::size_t seen = terminal.Output().size();
    Clock::time_point lastOutput = Clock::now();
    return terminal.WaitUntil(
        [&] {
          if (terminal.Output().size() != seen) {
            seen = terminal.Output().size();
            lastOutput = Clock::now();
          }
          return Clock::now() - lastOutput > std::chrono::milliseconds(300);
        },
        "the program to take all keys", std::chrono::seconds(60));
  }

  // The program still answers: Enter field after field reaches the command
  // prompt, and Q ends it with exit code 0 and the terminal as it was found.
  static void QuitAndCheckTheTerminal(PtyTerminal& terminal) {
    for (int press = 0; press < 100 && !ShowsCommandPrompt(terminal.Screen()); ++press) {
      ASSERT_TRUE(EnterAndWaitForTheNextField(terminal));
    }
    ASSERT_TRUE(ShowsCommandPrompt(terminal.Screen())) << terminal.Screen().Describe();
    ASSERT_TRUE(QuitAtTheCommandPrompt(terminal));
    ASSERT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
    EXPECT_EQ(terminal.End()->exitCode, 0);
    ExpectTheTerminalAsFound(terminal);
  }

  TemporaryDirectory spool_{"lp"};
};

TEST_F(HostileTerminalTest, TenThousandRandomKeySequencesLeaveTheFormWorking) {
  PtyTerminal terminal(Options());
  ASSERT_TRUE(WaitForBlankForm(terminal));
  RandomKeys keys(20261222);
  terminal.SendBurst(keys.Sequences(10'000));
  ASSERT_TRUE(WaitForQuiet(terminal));
  EXPECT_FALSE(terminal.WaitForEnd(std::chrono::milliseconds(100))) << "the program ended";
  ASSERT_TRUE(ShowsTheForm(terminal.Screen())) << terminal.Screen().Describe();
  QuitAndCheckTheTerminal(terminal);
}

TEST_F(HostileTerminalTest, TwoHundredResizesWhileKeysArriveLeaveTheFormWorking) {
  PtyTerminal terminal(Options());
  ASSERT_TRUE(WaitForBlankForm(terminal));
  RandomKeys keys(7);
  for (int resize = 0; resize < 200; ++resize) {
    terminal.Resize(5 + keys.Below(56), 20 + keys.Below(181));
    // Q and Ctrl-C end the program while the notice shows, and a key sent
    // at one size may be read at the next: no Ctrl-C (Q is never sent).
    terminal.SendBurst(keys.Sequences(5, "\x03"));
  }
  // Too small: the request for a larger terminal; large enough: the form.
  terminal.Resize(20, 70);
  ASSERT_TRUE(terminal.WaitFor([](const ScreenSnapshot& s) { return s.HasTextAt(1, 1, kTooSmall); },
                               "the request for a larger terminal"));
  terminal.Resize(kRows, kColumns);
  ASSERT_TRUE(terminal.WaitFor(ShowsTheForm, "the form again"));
  ASSERT_TRUE(WaitForQuiet(terminal));
  EXPECT_FALSE(terminal.WaitForEnd(std::chrono::milliseconds(100))) << "the program ended";
  ASSERT_TRUE(ShowsTheForm(terminal.Screen())) << terminal.Screen().Describe();
  QuitAndCheckTheTerminal(terminal);
}

// What a signal does to the program: it ends it (killed by it, or an exit
// code of 128 plus its number) with the terminal given back first, or the
// program ignores it and goes on.
enum class SignalOutcome { kEnds, kIgnored };
struct SignalCase {
  int signal;
  SignalOutcome outcome;
};

std::string SignalName(int signal) {
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) {
    return "RTMIN_plus_" + std::to_string(signal - SIGRTMIN);
  }
  return sigabbrev_np(signal);
}

void PrintTo(const SignalCase& signalCase, std::ostream* out) {
  *out << "SIG" << SignalName(signalCase.signal)
       << (signalCase.outcome == SignalOutcome::kEnds ? ", ends" : ", ignored");
}

// Every signal whose default action ends a program: the program's own
// handling, not the default, must decide. SIGPIPE is ignored: a write to a
// reader that has gone is an error that the writer sees.
std::vector<SignalCase> EverySignalThatEndsByDefault() {
  std::vector<SignalCase> cases;
  for (const int signal : {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE,
                           SIGILL,    SIGABRT, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                           SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,  SIGTRAP, SIGPWR,  SIGSTKFLT}) {
    cases.push_back({signal, SignalOutcome::kEnds});
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    cases.push_back({signal, SignalOutcome::kEnds});
  }
  cases.push_back({SIGPIPE, SignalOutcome::kIgnored});
  return cases;
}

class SignalMidEditTest : public HostileTerminalTest,
                          public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalMidEditTest, EndsAsTheSignalSaysAndGivesTheTerminalBack) {
  const int signal = GetParam().signal;
  PtyTerminal terminal(Options());
  ASSERT_TRUE(WaitForBlankForm(terminal));
  const int overtypeShape = terminal.Screen().Modes().cursorShape;
  terminal.Send("3");
  terminal.Send(keys::kInsert);  // insert mode: the cursor takes another shape
  ASSERT_TRUE(terminal.WaitFor(
      [&](const ScreenSnapshot& s) {
        return s.CursorAt(1, 7) && s.Modes().cursorShape != overtypeShape;
      },
      "the day field in insert mode"));
  terminal.Send("\xc3");  // and half a character on its way
  terminal.Signal(signal);
  if (GetParam().outcome == SignalOutcome::kIgnored) {
    EXPECT_FALSE(terminal.WaitForEnd(std::chrono::milliseconds(300))) << "the program ended";
    QuitAndCheckTheTerminal(terminal);
    return;
  }
  ASSERT_TRUE(terminal.WaitForEnd());
  const ChildEnd& end = *terminal.End();
  EXPECT_TRUE((!end.exited && end.signal == signal) || (end.exited && end.exitCode == 128 + signal))
      << end.Describe();
  ExpectTheTerminalAsFound(terminal);
}

INSTANTIATE_TEST_SUITE_P(Signals,
                         SignalMidEditTest,
                         testing::ValuesIn(EverySignalThatEndsByDefault()),
                         [](const testing::TestParamInfo<SignalCase>& param) {
                           return SignalName(param.param.signal);
                         });

}  // namespace
}  // namespace lw::e2e
