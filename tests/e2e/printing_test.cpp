// P at the command prompt through the real binary: what the spooler is
// given in each printing mode, and the notice of a printout that fails.
// With LEDGERWRIGHT_CUPS_SERVER set (scripts/checks/25-cups-printing.sh
// starts a private CUPS scheduler for it), the printout also goes through
// CUPS to a PDF that is read back.

#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/file_contents.h"
#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {
namespace {

namespace fs = std::filesystem;

std::string TrimmedRight(std::string text) {
  // For empty or all-blank text the search gives npos, and npos + 1 wraps to 0, so the whole
  // string is erased. Only spaces count as blank here, not line ends.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The name F4 saves this order under (2412CAF\u00e9.LWR), as the spooler's job
// title: folded to ASCII, which every program that shows it reads alike.
constexpr std::string_view kTitle = "2412CAFe.LWR";

// An order with accented letters in the header and a line item, at the command prompt.
testing::AssertionResult EnterAccentedOrder(PtyTerminal& terminal) {
  if (auto started = WaitForBlankForm(terminal); !started) {
    return started;
  }
  // The day, the month and the start of the ordered-from name are what kTitle is made of: 24, 12
  // and "Café". Change them together.
  if (auto filled = FillHeader(terminal, {"24", "12", "2026", "X", "", "", "", "", "", "Zo\u00eb",
                                          "Caf\u00e9 M\u00fcller", "K\u00f6nigstra\u00dfe 5",
                                          "G\u00f6teborg", "", "41101"});
      !filled) {
    return filled;
  }
  // The catalogue number, quantity, description and price of the first item. Each is shorter than
  // its field (4 of 11 cells, 1 of 4, 20 of 40, 5 of 7), so a cursor right behind the text is
  // still inside the field, and the wait can find the field without being told. The quantity must
  // not be empty, or Enter could lead past the description.
  for (const char* value : {"SB-7", "3", "S\u00e4gebl\u00e4tter f\u00fcr Holz", "12.50"}) {
    terminal.Send(value);
    if (auto entered = EnterAndWaitForTheNextField(terminal); !entered) {
      return entered;
    }
  }
  return EnterUntilCommandPrompt(terminal);
}

// The accented order entered, then P and Enter; `before` gets the screen at
// the command prompt.
testing::AssertionResult EnterAccentedOrderAndPrint(PtyTerminal& terminal,
                                                    std::optional<ScreenSnapshot>& before) {
  if (auto entered = EnterAccentedOrder(terminal); !entered) {
    return entered;
  }
  before = terminal.Screen();
  terminal.Send("p");
  terminal.Send(keys::kEnter);
  return testing::AssertionSuccess();
}

testing::AssertionResult PrintAndWaitForThePrompt(PtyTerminal& terminal) {
  terminal.Send("p");
  terminal.Send(keys::kEnter);
  return terminal.WaitFor(
      [](const ScreenSnapshot& s) {
        // A typed P does not stop ShowsCommandPrompt from holding, so the command field must also
        // be blank again. Callers that read the job wait for its file as well. The 30 seconds
        // leave room for the 10 that lp is given.
        return ShowsCommandPrompt(s) && s.HasTextAt(24, 1, kCommandHintsRow24) &&
               s.HasTextAt(25, 76, " ");
      },
      "the command prompt and its hints after the printout", 30s);
}

// The command prompt waits, its first hint row covered by a notice.
bool WaitsAtThePromptUnderANotice(const ScreenSnapshot& s) {
  // ShowsCommandPrompt cannot serve here, since it wants the hints on row 24, just where the
  // notice stands. The hints of row 25 are tested instead, and row 24 is left to the caller.
  return s.HasTextAt(25, 1, kCommandHintsRow25) && s.HasTextAt(25, 74, "\u2550\u25BA") &&
         s.HasTextAt(25, 77, "\u25C4\u2550") && s.CursorAt(25, 76) && s.Modes().cursorVisible;
}

// The printout as the screen shows it: rows 1 to 23, then two blank rows.
std::vector<std::string> PrintedRows(const ScreenSnapshot& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 23; ++row) {
    rows.push_back(screen.RowText(row));
  }
  // These two stand in for rows 24 and 25, whose hints and prompt are not part of the printout;
  // the result has 25 rows.
  rows.insert(rows.end(), 2, std::string(80, ' '));
  return rows;
}

class PrintingTest : public testing::Test {
 protected:
  // An `lp` that keeps its arguments, one a line, and its input, then runs `then`.
  void FakeLp(const std::string& then = "exit 0") {
    fs::create_directories(Bin());
    std::ofstream(Bin() / "lp") << "#!/bin/sh\n"
                                << "printf '%s\\n' \"$@\" > '" << (spool_ / "arguments").string()
                                << "'\n"
                                << "cat > '" << (spool_ / "job.part").string() << "'\n"
                                << "mv '" << (spool_ / "job.part").string() << "' '"
                                << Job().string() << "'\n"
                                << then << "\n";
    fs::permissions(Bin() / "lp", fs::perms::owner_all);
  }
  LaunchOptions Options(std::vector<std::string> arguments = {}) const {
    LaunchOptions options;
    options.pathFirst = {Bin()};
    options.arguments = std::move(arguments);
    return options;
  }
  // What a slow spooler does before it answers: waits until the test lets it
  // go (for 10 s at the most, so that a failed test leaves none behind).
  std::string WaitForGo() const {
    return "for i in $(seq 500); do [ -e '" + (spool_ / "go").string() +
           "' ] && break; sleep 0.02; done";
  }
  void Go() const { std::ofstream(spool_ / "go").flush(); }
  fs::path Bin() const { return spool_ / "bin"; }
  fs::path Job() const { return spool_ / "job"; }
  std::string Arguments() const { return ReadFile(spool_ / "arguments"); }

  // Must stay declared before `spool_`, which refers to its path: members are initialised in the
  // order of declaration.
  TemporaryDirectory spoolDirectory_{"lp"};
  const fs::path& spool_ = spoolDirectory_.path();
};

TEST_F(PrintingTest, ThePrintoutGoesAsUtf8TextWithItsPageOptionsAndTitle) {
  FakeLp();
  PtyTerminal terminal(Options());
  ASSERT_TRUE(EnterAccentedOrder(terminal));
  // Taken before P is sent, so that the job is compared with the form as the user saw it.
  const ScreenSnapshot before = terminal.Screen();
  ASSERT_TRUE(PrintAndWaitForThePrompt(terminal));
  ASSERT_TRUE(terminal.WaitUntil([&] { return fs::exists(Job()); }, "the print job at lp"));

  std::string expected;
  for (const std::string& row : PrintedRows(before)) {
    expected += row + "\r\n";
  }
  EXPECT_EQ(ReadFile(Job()), expected);
  // Guards the comparison above: a screen that had lost the accents would agree with a job that
  // had lost them too.
  EXPECT_NE(expected.find("Caf\u00e9 M\u00fcller"), std::string::npos);
  const std::string arguments = Arguments();
  // The title comes first, so no destination is passed when no printer was named.
  EXPECT_TRUE(arguments.starts_with("-t" + std::string(kTitle) + "\n")) << arguments;
  EXPECT_NE(arguments.find("-o\ndocument-format=text/plain\n"), std::string::npos) << arguments;
  EXPECT_NE(arguments.find("-o\ncpi=12\n"), std::string::npos) << arguments;
  EXPECT_EQ(arguments.find("raw"), std::string::npos) << arguments;
}

TEST_F(PrintingTest, PrintRawSendsTheCodePage437BytesWithRawAndNothingElse) {
  FakeLp();
  PtyTerminal terminal(Options({"--print-raw"}));
  ASSERT_TRUE(EnterAccentedOrder(terminal));
  ASSERT_TRUE(PrintAndWaitForThePrompt(terminal));
  ASSERT_TRUE(terminal.WaitUntil([&] { return fs::exists(Job()); }, "the print job at lp"));

  const std::string job = ReadFile(Job());
  // 25 lines of 80 one-byte characters and a CR LF: 25 * 82 = 2050. A job in UTF-8 would be
  // longer, because its accented letters take two bytes each.
  ASSERT_EQ(job.size(), 2050u);
  for (int line = 0; line < 25; ++line) {
    EXPECT_EQ(job.substr(static_cast<std::size_t>(line * 82 + 80), 2), "\r\n") << line;
  }
  // Row 3, column 14, where the ordered-from field starts: two whole lines of 82 bytes, then 13
  // cells. In code page 437 é is 0x82 and ü is 0x81, so the name takes 11 bytes.
  EXPECT_EQ(job.substr(2 * 82 + 13, 11), "Caf\x82 M\x81ller");
  // From byte 1886 to the end: the two blank lines in place of the hint rows.
  EXPECT_EQ(job.substr(23 * 82), std::string(80, ' ') + "\r\n" + std::string(80, ' ') + "\r\n");
  EXPECT_EQ(Arguments(), "-t" + std::string(kTitle) + "\n-o\nraw\n");
}

TEST_F(PrintingTest, PrinterOptionNamesTheDestination) {
  FakeLp();
  PtyTerminal terminal(Options({"--printer", "Front Desk"}));
  ASSERT_TRUE(WaitForBlankForm(terminal));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  ASSERT_TRUE(PrintAndWaitForThePrompt(terminal));
  ASSERT_TRUE(terminal.WaitUntil([&] { return fs::exists(Job()); }, "the print job at lp"));
  // The name with its space is one line of the arguments file, so it reached lp as a single
  // argument, ahead of the title.
  EXPECT_TRUE(Arguments().starts_with("-dFront Desk\n-t--------.LWR\n")) << Arguments();
}

// A printout that fails: its notice on the first hint row until the next
// key, the form unchanged, and the command prompt working on.
struct Failure {
  const char* name;
  std::string lp;  // what the fake lp does after taking the job; none: no lp on PATH
  std::string notice;
  std::vector<std::string> arguments = {};
};

class FailedPrintoutTest : public PrintingTest, public testing::WithParamInterface<Failure> {};

TEST_P(FailedPrintoutTest, IsToldUntilTheNextKey) {
  LaunchOptions options = Options(GetParam().arguments);
  if (GetParam().lp.empty()) {
    fs::create_directories(Bin());
    options.systemPath = false;
  } else {
    FakeLp(GetParam().lp);
  }
  PtyTerminal terminal(options);
  std::optional<ScreenSnapshot> before;
  ASSERT_TRUE(EnterAccentedOrderAndPrint(terminal, before));
  ASSERT_TRUE(terminal.WaitFor(
      [&](const ScreenSnapshot& s) {
        return s.HasTextAt(24, 1, GetParam().notice) && s.AttrRunIs(24, 1, 70, 79) &&
               WaitsAtThePromptUnderANotice(s);
      },
      "the notice '" + GetParam().notice + "'", 30s));
  const ScreenSnapshot told = terminal.Screen();
  EXPECT_EQ(TrimmedRight(told.Text(24, 1, 70)), GetParam().notice);
  EXPECT_TRUE(told.HasTextAt(25, 1, kCommandHintsRow25));
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(told.RowText(row), before->RowText(row)) << "row " << row;
  }

  terminal.Send("q");
  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) {
        return s.HasTextAt(24, 1, kCommandHintsRow24) && s.AttrRunIs(24, 1, 70, 49) &&
               s.HasTextAt(25, 76, "Q");
      },
      "the hints back after the next key"));
  terminal.Send(keys::kEnter);
  ASSERT_TRUE(terminal.WaitForEnd());
  EXPECT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
  EXPECT_EQ(terminal.End()->exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Spoolers,
    FailedPrintoutTest,
    testing::Values(
        Failure{"LpMissing", "", "Not printed: cannot start lp: No such file or directory"},
        Failure{"LpFails", "echo 'lp: Error - The printer or class does not exist.' >&2; exit 1",
                "Not printed: lp: Error - The printer or class does not exist."},
        Failure{"LpNeverAnswers",
                "exec sleep 60",
                "Not printed: lp did not finish within 1 s",
                {"--print-timeout", "1"}},
        // As a password prompt does: lp, outside the terminal's foreground
        // group, is stopped by its read.
        Failure{"LpReadsTheTerminal",
                "printf 'Password for clerk on localhost? ' > /dev/tty; read answer < /dev/tty",
                "Not printed: lp waited for input from the terminal"}),
    [](const auto& failure) { return std::string(failure.param.name); });

TEST_F(PrintingTest, ASpoolerThatWritesOnTheTerminalAndLeavesAChildLeavesTheFormWhole) {
  // It clears the screen and writes over it, and leaves behind a child that
  // would do so again later.
  const fs::path child = spool_ / "child.pid";
  FakeLp("printf '\\033[2J\\033[HSCRIBBLE' > /dev/tty; sleep 300 & echo $! > '" + child.string() +
         "'; exit 0");
  PtyTerminal terminal(Options());
  std::optional<ScreenSnapshot> before;
  ASSERT_TRUE(EnterAccentedOrderAndPrint(terminal, before));
  ASSERT_TRUE(terminal.WaitFor(
      [&](const ScreenSnapshot& s) {
        for (int row = 1; row <= 23; ++row) {
          if (s.RowText(row) != before->RowText(row)) {
            return false;
          }
        }
        return ShowsCommandPrompt(s) && s.HasTextAt(24, 1, kCommandHintsRow24) && fs::exists(child);
      },
      "the whole form and its hints drawn again after the printout"));
  const pid_t pid = std::stoi(ReadFile(child));
  EXPECT_TRUE(terminal.WaitUntil(
      [&] {
        return ::kill(pid, 0) != 0 ||
               ReadFile("/proc/" + std::to_string(pid) + "/stat").find(") Z ") != std::string::npos;
      },
      "the spooler's child ended"));
}

TEST_F(PrintingTest, ASlowPrintoutIsShownWhileItLastsAndTheRowIsNotPrinted) {
  FakeLp(WaitForGo());
  PtyTerminal terminal(Options({"--printer", "PDF"}));
  std::optional<ScreenSnapshot> before;
  ASSERT_TRUE(EnterAccentedOrderAndPrint(terminal, before));
  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) {
        return s.HasTextAt(24, 1, "Printing on PDF...") && s.RowText(25) == std::string(80, ' ');
      },
      "the wait shown on row 24"));
  Go();
  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) {
        return ShowsCommandPrompt(s) && s.HasTextAt(24, 1, kCommandHintsRow24);
      },
      "the hints back after the printout"));
  std::string expected;
  for (const std::string& row : PrintedRows(*before)) {
    expected += row + "\r\n";
  }
  EXPECT_EQ(ReadFile(Job()), expected);
}

TEST_F(PrintingTest, KeysTypedDuringASlowPrintoutLeaveItsNotice) {
  FakeLp(WaitForGo() + "; echo 'lp: Error - the printer is busy' >&2; exit 1");
  PtyTerminal terminal(Options({"--printer", "PDF"}));
  std::optional<ScreenSnapshot> before;
  ASSERT_TRUE(EnterAccentedOrderAndPrint(terminal, before));
  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) { return s.HasTextAt(24, 1, "Printing on PDF..."); },
      "the wait shown on row 24"));
  // A clerk who does not wait: Q and Enter, to leave once it is printed.
  terminal.Send("q");
  terminal.Send(keys::kEnter);
  // The keys have a moment to reach the program's side of the terminal.
  std::this_thread::sleep_for(200ms);
  Go();
  const std::string notice = "Not printed: lp: Error - the printer is busy";
  ASSERT_TRUE(terminal.WaitFor(
      [&](const ScreenSnapshot& s) {
        return s.HasTextAt(24, 1, notice) && WaitsAtThePromptUnderANotice(s) &&
               s.HasTextAt(25, 76, " ");
      },
      "the notice, with the keys typed before it dropped"));
  terminal.Send("x");
  ASSERT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) {
        return s.HasTextAt(24, 1, kCommandHintsRow24) && s.HasTextAt(25, 76, "X");
      },
      "the hints back after a key typed once the notice was shown"));
}

// ---- Through a private CUPS scheduler ----

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  // A string must not be built from a null pointer, so an unset variable reads as an empty one,
  // and the callers treat both as not set.
  return value ? value : "";
}

// The command's standard output.
std::string OutputOf(const std::string& command) {
  std::string output;
  // If the command cannot be started the result is empty, and its exit status is not looked at; a
  // caller notices a failure by the text that is absent.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, got);
    }
    ::pclose(pipe);
  }
  return output;
}

bool CompletePdf(const fs::path& path) {
  const std::string pdf = ReadFile(path);
  // The file may be seen while it is still being written, so the start alone proves little: the
  // end marker must lie in the last 16 bytes, from byte 984 on in a file of 1000. A file of 16
  // bytes or fewer is searched whole.
  return pdf.starts_with("%PDF") &&
         TrimmedRight(pdf.substr(pdf.size() > 16 ? pdf.size() - 16 : 0)).find("%%EOF") !=
             std::string::npos;
}

// Uses the lp found on the system's PATH instead of a script, and steers it with CUPS_SERVER in
// the program's environment. It therefore does not build on PrintingTest.
class CupsPrintingTest : public testing::Test {
 protected:
  void SetUp() override {
    server_ = Setting("LEDGERWRIGHT_CUPS_SERVER");
    // A skip in SetUp keeps the test's body from running, so the tests below can rely on `server_`
    // being set.
    if (server_.empty()) {
      GTEST_SKIP() << "LEDGERWRIGHT_CUPS_SERVER is not set: no private CUPS scheduler "
                      "(scripts/checks/25-cups-printing.sh starts one)";
    }
  }
  LaunchOptions Through(std::string server, std::vector<std::string> arguments = {}) const {
    LaunchOptions options;
    options.environment = {"CUPS_SERVER=" + server};
    options.arguments = std::move(arguments);
    return options;
  }
  // Prints the accented order and reads back the PDF that lands at `pdf`
  // (the first of its directory when `pdf` is a directory).
  void PrintAndReadBack(LaunchOptions options, const fs::path& pdf) {
    PtyTerminal terminal(std::move(options));
    ASSERT_TRUE(EnterAccentedOrder(terminal));
    const ScreenSnapshot before = terminal.Screen();
    ASSERT_TRUE(PrintAndWaitForThePrompt(terminal));
    fs::path file = pdf;
    ASSERT_TRUE(terminal.WaitUntil(
        [&] {
          if (fs::is_directory(pdf)) {
            // The name of the PDF is not known beforehand. Until one appears `file` is still the
            // directory itself, which is no regular file, so the wait goes on; afterwards `file`
            // names the PDF for the reading below.
            for (const auto& entry : fs::directory_iterator(pdf)) {
              if (entry.path().extension() == ".pdf") {
                file = entry.path();
              }
            }
          }
          return fs::is_regular_file(file) && CompletePdf(file);
        },
        "a complete PDF at " + pdf.string(), 60s));

    // The command's output is taken as one line about the pages, one with the title, and then the
    // text of the page line by line.
    std::istringstream lines(
        OutputOf(Setting("LEDGERWRIGHT_PDF_TEXT") + " '" + file.string() + "'"));
    std::string page;
    std::string title;
    std::getline(lines, page);
    std::getline(lines, title);
    EXPECT_TRUE(page.starts_with("pages 1 ")) << page;
    EXPECT_NE(page.find(" left 54 "), std::string::npos) << page;
    EXPECT_EQ(title, "title " + std::string(kTitle));
    std::vector<std::string> read;
    for (std::string line; std::getline(lines, line);) {
      read.push_back(line);
    }
    // The printout's rows in order, with what is blank at their ends left off.
    std::vector<std::string> expected;
    for (const std::string& row : PrintedRows(before)) {
      expected.push_back(TrimmedRight(row));
    }
    // The two blank rows at the end of the printout, and blank form rows above them, have no
    // counterpart in the text read back. Blank rows further up are kept, so a lost line would
    // still show.
    while (!expected.empty() && expected.back().empty()) {
      expected.pop_back();
    }
    EXPECT_EQ(read, expected);
    // Index 2 is row 3, which holds the ordered-from field. `at` throws if fewer lines were read,
    // which fails the test instead of reading past the end.
    EXPECT_NE(read.at(2).find("Caf\u00e9 M\u00fcller"), std::string::npos);
  }

  std::string server_;
};

TEST_F(CupsPrintingTest, APdfQueueAsTheDefaultGetsOnePageOfTheFormReadableAndAligned) {
  // No printer is named, so the job has to find its way to the scheduler's default queue.
  PrintAndReadBack(Through(server_), Setting("LEDGERWRIGHT_CUPS_PDF"));
}

TEST_F(CupsPrintingTest, ADriverlessPrinterTakesTheJob) {
  const std::string jobs = Setting("LEDGERWRIGHT_CUPS_DRIVERLESS_JOBS");
  if (jobs.empty()) {
    GTEST_SKIP() << "LEDGERWRIGHT_CUPS_DRIVERLESS_JOBS is not set: no driverless printer beside "
                    "the scheduler";
  }
  // Here a directory may be passed, as the name of the job's file is left to the printer.
  PrintAndReadBack(Through(server_, {"--printer", "Driverless"}), jobs);
}

// A printer that will not print, as the scheduler reports it after lp has
// taken the job or refused it: told on the first hint row until the next
// key (the check's queues Stopped and Rejecting).
TEST_F(CupsPrintingTest, AStoppedPrinterAndAQueueThatRejectsJobsAreToldWithTheirReasons) {
  const struct {
    const char* queue;
    std::string notice;
  } cases[] = {
      {"Stopped", "Queued on Stopped, but the printer is stopped: paper jam"},
      {"Rejecting", "Not printed: Rejecting is not accepting jobs: out of toner"},
  };
  for (const auto& c : cases) {
    PtyTerminal terminal(Through(server_, {"--printer", c.queue}));
    ASSERT_TRUE(WaitForBlankForm(terminal));
    ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
    terminal.Send("p");
    terminal.Send(keys::kEnter);
    EXPECT_TRUE(terminal.WaitFor(
        [&](const ScreenSnapshot& s) {
          return s.HasTextAt(24, 1, c.notice) && WaitsAtThePromptUnderANotice(s);
        },
        "the notice '" + c.notice + "'", 30s));
  }
}

TEST_F(CupsPrintingTest, NoSchedulerIsNoDefaultDestinationAndIsTold) {
  // lp as cups-client alone leaves it: no scheduler to ask for a destination.
  const TemporaryDirectory nowhere("no-scheduler");
  // The socket's path lies in a fresh directory where nothing listens. `nowhere` is declared
  // before the terminal and so outlives it.
  PtyTerminal terminal(Through((nowhere.path() / "cups.sock").string()));
  ASSERT_TRUE(WaitForBlankForm(terminal));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  terminal.Send("p");
  terminal.Send(keys::kEnter);
  EXPECT_TRUE(terminal.WaitFor(
      [](const ScreenSnapshot& s) {
        // Only the start of the notice is compared, so whatever lp adds after these words does not
        // matter.
        return s.HasTextAt(24, 1, "Not printed: lp: Error - No default destination") &&
               WaitsAtThePromptUnderANotice(s);
      },
      "the notice of no default destination", 30s));
}

}  // namespace
}  // namespace lw::e2e
