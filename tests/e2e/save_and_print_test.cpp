// F4 and P at the command prompt: the order text file in the working
// directory and the printout handed to `lp`.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/file_contents.h"
#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {
namespace {

namespace fs = std::filesystem;

// The names come in whatever order the file system lists them, so comparing the result with a
// fixed list is dependable for one file at most.
std::vector<std::string> FileNames(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The error_code overload does not throw on a missing file, so this can be polled while the file
// has yet to appear; it is simply false until then.
bool FileHasSize(const fs::path& path, std::uintmax_t size) {
  std::error_code error;
  return fs::file_size(path, error) == size && !error;
}

// An order dated " 5.03." (a blank, then 5) from Acme Tools, at the command prompt.
testing::AssertionResult EnterAcmeOrder(PtyTerminal& terminal) {
  if (auto started = WaitForBlankForm(terminal); !started) {
    return started;
  }
  // The Right key steps over the first position of the day field and leaves it blank; that blank
  // is what becomes the leading "-" in the file name -503ACME.LWR.
  const std::string blankThenFive = terminal.EncodeKey(VTERM_KEY_RIGHT) + "5";
  if (auto filled =
          FillHeader(terminal, {blankThenFive, "03", "2026", "", "X", "", "417", "", "", "",
                                "Acme Tools", "1 Main Street", "Springfield", "IL", "12345"});
      !filled) {
    return filled;
  }
  return EnterUntilCommandPrompt(terminal);
}

TEST(SaveTest, F4WritesTheFirst23RowsUnderANameFromTheDateAndSupplier) {
  PtyTerminal terminal;
  ASSERT_TRUE(EnterAcmeOrder(terminal));
  // A command typed but not given: the prompt comes back blank after the save.
  terminal.Send("x");
  // Waiting for the echo makes sure the letter was taken before F4 goes out; otherwise a blank
  // prompt after the save would prove nothing.
  ASSERT_TRUE(terminal.WaitForText(25, 76, "X"));
  const ScreenSnapshot before = terminal.Screen();

  terminal.SendKey(FunctionKey(4));
  const fs::path saved = terminal.WorkDir() / "-503ACME.LWR";
  // 23 rows of 80 bytes make 1840, and the closing CR LF makes 1842. Waiting for the full size,
  // not just for the name, keeps the test from reading a file that is still being written.
  ASSERT_TRUE(terminal.WaitUntil([&] { return FileHasSize(saved, 1842); },
                                 "a file -503ACME.LWR of 1842 bytes"))
      << "files: " << testing::PrintToString(FileNames(terminal.WorkDir()));
  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) { return ShowsCommandPrompt(s) && s.HasTextAt(25, 76, " "); },
      "the command prompt, blank, after the save"));
  // The exact list also shows that the save leaves no second file, such as a temporary one, in the
  // working directory.
  EXPECT_EQ(FileNames(terminal.WorkDir()), std::vector<std::string>{"-503ACME.LWR"});

  const std::string bytes = ReadFile(saved);
  ASSERT_EQ(bytes.size(), 1842u);
  EXPECT_EQ(bytes.substr(0, 4), "Date");
  EXPECT_EQ(bytes.substr(1840), "\r\n");
  // The form holds only ASCII, so its rows read back from the screen as the bytes of the file.
  for (int row = 1; row <= 23; ++row) {
    // Rows follow each other with no line ends between them, so row n starts at byte (n - 1) * 80;
    // row 3 starts at 160.
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>((row - 1) * 80), 80), before.RowText(row))
        << "row " << row;
  }
  // Offsets count from 0 and screen columns from 1: byte 2 * 80 + 13 is row 3, column 14, and byte
  // 6 * 80 + 11 is row 7, column 12.
  EXPECT_EQ(bytes.substr(2 * 80 + 13, 10), "Acme Tools");
  EXPECT_EQ(bytes.substr(6 * 80 + 11, 1), "|");
}

TEST(SaveTest, ALetterTypedAsUtf8IsShownAndSavedAsItsCodePage437Byte) {
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  ASSERT_TRUE(FillHeader(terminal, {"1", "2", "", "", "", "", "", "", "", "", "Acme",
                                    "Caf\u00e9 Stra\u00dfe", "", "", ""}));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  // The two accented letters take two bytes each in UTF-8 but one cell each on the screen, so the
  // length here is 11 cells, not 13 bytes.
  EXPECT_EQ(terminal.Screen().Text(4, 9, 11), "Caf\u00e9 Stra\u00dfe");

  terminal.SendKey(FunctionKey(4));
  const fs::path saved = terminal.WorkDir() / "1-2-ACME.LWR";
  ASSERT_TRUE(terminal.WaitUntil([&] { return FileHasSize(saved, 1842); },
                                 "a file 1-2-ACME.LWR of 1842 bytes"))
      << "files: " << testing::PrintToString(FileNames(terminal.WorkDir()));
  // In the file each letter is one byte again, 0x82 and 0xE1, which keeps the row at 80 bytes. The
  // literal is split before the last "e" because a hex escape takes in every hex digit that
  // follows it.
  EXPECT_EQ(ReadFile(saved).substr(3 * 80 + 8, 11),
            "Caf\x82 Stra\xe1"
            "e");
}

class PrintTest : public testing::Test {
 protected:
  // The fake lp writes its input to job.part and then renames it, so once Job() exists it is
  // complete. It then polls for Release() up to 1000 times with a sleep of 0.01 s, so a test that
  // never releases it holds it for some ten seconds, not for good.
  void SetUp() override {
    fs::create_directory(spool_ / "bin");
    // Takes the job like the spooler, then waits to be let go, so that the
    // screen can be seen while the printer works.
    std::ofstream(spool_ / "bin" / "lp")
        << "#!/bin/sh\n"
        << "printf '%s\\n' \"$@\" > '" << (spool_ / "lp.arguments").string() << "'\n"
        << "cat > '" << (spool_ / "job.part").string() << "'\n"
        << "mv '" << (spool_ / "job.part").string() << "' '" << Job().string() << "'\n"
        << "i=0\n"
        << "while [ ! -e '" << Release().string() << "' ] && [ $i -lt 1000 ]; do\n"
        << "  sleep 0.01; i=$((i + 1))\n"
        << "done\n"
        << "exit 0\n";
    fs::permissions(spool_ / "bin" / "lp", fs::perms::owner_all);
  }
  void TearDown() override {
    std::ofstream(Release()).put('\n');  // a job still waiting goes
  }

  // The directory of the fake lp goes in pathFirst, so that the program finds it ahead of a real
  // lp.
  LaunchOptions WithFakeLp() const {
    LaunchOptions options;
    options.pathFirst = {spool_ / "bin"};
    return options;
  }
  fs::path Job() const { return spool_ / "job"; }
  fs::path Release() const { return spool_ / "release"; }

  TemporaryDirectory spoolDirectory_{"lp"};
  // A reference into spoolDirectory_, so it must stay declared after that member, which is
  // initialised first.
  const fs::path& spool_ = spoolDirectory_.path();
};

TEST_F(PrintTest, PAndEnterPrints25LinesOf80CharactersWithBlankHintRows) {
  PtyTerminal terminal(WithFakeLp());
  ASSERT_TRUE(EnterAcmeOrder(terminal));
  const ScreenSnapshot before = terminal.Screen();
  // With the release file there before the job is sent, the fake lp ends at its first look instead
  // of holding up the program.
  std::ofstream(Release()).put('\n');  // the spooler takes the job and is done

  terminal.Send("p");
  terminal.Send(keys::kEnter);
  ASSERT_TRUE(terminal.WaitUntil([&] { return fs::exists(Job()); }, "the print job at lp"));
  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) {
        // While P stands in the command field, column 76 is not blank, so asking for a blank there
        // tells the finished printout from the command just typed.
        return ShowsCommandPrompt(s) && s.HasTextAt(25, 1, kCommandHintsRow25) &&
               s.HasTextAt(25, 76, " ");
      },
      "the command prompt, blank, and its hints after the printout"));

  const std::string job = ReadFile(Job());
  ASSERT_EQ(job.size(), 2050u);
  for (int line = 1; line <= 25; ++line) {
    SCOPED_TRACE("line " + std::to_string(line));
    const std::string text = job.substr(static_cast<std::size_t>((line - 1) * 82), 80);
    EXPECT_EQ(job.substr(static_cast<std::size_t>((line - 1) * 82 + 80), 2), "\r\n");
    EXPECT_EQ(text, line <= 23 ? before.RowText(line) : std::string(80, ' '));
  }
  // Printing leaves the form as it was.
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(terminal.Screen().RowText(row), before.RowText(row)) << "row " << row;
  }
}

TEST_F(PrintTest, RowsTwentyFourAndTwentyFiveAreBlankAndBlackWhileThePrinterWorks) {
  PtyTerminal terminal(WithFakeLp());
  ASSERT_TRUE(EnterAcmeOrder(terminal));

  terminal.Send("p");
  terminal.Send(keys::kEnter);
  // The spooler holds on to the job until it is let go.
  ASSERT_TRUE(terminal.WaitUntil([&] { return fs::exists(Job()); }, "the print job at lp"));
  // The limit of two seconds is well inside the time the fake lp holds the job, so the rows must
  // go blank during the printing and not after it. A failure here does not end the test, so the
  // job is still released below.
  EXPECT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) {
        // Attribute 0 is black on black. Spaces alone would also pass on a coloured row, so both
        // the text and the attributes are checked.
        return s.RowText(24) == std::string(80, ' ') && s.RowText(25) == std::string(80, ' ') &&
               s.AttrRunIs(24, 1, 80, 0) && s.AttrRunIs(25, 1, 80, 0);
      },
      "rows 24 and 25 blank and black while the printer works", 2s));
  std::ofstream(Release()).put('\n');
  ASSERT_TRUE(terminal.WaitFor(ShowsCommandPrompt, "the command prompt after the printout"));
}

}  // namespace
}  // namespace lw::e2e
