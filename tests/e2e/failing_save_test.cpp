// A save that cannot succeed ends the program with the DOS-style message,
// waits for a key, gives the terminal back and repeats the message there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>

#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {
namespace {

struct FailingSave {
  const char* name;
  const char* day;
  const char* supplier;
  // The message up to " in module". It becomes part of a regular expression, so it may hold only
  // characters that stand for themselves there.
  const char* errorText;
  friend void PrintTo(const FailingSave& save, std::ostream* out) { *out << save.name; }
};

class FailingSaveTest : public testing::TestWithParam<FailingSave> {};

// The message is checked twice, on the form while the program waits for a key and on the normal
// screen after its end. In between, the exit code and the terminal's modes are checked, and last
// the copy of the order that was kept.
TEST_P(FailingSaveTest, EndsWithTheMessageAndCodeOneAfterAKey) {
  const FailingSave& save = GetParam();
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  // The offending character sits in the day or the supplier; the month is the same valid one in
  // all cases.
  ASSERT_TRUE(FillHeader(
      terminal, {save.day, "03", "", "", "", "", "", "", "", "", save.supplier, "", "", "", ""}));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));

  terminal.SendKey(FunctionKey(4));
  const std::string message = std::string(save.errorText) + " in module LEDGERWR at address ";
  // The address may vary, so only its form is fixed: four hexadecimal digits, a colon and four
  // more.
  const std::regex withAddress(message + "[0-9A-Fa-f]{4}:[0-9A-Fa-f]{4}");
  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) { return s.Contains("Hit any key to return to system"); },
      "\"Hit any key to return to system\""));
  const ScreenSnapshot shown = terminal.Screen();
  EXPECT_TRUE(std::regex_search(shown.AllText(), withAddress)) << shown.Describe();
  EXPECT_TRUE(std::filesystem::is_empty(terminal.WorkDir())) << "a file was written";
  // The message is on the screen by now, so a program that did not wait for the key could already
  // have ended.
  EXPECT_TRUE(terminal.End() == std::nullopt) << "ended before a key was pressed";

  terminal.Send("x");
  ASSERT_TRUE(terminal.WaitForEnd());
  // The exit code is read only after a normal exit has been established; Describe tells what
  // happened otherwise.
  ASSERT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
  EXPECT_EQ(terminal.End()->exitCode, 1);
  const ScreenSnapshot after = terminal.Screen();
  EXPECT_FALSE(after.Modes().alternateScreen);
  EXPECT_TRUE(after.Modes().cursorVisible);

  // Standard error reaches the terminal once the program has left the alternate screen.
  const std::string& output = terminal.Output();
  // The last switch back to the normal screen. Searching from here keeps the message drawn earlier
  // on the alternate screen from counting as the repeated one.
  const std::size_t left = output.rfind("\x1b[?1049l");
  // Must stop the test here, because substr throws when its start lies beyond the end of the
  // string.
  ASSERT_NE(left, std::string::npos) << "the program never left the alternate screen";
  EXPECT_TRUE(std::regex_search(output.substr(left), withAddress))
      << "output after leaving the alternate screen: "
      << testing::PrintToString(output.substr(left));
  EXPECT_TRUE(std::regex_search(after.AllText(), withAddress)) << after.Describe();

  // The order was kept outside the working directory, and the line after
  // the message says where.
  const std::filesystem::path kept = terminal.StateDir() / "ledgerwright";
  ASSERT_TRUE(std::filesystem::is_directory(kept));
  const std::filesystem::directory_iterator copies(kept);
  // An end iterator must not be dereferenced, so an empty directory stops the test before the next
  // line.
  ASSERT_NE(copies, std::filesystem::directory_iterator());
  const std::filesystem::path copy = copies->path();
  // The size and the first four bytes together rule out a copy that is empty, cut short or has
  // something else at its start.
  EXPECT_EQ(std::filesystem::file_size(copy), 1842u);
  std::ifstream in(copy, std::ios::binary);
  const std::string image{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(image.substr(0, 4), "Date");
  EXPECT_NE(output.find("ledgerwright: the order was kept in " + copy.string(), left),
            std::string::npos)
      << testing::PrintToString(output.substr(left));
}

// A star and a full stop give the same error, a slash a different one, so both texts are covered,
// with the bad character in either field.
INSTANTIATE_TEST_SUITE_P(
    Names,
    FailingSaveTest,
    testing::Values(FailingSave{"StarInTheSupplier", "1", "A*me", "Bad file name"},
                    FailingSave{"FullStopInTheDay", "1.", "Acme", "Bad file name"},
                    FailingSave{"SlashInTheSupplier", "1", "A/me", "Path not found"}),
    [](const testing::TestParamInfo<FailingSave>& save) { return std::string(save.param.name); });

// With standard output redirected the program still runs on its terminal,
// but a failing save ends it at once: there is no one to hit a key.
TEST(FailingSaveRedirectedTest, EndsWithoutWaitingForAKey) {
  // Declared before the terminal and therefore destroyed after it, so the directory object
  // outlives the program's terminal.
  const TemporaryDirectory outside("redirect");
  const std::filesystem::path& directory = outside.path();
  const std::filesystem::path wrapper = directory / "redirected.sh";
  // The unnamed stream closes at the end of this statement, so the script is complete before it is
  // run. With exec the program replaces the shell, and the exit code seen below is the program's
  // own. The single quotes keep paths with spaces whole.
  std::ofstream(wrapper) << "#!/bin/sh\nexec '" << LEDGERWRIGHT_BINARY << "' > '"
                         << (directory / "stdout.txt").string() << "'\n";
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  PtyTerminal terminal(LaunchOptions{}, wrapper.string());
  ASSERT_TRUE(WaitForBlankForm(terminal));
  ASSERT_TRUE(
      FillHeader(terminal, {"1", "03", "", "", "", "", "", "", "", "", "A*me", "", "", "", ""}));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  terminal.SendKey(FunctionKey(4));
  // No key has been sent since F4, so a program that waited for one would fail here.
  ASSERT_TRUE(terminal.WaitForEnd());
  ASSERT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
  EXPECT_EQ(terminal.End()->exitCode, 1);
  EXPECT_EQ(terminal.Output().find("Hit any key"), std::string::npos);
  const ScreenSnapshot after = terminal.Screen();
  EXPECT_FALSE(after.Modes().alternateScreen);
  EXPECT_TRUE(after.Modes().cursorVisible);
  // Only standard output is redirected, so the message on standard error still reaches the
  // terminal.
  EXPECT_TRUE(after.Contains("Bad file name in module LEDGERWR at address ")) << after.Describe();
}

}  // namespace
}  // namespace lw::e2e
