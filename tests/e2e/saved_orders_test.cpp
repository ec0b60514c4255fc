// Saved orders as data, through the real binary: an order saved with F4,
// opened again (shown, printed through a fake lp, quit), listed on a
// terminal and through a pipe, exported as CSV, and a file that is no order
// refused before the terminal is taken.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/file_contents.h"
#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/run_without_terminal.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {
namespace {

namespace fs = std::filesystem;

// The error_code overload turns a missing file into false instead of an exception, so this can be
// polled before the file exists.
bool FileHasSize(const fs::path& path, std::uintmax_t size) {
  std::error_code error;
  return fs::file_size(path, error) == size && !error;
}

// Types `keys` into the field at the cursor, presses Enter and waits for the next field.
testing::AssertionResult Accept(PtyTerminal& terminal, std::string_view keys) {
  terminal.Send(keys);
  return EnterAndWaitForTheNextField(terminal);
}

class SavedOrdersTest : public testing::Test {
 protected:
  // The fake lp collects its input under another name and renames it at the end. A rename within
  // one directory is atomic, so once `Job()` exists it holds the complete print job and a test may
  // read it at once.
  void SetUp() override {
    fs::create_directory(spool_ / "bin");
    std::ofstream(spool_ / "bin" / "lp")
        << "#!/bin/sh\n"
        << "cat > '" << (spool_ / "job.part").string() << "'\n"
        << "mv '" << (spool_ / "job.part").string() << "' '" << Job().string() << "'\n";
    fs::permissions(spool_ / "bin" / "lp", fs::perms::owner_all);
  }
  fs::path Job() const { return spool_ / "job"; }

  // A new user's order: typed, saved with F4, then Q. The file is kept in `orders_`.
  void SaveAnOrder() {
    // The ASSERTs here return from this helper only. Callers wrap it in ASSERT_NO_FATAL_FAILURE,
    // or a test would go on without its order file.
    PtyTerminal terminal;
    ASSERT_TRUE(WaitForBlankForm(terminal));
    // These values come back in the later expectations: 23, 12 and Acme make up the file name
    // 2312ACME.LWR, and 3 at 2.50 gives the total of 7.50.
    ASSERT_TRUE(
        FillHeader(terminal, {"23", "12", "2026", "x", "", "", "", "", "", "Pat", "Acme Tools",
                              "1 Main Street", "Springfield", "il", "12345"}));
    ASSERT_TRUE(Accept(terminal, "ab-100"));
    ASSERT_TRUE(Accept(terminal, "3"));
    ASSERT_TRUE(Accept(terminal, "Widgets, blue"));
    ASSERT_TRUE(Accept(terminal, "2.50"));
    ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
    terminal.SendKey(FunctionKey(4));
    const fs::path saved = terminal.WorkDir() / "2312ACME.LWR";
    // Waits for the full size, not just for the name, since a file can be seen before its last
    // bytes are written. 1842 is 23 rows of 80 characters plus a closing CR LF.
    ASSERT_TRUE(terminal.WaitUntil([&] { return FileHasSize(saved, 1842); },
                                   "a file 2312ACME.LWR of 1842 bytes"));
    ASSERT_TRUE(terminal.WaitFor(ShowsCommandPrompt, "the command prompt after the save"));
    // Taken only once the prompt is back, so that it shows the settled screen and can be compared
    // cell by cell with the reopened order.
    screenAtSave_ = terminal.Screen();
    terminal.Send("q");
    terminal.Send(keys::kEnter);
    ASSERT_TRUE(terminal.WaitForEnd());
    // Copied after the program has ended, when it can no longer change the file.
    fs::copy_file(saved, orders_.path() / "2312ACME.LWR");
  }

  TemporaryDirectory spoolDirectory_{"lp"};
  // Refers to the path of `spoolDirectory_`, so it must stay declared after it: members are
  // initialised in the order of declaration.
  const fs::path& spool_ = spoolDirectory_.path();
  TemporaryDirectory orders_{"orders"};
  ScreenSnapshot screenAtSave_;
};

// Follows one order through three forms that must agree: the bytes of the file, the screen after
// reopening, and the printed job. Each is cut into rows by its own row length, 80 bytes in the
// file and 82 in the job.
TEST_F(SavedOrdersTest, ASavedOrderOpensAtTheCommandPromptPrintsAndQuits) {
  ASSERT_NO_FATAL_FAILURE(SaveAnOrder());
  const std::string file = ReadFile(orders_.path() / "2312ACME.LWR");

  LaunchOptions options;
  options.pathFirst = {spool_ / "bin"};
  options.arguments = {(orders_.path() / "2312ACME.LWR").string()};
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.WaitFor(ShowsCommandPrompt, "the command prompt of the opened order"));
  const ScreenSnapshot opened = terminal.Screen();
  // Rows 24 and 25 are not in the file, so they are compared only with the screen at the save. Row
  // 7, for example, starts at byte 480 of the file, and row 23 ends at byte 1839, just before the
  // CR LF.
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    if (row <= 23) {
      // The form holds only ASCII, so its rows read back as the bytes of the file.
      EXPECT_EQ(opened.RowText(row), file.substr(static_cast<std::size_t>((row - 1) * 80), 80));
    }
    EXPECT_EQ(opened.RowText(row), screenAtSave_.RowText(row));
    // Equal text would not show a lost colour, so the attributes are compared one cell at a time.
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(opened.Attr(row, column), screenAtSave_.Attr(row, column)) << "column " << column;
    }
  }
  EXPECT_EQ(opened.Text(7, 19, 13), "Widgets, blue");
  // 67 cells from column 14 reach exactly to column 80, the end of the row.
  EXPECT_TRUE(opened.AttrRunIs(3, 14, 67, kHeaderShown)) << opened.DescribeAttrs(3);

  terminal.Send("p");
  terminal.Send(keys::kEnter);
  ASSERT_TRUE(terminal.WaitUntil([&] { return fs::exists(Job()); }, "the print job at lp"));
  ASSERT_TRUE(terminal.WaitFor(ShowsCommandPrompt, "the command prompt after the printout"));
  const std::string job = ReadFile(Job());
  ASSERT_EQ(job.size(), 25u * 82u);
  for (int line = 1; line <= 23; ++line) {
    EXPECT_EQ(job.substr(static_cast<std::size_t>((line - 1) * 82), 80),
              file.substr(static_cast<std::size_t>((line - 1) * 80), 80))
        << "line " << line;
  }

  terminal.Send("q");
  terminal.Send(keys::kEnter);
  ASSERT_TRUE(terminal.WaitForEnd());
  ASSERT_TRUE(terminal.End()->exited);
  EXPECT_EQ(terminal.End()->exitCode, 0);
}

TEST_F(SavedOrdersTest, ListedAlignedOnATerminalAndTabSeparatedThroughAPipeAndExportedAsCsv) {
  ASSERT_NO_FATAL_FAILURE(SaveAnOrder());
  // The 13 bytes of this text are the count that the message about README names below.
  std::ofstream(orders_.path() / "README") << "not an order\n";

  // On a terminal: a header and aligned columns.
  LaunchOptions inOrders;
  // The shell is needed for the change of folder. With exec the binary takes the shell's place, so
  // the exit code seen at the end is the binary's own.
  inOrders.arguments = {"-c", "cd '" + orders_.path().string() +
                                  "' && exec '" LEDGERWRIGHT_BINARY "' --list widgets"};
  PtyTerminal terminal(inOrders, "/bin/sh");
  ASSERT_TRUE(terminal.WaitForEnd());
  EXPECT_EQ(terminal.End()->exitCode, 0);
  const ScreenSnapshot listed = terminal.Screen();
  EXPECT_TRUE(listed.Contains("File          Date        Supplier    Items  Grand total"))
      << listed.Describe();
  EXPECT_TRUE(listed.Contains("2312ACME.LWR  23/12/2026  Acme Tools      1         7.50"))
      << listed.Describe();
  EXPECT_TRUE(listed.Contains("ledgerwright: passed over README: not a saved order"))
      << listed.Describe();

  // Through a pipe (here a file): tab-separated, no header.
  const Outcome piped = RunWithoutTerminal({"--list"}, orders_.path());
  EXPECT_EQ(piped.exitCode, 0);
  // The total is 3 times 2.50. README costs a line on standard error, but neither a row here nor a
  // failing exit code.
  EXPECT_EQ(piped.out, "2312ACME.LWR\t23/12/2026\tAcme Tools\t1\t7.50\n");
  EXPECT_EQ(piped.err,
            "ledgerwright: passed over README: not a saved order: it holds 13 bytes where a saved "
            "order holds 1,842\n");

  const Outcome csv = RunWithoutTerminal({"--csv"}, orders_.path());
  EXPECT_EQ(csv.exitCode, 0);
  // CSV has forms of its own: the date with the year first, lines ended by CR LF, and quotes
  // around the description because its comma would otherwise split the field. The catalogue number
  // typed as ab-100 comes out in capitals.
  EXPECT_EQ(csv.out,
            "file,date,supplier,catalogue number,quantity,description,unit price,extension\r\n"
            "2312ACME.LWR,2026-12-23,Acme Tools,AB-100,3,\"Widgets, blue\",2.50,7.50\r\n");
}

// The workbook and the PDF through the real binary and its exporter: into a
// file or a pipe, never onto a terminal, and told when the exporter is missing.
TEST_F(SavedOrdersTest, ExportedAsAWorkbookAndAPdfIntoAFileOrAPipeButNeverOntoATerminal) {
  ASSERT_NO_FATAL_FAILURE(SaveAnOrder());
  const Outcome workbook = RunWithoutTerminal({"--xlsx", "-"}, orders_.path());
  EXPECT_EQ(workbook.exitCode, 0) << workbook.err;
  // A workbook is a zip archive, and these four bytes open a zip archive's first entry.
  EXPECT_TRUE(workbook.out.starts_with("PK\x03\x04"));
  const Outcome pdf = RunWithoutTerminal({"--pdf", "2312ACME.LWR"}, orders_.path());
  EXPECT_EQ(pdf.exitCode, 0) << pdf.err;
  EXPECT_TRUE(ReadFile(orders_.path() / "2312ACME.pdf").starts_with("%PDF-"));

  // Both commands name "-" as the target while standard output is the pseudo-terminal. They must
  // end with exit code 2 and leave no piece of either format on the screen.
  for (const char* command : {"--xlsx -", "--pdf 2312ACME.LWR -"}) {
    LaunchOptions inOrders;
    inOrders.arguments = {
        "-c", "cd '" + orders_.path().string() + "' && exec '" LEDGERWRIGHT_BINARY "' " + command};
    PtyTerminal terminal(inOrders, "/bin/sh");
    ASSERT_TRUE(terminal.WaitForEnd());
    EXPECT_EQ(terminal.End()->exitCode, 2) << command;
    const ScreenSnapshot shown = terminal.Screen();
    EXPECT_TRUE(
        shown.Contains("ledgerwright: cannot write to standard output: standard output is "
                       "a terminal"))
        << shown.Describe();
    EXPECT_FALSE(shown.Contains("PK") || shown.Contains("%PDF")) << shown.Describe();
  }

  // The program alone, without its exporter beside it.
  const fs::path alone = orders_.path() / "alone";
  // A folder holding only the copied binary. The expected message names the exporter in this same
  // folder, which shows that it is looked for beside the program that runs, not beside the one
  // that was built.
  fs::create_directory(alone);
  fs::copy_file(LEDGERWRIGHT_BINARY, alone / "ledgerwright");
  // The echo comes last and succeeds, so std::system returns 0 whatever the program did; the
  // program's own exit code is kept in status.txt. The relative names land in `orders_` because of
  // the cd.
  const std::string run = "cd '" + orders_.path().string() + "' && '" +
                          (alone / "ledgerwright").string() +
                          "' --xlsx o.xlsx 2>err.txt </dev/null; echo $? >status.txt";
  ASSERT_EQ(std::system(run.c_str()), 0);
  EXPECT_EQ(ReadFile(orders_.path() / "err.txt"), "ledgerwright: cannot run the exporter " +
                                                      (alone / "ledgerwright-export").string() +
                                                      ": No such file or directory\n");
  EXPECT_EQ(ReadFile(orders_.path() / "status.txt"), "1\n");
  // A failed export must not leave an empty or partial workbook behind.
  EXPECT_FALSE(fs::exists(orders_.path() / "o.xlsx"));
}

TEST_F(SavedOrdersTest, AFileThatIsNoOrderIsRefusedBeforeTheTerminalIsTaken) {
  std::ofstream(orders_.path() / "NOTES.LWR") << "not an order\n";
  fs::create_directory(orders_.path() / "OLD.LWR");
  // One case for each way to be no order: a file of the wrong size, a name that does not exist,
  // and a folder with an order's extension. The names are relative, and the messages repeat them
  // as given.
  const std::pair<std::string, std::string> cases[] = {
      {"NOTES.LWR",
       "ledgerwright: NOTES.LWR: not a saved order: it holds 13 bytes where a saved order holds "
       "1,842\n"},
      {"MISSING.LWR", "ledgerwright: MISSING.LWR: No such file or directory\n"},
      {"OLD.LWR", "ledgerwright: OLD.LWR: Is a directory\n"},
  };
  for (const auto& [name, message] : cases) {
    // Without a terminal: had it been taken first, the message would be about the terminal.
    const Outcome run = RunWithoutTerminal({name}, orders_.path());
    // The same code 2 as for the refused terminal output, while the missing exporter gives 1.
    EXPECT_EQ(run.exitCode, 2) << name;
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace lw::e2e
