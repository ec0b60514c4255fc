// A save that cannot succeed ends the program with the DOS-style message,
// waits for a key, gives the terminal back and repeats the message there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>

#include "e2e/file_contents.h"
#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {
namespace {

// Drives the real program through a pseudo-terminal into saves whose file name is refused, then
// checks what is left on the screen, in the raw output and on disk. Each test fills the header,
// presses Enter up to the command prompt and sends F4; the order matters because every step waits
// for the screen the previous one produces. The parameterised cases cover a refusal shown on the
// terminal, while the other two tests redirect standard output through a wrapper script, so the
// program ends without a key. One of them carries the kept copy into a second run and saves it
// under a corrected name.
struct FailingSave {
  const char* name;
  const char* day;
  const char* supplier;
  const char* errorText;
  // GoogleTest finds this by argument-dependent lookup and prints the case name in failure
  // messages instead of the struct's raw bytes.
  friend void PrintTo(const FailingSave& save, std::ostream* out) { *out << save.name; }
};

class FailingSaveTest : public testing::TestWithParam<FailingSave> {};

TEST_P(FailingSaveTest, EndsWithTheMessageAndCodeOneAfterAKey) {
  const FailingSave& save = GetParam();
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  // The list is positional: index 0 is the day, 1 the month and 10 the supplier, which are the
  // parts the file name is built from.
  ASSERT_TRUE(FillHeader(
      terminal, {save.day, "03", "", "", "", "", "", "", "", "", save.supplier, "", "", "", ""}));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));

  terminal.SendKey(FunctionKey(4));
  // The text goes into the regex unescaped, which works because none of the error texts holds a
  // regex metacharacter; a new case with one would need escaping.
  const std::string message = std::string(save.errorText) + " in module LEDGERWR at address ";
  const std::regex withAddress(message + "[0-9A-Fa-f]{4}:[0-9A-Fa-f]{4}");
  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) { return s.Contains("Hit any key to return to system"); },
      "\"Hit any key to return to system\""));
  const ScreenSnapshot shown = terminal.Screen();
  EXPECT_TRUE(std::regex_search(shown.AllText(), withAddress)) << shown.Describe();
  EXPECT_TRUE(std::filesystem::is_empty(terminal.WorkDir())) << "a file was written";
  // This must come before the key is sent: an empty End() here shows that the program is really
  // waiting.
  EXPECT_TRUE(terminal.End() == std::nullopt) << "ended before a key was pressed";

  terminal.Send("x");
  ASSERT_TRUE(terminal.WaitForEnd());
  ASSERT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
  EXPECT_EQ(terminal.End()->exitCode, 1);
  const ScreenSnapshot after = terminal.Screen();
  EXPECT_FALSE(after.Modes().alternateScreen);
  EXPECT_TRUE(after.Modes().cursorVisible);

  // Standard error reaches the terminal once the program has left the alternate screen.
  const std::string& output = terminal.Output();
  // The message was also drawn on the alternate screen, so searching the whole output would match
  // that first showing. Cutting at the last leave sequence lets only the repeated message count.
  const std::size_t left = output.rfind("\x1b[?1049l");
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
  // An empty directory yields the end iterator, which must not be dereferenced below.
  ASSERT_NE(copies, std::filesystem::directory_iterator());
  const std::filesystem::path copy = copies->path();
  // 23 rows of 80 characters make 1840 bytes, and two closing bytes bring the image to 1842.
  EXPECT_EQ(std::filesystem::file_size(copy), 1842u);
  std::ifstream in(copy, std::ios::binary);
  const std::string image{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(image.substr(0, 4), "Date");
  // The raw output is searched, not the screen, so a long path that wraps across rows still
  // matches.
  EXPECT_NE(output.find("ledgerwright: the order was kept in " + copy.string(), left),
            std::string::npos)
      << testing::PrintToString(output.substr(left));
}

// The last argument turns each case name into a test name suffix, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Names,
    FailingSaveTest,
    testing::Values(FailingSave{"StarInTheSupplier", "1", "A*me", "Bad file name"},
                    FailingSave{"FullStopInTheDay", "1.", "Acme", "Bad file name"},
                    FailingSave{"SlashInTheSupplier", "1", "A/me", "Path not found"}),
    [](const testing::TestParamInfo<FailingSave>& save) { return std::string(save.param.name); });

// The way out the manual page gives for a name the save refuses: the kept
// copy opened again, the supplier corrected, and F4 saves it under the
// corrected name, the rest of the form as it was.
TEST(KeptCopyTest, OpensAndSavesOnceTheSupplierIsCorrected) {
  // Declared outside the inner block so that the copied order outlives the first terminal and does
  // not depend on that terminal's state folder.
  const TemporaryDirectory kept("kept");
  std::filesystem::path copy;
  {
    // Standard output redirected: the failed save ends the program at once.
    const std::filesystem::path wrapper = kept.path() / "redirected.sh";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is run. With exec the program replaces the shell, and the end that the terminal sees is
    // the program's own.
    std::ofstream(wrapper) << "#!/bin/sh\nexec '" << LEDGERWRIGHT_BINARY << "' > /dev/null\n";
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    PtyTerminal refused(LaunchOptions{}, wrapper.string());
    ASSERT_TRUE(WaitForBlankForm(refused));
    ASSERT_TRUE(FillHeader(refused, {"5", "03", "2027", "", "", "", "", "", "", "", "A*me Tools",
                                     "1 Main Street", "", "", ""}));
    ASSERT_TRUE(EnterUntilCommandPrompt(refused));
    refused.SendKey(FunctionKey(4));
    ASSERT_TRUE(refused.WaitForEnd());
    const std::filesystem::directory_iterator copies(refused.StateDir() / "ledgerwright");
    ASSERT_NE(copies, std::filesystem::directory_iterator());
    copy = kept.path() / copies->path().filename();
    std::filesystem::copy_file(copies->path(), copy);
    std::filesystem::remove(wrapper);
  }
  const std::string image = ReadFile(copy);
  ASSERT_EQ(image.size(), 1842u);

  LaunchOptions options;
  options.arguments = {copy.string()};
  PtyTerminal terminal(options);
  // Started with a file argument, the program goes straight to the command prompt, so waiting for
  // a blank form would not work here.
  ASSERT_TRUE(terminal.WaitFor(ShowsCommandPrompt, "the command prompt of the kept copy"));
  terminal.SendKey(FunctionKey(1));
  ASSERT_TRUE(terminal.WaitFor([](const ScreenSnapshot& s) { return s.CursorAt(1, 6); },
                               "the cursor in the day field"));
  // Enter on an untouched field keeps its text, so this walks from the day to the supplier without
  // changing the rest of the order.
  for (int field = 0; field < kOrderedFromField; ++field) {
    ASSERT_TRUE(EnterAndWaitForTheNextField(terminal));
  }
  // Clearing first keeps any tail of the old supplier from surviving behind a shorter new one.
  terminal.Send(keys::kAltC);
  terminal.Send("Acme Tools");
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  terminal.SendKey(FunctionKey(4));
  // The name is day, month and the first four supplier letters in capitals, with a blank shown as
  // a dash: "5 ", "03" and "Acme" give 5-03ACME.
  const std::filesystem::path saved = terminal.WorkDir() / "5-03ACME.LWR";
  ASSERT_TRUE(terminal.WaitUntil(
      [&] {
        std::error_code error;
        // The overload with an error code does not throw while the file is still absent, so
        // polling can go on until it appears at full size.
        return std::filesystem::file_size(saved, error) == 1842u && !error;
      },
      "the file \"5-03ACME.LWR\" of 1842 bytes"));
  ASSERT_TRUE(terminal.WaitFor(ShowsCommandPrompt, "the command prompt after the save"));
  const std::string file = ReadFile(saved);
  for (int row = 1; row <= 23; ++row) {
    // Rows follow each other without separators, so row 3 starts at byte 160. "Ordered from Acme
    // Tools" has 23 characters, and 57 spaces fill it to 80; the other rows must equal the kept
    // copy.
    const std::string wanted = row == 3
                                   ? std::string("Ordered from Acme Tools").append(57, ' ')
                                   : image.substr(static_cast<std::size_t>((row - 1) * 80), 80);
    EXPECT_EQ(file.substr(static_cast<std::size_t>((row - 1) * 80), 80), wanted) << "row " << row;
  }
  ASSERT_TRUE(QuitAtTheCommandPrompt(terminal));
}

// With standard output redirected the program still runs on its terminal,
// but a failing save ends it at once: there is no one to hit a key.
TEST(FailingSaveRedirectedTest, EndsWithoutWaitingForAKey) {
  const TemporaryDirectory outside("redirect");
  const std::filesystem::path& directory = outside.path();
  const std::filesystem::path wrapper = directory / "redirected.sh";
  std::ofstream(wrapper) << "#!/bin/sh\nexec '" << LEDGERWRIGHT_BINARY << "' > '"
                         << (directory / "stdout.txt").string() << "'\n";
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  PtyTerminal terminal(LaunchOptions{}, wrapper.string());
  ASSERT_TRUE(WaitForBlankForm(terminal));
  ASSERT_TRUE(
      FillHeader(terminal, {"1", "03", "", "", "", "", "", "", "", "", "A*me", "", "", "", ""}));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  terminal.SendKey(FunctionKey(4));
  ASSERT_TRUE(terminal.WaitForEnd());
  ASSERT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
  EXPECT_EQ(terminal.End()->exitCode, 1);
  // The whole output is searched, so a prompt that was shown briefly and then erased would also
  // fail the test.
  EXPECT_EQ(terminal.Output().find("Hit any key"), std::string::npos);
  const ScreenSnapshot after = terminal.Screen();
  EXPECT_FALSE(after.Modes().alternateScreen);
  EXPECT_TRUE(after.Modes().cursorVisible);
  // Standard output goes to a file here, so finding the message on the screen shows that it does
  // not travel by that stream.
  EXPECT_TRUE(after.Contains("Bad file name in module LEDGERWR at address ")) << after.Describe();
}

}  // namespace
}  // namespace lw::e2e
