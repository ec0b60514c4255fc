// The instrument itself: a small shell program stands in for the binary, so
// that a fault of the harness is not taken for one of the program.

#include "e2e/pty_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "e2e/screen_snapshot.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {
namespace {

class PtyTerminalTest : public testing::Test {
 protected:
  std::string Script(const std::string& body) {
    const auto path = directory_.path() / "program.sh";
    // The stream is a temporary, so the file is flushed and closed before its mode is changed and
    // before anything runs it.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }

  TemporaryDirectory directory_{"harness"};
};

TEST_F(PtyTerminalTest, ReadsColoursKeysModesAndTheExit) {
  PtyTerminal terminal(LaunchOptions{},
                       Script("printf '\\033[?1049h\\033[H\\033[37;44mDate\\033[1;36mX'\n"
                              "printf '\\033[0m\\033[91;40mR\\033[0;30;47mK\\033[0m'\n"
                              "stty raw -echo\n"
                              "key=$(dd bs=1 count=1 2>/dev/null)\n"
                              "printf '\\033[2;1Hgot %s in %s\\033[?25l' \"$key\" \"$PWD\"\n"
                              "printf '\\033[?1049l\\033[?25h'\n"
                              "exit 3\n"));
  ASSERT_TRUE(terminal.WaitForText(1, 1, "DateXRK"));
  ScreenSnapshot s = terminal.Screen();
  // Worked through PcAttrOfCell: white on blue is 7 + 16 * 1 = 23, bold cyan on the same blue 3 +
  // 8 + 16 = 27, bright red on black 12, black on white 16 * 7 = 112.
  EXPECT_EQ(s.Attrs(1, 1, 7), (std::vector<int>{23, 23, 23, 23, 27, 12, 112}))
      << s.DescribeAttrs(1);
  EXPECT_EQ(s.Attr(1, 8), 7);  // default colours: light grey on black
  EXPECT_TRUE(s.Modes().alternateScreen);

  // The script is blocked in dd until one byte arrives, so the checks above looked at a screen at
  // rest.
  terminal.Send("z");
  ASSERT_TRUE(terminal.WaitForEnd());
  ASSERT_TRUE(terminal.End()->exited);
  EXPECT_EQ(terminal.End()->exitCode, 3);
  s = terminal.Screen();
  EXPECT_FALSE(s.Modes().alternateScreen);
  EXPECT_TRUE(s.Modes().cursorVisible);
  ASSERT_TRUE(terminal.ScreenBeforeLeavingAlternate().has_value());
  // The script leaves the alternate screen right after drawing "got z", so that text and the
  // hidden cursor are looked for in the snapshot kept from just before.
  const ScreenSnapshot& last = *terminal.ScreenBeforeLeavingAlternate();
  EXPECT_TRUE(last.HasTextAt(2, 1, "got z in " + terminal.WorkDir().string())) << last.Describe();
  EXPECT_FALSE(last.Modes().cursorVisible);
}

TEST_F(PtyTerminalTest, ReportsTheSignalThatEndedTheChild) {
  // exec puts sleep in the shell's own process, so SIGTERM ends the process being waited for and
  // leaves no sleep behind. Seeing "ready" first proves that the script has started.
  PtyTerminal terminal(LaunchOptions{}, Script("echo ready\nexec sleep 30\n"));
  ASSERT_TRUE(terminal.WaitForText(1, 1, "ready"));
  terminal.Signal(SIGTERM);
  ASSERT_TRUE(terminal.WaitForEnd());
  EXPECT_FALSE(terminal.End()->exited);
  EXPECT_EQ(terminal.End()->signal, SIGTERM);
}

}  // namespace
}  // namespace lw::e2e
