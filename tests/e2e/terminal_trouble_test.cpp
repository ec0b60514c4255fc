// The terminal in trouble: a terminal that takes no output when a signal
// comes, a stop and continue with the line settings changed meanwhile, the
// descriptors a child of the program inherits, and a start without enough
// descriptors or memory.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/file_contents.h"
#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/temporary_directory.h"
#include "e2e/terminal_as_found.h"

namespace lw::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class StalledTerminalTest : public testing::TestWithParam<int> {};

// Nobody reads the terminal (a frozen link): the program's output fills it
// until the program blocks in a write. An ending signal still ends it, soon,
// with the line settings given back; the screen bytes that the terminal does
// not take are given up.
TEST_P(StalledTerminalTest, AnEndingSignalEndsTheProgramBlockedInAWrite) {
  const int signal = GetParam();
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  // Every change of size redraws the whole form; none of it is read.
  for (int turn = 0; turn < 1000 && !terminal.BlockedInWrite(); ++turn) {
    terminal.Resize(turn % 2 == 0 ? kRows + 1 : kRows, kColumns);
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(terminal.BlockedInWrite()) << "the program never blocked in a write";
  terminal.Signal(signal);
  ASSERT_TRUE(terminal.WaitForEndUnread(5s));
  const ChildEnd& end = *terminal.End();
  EXPECT_TRUE(!end.exited && end.signal == signal) << end.Describe();
  EXPECT_TRUE(SameLineSettings(terminal.LineSettings(), PtyTerminal::FreshLineSettings()));
}

INSTANTIATE_TEST_SUITE_P(Signals,
                         StalledTerminalTest,
                         testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const testing::TestParamInfo<int>& param) {
                           return std::string(sigabbrev_np(param.param));
                         });

// Stopped from outside (SIGSTOP, which no program can catch), the line
// settings made sane by a shell, a prompt drawn over the form, then
// continued: the program's own settings are back (no echo, no line editing,
// Ctrl-C a key) and the whole form is drawn again as it was.
TEST(StopAndContinueTest, TheProgramsModesAndTheWholeFormComeBack) {
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  terminal.Send("12");
  ASSERT_TRUE(terminal.WaitForCursor(1, 7));
  const termios programs = terminal.LineSettings();

  terminal.Signal(SIGSTOP);
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Stopped(); }, "the program to stop"));
  terminal.SetLineSettings(PtyTerminal::FreshLineSettings());  // stty sane
  terminal.ShowLocally("\x1b[H\x1b[2J$ ");
  terminal.Signal(SIGCONT);

  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) {
        return s.HasTextAt(1, 1, "Date 12") && s.HasTextAt(3, 1, "Ordered from") &&
               s.HasTextAt(6, 2, "Cat No") && s.HasTextAt(21, 1, "Comments") &&
               s.HasTextAt(25, 1, kEntryHintsRow25) && s.CursorAt(1, 7) && s.Modes().cursorVisible;
      },
      "the whole form again, with the day typed so far"));
  ASSERT_TRUE(
      terminal.WaitUntil([&] { return SameLineSettings(terminal.LineSettings(), programs); },
                         "the program's line settings again"));
  EXPECT_EQ(terminal.LineSettings().c_lflag & (ICANON | ECHO | ISIG), 0u);
  terminal.Send("\x03");  // Ctrl-C: a key, not a signal
  EXPECT_FALSE(terminal.WaitForEnd(300ms)) << "the program ended";
}

// The print spooler, and anything it starts, holds no descriptor of the
// user's terminal: a fake `lp` lists its own.
TEST(ChildDescriptorsTest, TheSpoolerInheritsNoDescriptorOfTheTerminal) {
  TemporaryDirectory spool("lp");
  fs::create_directory(spool.path() / "bin");
  const fs::path listing = spool.path() / "descriptors";
  std::ofstream(spool.path() / "bin" / "lp")
      << "#!/bin/sh\n"
      << "for fd in /proc/$$/fd/*; do echo \"${fd##*/} $(readlink \"$fd\")\"; done > '"
      << (spool.path() / "descriptors.part").string() << "'\n"
      << "mv '" << (spool.path() / "descriptors.part").string() << "' '" << listing.string()
      << "'\n"
      << "cat > /dev/null\n";
  fs::permissions(spool.path() / "bin" / "lp", fs::perms::owner_all);
  LaunchOptions options;
  options.pathFirst = {spool.path() / "bin"};
  PtyTerminal terminal(options);
  ASSERT_TRUE(WaitForBlankForm(terminal));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  terminal.Send("p");
  terminal.Send(keys::kEnter);
  ASSERT_TRUE(terminal.WaitUntil([&] { return fs::exists(listing); }, "the spooler's listing"));
  const std::string descriptors = ReadFile(listing);
  EXPECT_NE(descriptors.find("0 pipe:"), std::string::npos) << descriptors;
  EXPECT_EQ(descriptors.find("/dev/pts"), std::string::npos) << descriptors;
  EXPECT_EQ(descriptors.find("/dev/tty"), std::string::npos) << descriptors;
  EXPECT_EQ(descriptors.find("/dev/ptmx"), std::string::npos) << descriptors;
}

// The run ended before the form with a message of the program's own (not
// the loader's, which cannot even start it).
[[maybe_unused]] bool EndedWithOwnMessage(const PtyTerminal& terminal) {
  return terminal.Output().find("ledgerwright: ") != std::string::npos &&
         terminal.Output().find("error while loading shared libraries") == std::string::npos;
}

#if defined(__SANITIZE_ADDRESS__)
#define LEDGERWRIGHT_E2E_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEDGERWRIGHT_E2E_SANITIZED 1
#endif
#endif

class TooFewDescriptorsTest : public testing::TestWithParam<rlim_t> {};

// With 4 descriptors, the fewest the loader starts the program with, and
// with 5, the terminal is taken all the same: it needs no descriptor beyond
// the terminal's own but while its description is read. The form works and
// the end leaves the terminal as found.
TEST_P(TooFewDescriptorsTest, TheFormRunsAndTheEndLeavesTheTerminalAsFound) {
#ifdef LEDGERWRIGHT_E2E_SANITIZED
  GTEST_SKIP() << "a sanitizer's runtime needs descriptors of its own before the program starts";
#endif
  LaunchOptions options;
  options.limits = {{RLIMIT_NOFILE, GetParam()}};
  PtyTerminal terminal(options);
  ASSERT_TRUE(WaitForBlankForm(terminal));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  ASSERT_TRUE(QuitAtTheCommandPrompt(terminal));
  ASSERT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
  EXPECT_EQ(terminal.End()->exitCode, 0);
  EXPECT_TRUE(SameLineSettings(terminal.LineSettings(), PtyTerminal::FreshLineSettings()));
}

INSTANTIATE_TEST_SUITE_P(Limits,
                         TooFewDescriptorsTest,
                         testing::Values(4, 5),
                         [](const testing::TestParamInfo<rlim_t>& param) {
                           return std::to_string(param.param) + "Descriptors";
                         });

// Address-space limits from too small to load the program up to enough to
// show the form: wherever the program itself runs out, before the form or
// while setting up the terminal, its message names the lack of memory, and
// the terminal is left as found.
TEST(TooLittleMemoryTest, EveryShortageBeforeTheFormIsNamed) {
#ifdef LEDGERWRIGHT_E2E_SANITIZED
  GTEST_SKIP() << "a sanitizer's runtime needs more address space than any limit here";
#else
  constexpr rlim_t kStep = 64 * 1024;
  constexpr rlim_t kLeast = 4 * 1024 * 1024;
  constexpr rlim_t kMost = 64 * 1024 * 1024;
  const auto start = [](rlim_t limit) {
    LaunchOptions options;
    options.limits = {{RLIMIT_AS, limit}};
    return std::make_unique<PtyTerminal>(options);
  };
  // Below some limit the loader itself cannot map the program and its
  // libraries, and nothing of the program runs: that limit is found by
  // halving (each step one run), and the sweep begins a few steps below it.
  rlim_t unloadable = kLeast;
  for (rlim_t loadable = kMost; loadable - unloadable > kStep;) {
    const rlim_t middle = unloadable + (loadable - unloadable) / 2 / kStep * kStep;
    const auto terminal = start(middle);
    const bool loaded =
        WaitForBlankForm(*terminal) ||
        (terminal->WaitForEnd() &&
         terminal->Output().find("error while loading shared libraries") == std::string::npos);
    (loaded ? loadable : unloadable) = middle;
  }
  int ownMessages = 0;
  bool formShown = false;
  for (rlim_t limit = std::max(kLeast, unloadable - 4 * kStep); limit <= kMost && !formShown;
       limit += kStep) {
    SCOPED_TRACE("address space " + std::to_string(limit / 1024) + " KiB");
    const auto terminal = start(limit);
    // The form, or else the end (WaitForBlankForm gives up when the program ends).
    if (WaitForBlankForm(*terminal)) {
      formShown = true;
      continue;
    }
    ASSERT_TRUE(terminal->WaitForEnd());
    if (!EndedWithOwnMessage(*terminal)) {
      continue;
    }
    ++ownMessages;
    const ScreenSnapshot s = terminal->Screen();
    EXPECT_TRUE(s.Contains("Cannot allocate memory")) << s.Describe();
    EXPECT_FALSE(s.Modes().alternateScreen);
    EXPECT_TRUE(SameLineSettings(terminal->LineSettings(), PtyTerminal::FreshLineSettings()));
  }
  EXPECT_TRUE(formShown);
  EXPECT_GT(ownMessages, 0) << "no limit let the program start and then run out";
#endif
}

}  // namespace
}  // namespace lw::e2e
