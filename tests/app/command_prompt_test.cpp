// The command prompt: its layout, R, Q, F1, F2, Esc and the keys it ignores.

#include "app/order/order_form_layout.h"
#include "form_fixture.h"

namespace lw::app::testing {
namespace {

// Base of all the tests here. A test lines up keys, and checks between them with Then, before Run
// works through them; checks written after Run see the final state.
class CommandPrompt : public FormTest {
 protected:
  // A small order, then Enter through to the command prompt.
  void ReachPrompt() {
    // The keys depend on the order of the form's fields. The header takes 2 + 8 + 1 + 4 = 15
    // entries, then one item is filled and the other 13 of the 14 are passed over. The last entry
    // is the tax percentage. The total is 3 * 2.50 = 7.50 plus 8% or 0.60, which makes 8.10.
    Press(keys::kRight);
    Accept("5");
    Accept("03");
    Press(keys::kEnter, 8);
    Accept("Acme Tools");
    Press(keys::kEnter, 4);
    Accept("AB-100");
    Accept("3");
    Accept("Widgets");
    Accept("2.50");
    SkipItems(13);
    Press(keys::kEnter, 3);
    Accept("8");
  }
};

TEST_F(CommandPrompt, ShowsTheCommandHintsAndItsMarks) {
  ReachPrompt();
  Run();
  EXPECT_EQ(Text(24, 1, 70), layout::kCommandHintLine1);
  EXPECT_EQ(Text(25, 1, 70), layout::kCommandHintLine2);
  EXPECT_EQ(Attr(24, 1), 49);
  EXPECT_EQ(Attr(25, 70), 49);
  // The marks take columns 74 to 78, and the blank in their middle, column 76, is where the
  // command is typed.
  EXPECT_EQ(Text(25, 74, 5), "\xCD\x10 \x11\xCD");
  EXPECT_EQ(Attr(25, 74), 12);
  EXPECT_EQ(Attr(25, 76), 112);
  EXPECT_EQ(Attr(25, 78), 12);
  EXPECT_EQ(Cursor(), std::make_pair(25, 76));
}

TEST_F(CommandPrompt, QuitBlanksRows1To24AndEndsWithExitCode0) {
  ReachPrompt();
  Accept("q");
  const ProgramResult result = Run();
  // False means that the program ended by itself and did not merely run out of keys.
  EXPECT_FALSE(result.inputExhausted);
  EXPECT_EQ(result.exitCode, 0);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(Attr(row, 1), 7) << row;
    EXPECT_EQ(Attr(row, 80), 7) << row;
  }
  // Only rows 1 to 24 are cleared: row 25 keeps its hints and the command, shown as a capital
  // although a small q was typed.
  EXPECT_EQ(Text(25, 1, 70), layout::kCommandHintLine2);
  EXPECT_EQ(Text(25, 76, 1), "Q");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(CommandPrompt, RestartGivesTheSameScreenAndOrderAsAtStart) {
  // A second machine with its own program, run without any keys, supplies the start screen to
  // compare with.
  platform::HeadlessPc fresh;
  Program start(fresh.pc());
  start.Run();

  ReachPrompt();
  Accept("r");
  Run();
  EXPECT_EQ(program.Order(), PurchaseOrder{});
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // ASSERT stops at the first cell that differs; otherwise one shifted row could report a
      // failure for each of its cells.
      ASSERT_EQ(pc.video.CharAt(row, column), fresh.video.CharAt(row, column))
          << row << "," << column;
      ASSERT_EQ(pc.video.AttrAt(row, column), fresh.video.AttrAt(row, column))
          << row << "," << column;
    }
  }
}

// None of these keys may leave the prompt: the cursor stays in the command field and row 24 still
// shows its hints.
TEST_F(CommandPrompt, UnknownCommandsAreEditedAgain) {
  ReachPrompt();
  Accept("x");
  Then([&] {
    EXPECT_EQ(Text(25, 76, 1), "X");
    EXPECT_EQ(Attr(25, 76), 112);
  });
  Press(keys::kAltC);
  Press(keys::kEnter);  // Enter on the blank
  Press(keys::kTab);
  Press(keys::kF3);
  Run();
  EXPECT_EQ(Cursor(), std::make_pair(25, 76));
  EXPECT_EQ(Text(24, 1, 14), " <ESC> back up");
}

// Without Enter the Q is not yet a command, so Esc drops it and steps back to the entry before the
// prompt.
TEST_F(CommandPrompt, QThenEscGoesBackToTheTaxPercentage) {
  ReachPrompt();
  pc.keyboard.Type("Q");
  Press(keys::kEsc);
  const ProgramResult result = Run();
  EXPECT_TRUE(result.inputExhausted);
  EXPECT_EQ(Cursor(), std::make_pair(22, 49));
  EXPECT_EQ(Text(22, 49, 5), " 8.00");
  // The entry hints are back: row 24 black, the prompt's marks gone.
  EXPECT_EQ(Text(24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Attr(24, 1), 0);
  // Columns 71 to 78 include the places of all five marks.
  EXPECT_EQ(Text(25, 71, 8), std::string(8, ' '));
  EXPECT_EQ(Attr(25, 74), 0);
}

TEST_F(CommandPrompt, F1AndF2GoBackIntoTheFormWithEverythingKept) {
  ReachPrompt();
  Press(keys::kF1);
  Then([&] {
    EXPECT_EQ(Cursor(), std::make_pair(1, 6));
    EXPECT_EQ(Text(1, 6, 2), " 5");
    EXPECT_EQ(Attr(25, 1), 63);
    EXPECT_EQ(program.Order().orderedFrom.substr(0, 4), "Acme");
  });
  // Fifteen Enters pass the fifteen header entries, the same number that ReachPrompt goes through.
  Press(keys::kEnter, 15);
  Run();
  // Back through the header to item 1, not to the item last entered.
  EXPECT_EQ(program.CurrentItem(), 1);
  EXPECT_EQ(Cursor(), std::make_pair(7, 1));
  EXPECT_EQ(Text(7, 1, 6), "AB-100");
  // The total is still 7.50 + 0.60, so passing through the header again changed no amount.
  EXPECT_FLOAT_EQ(program.Order().grandTotal, 8.1f);
}

// Unlike F1, F2 skips the header and lands on item 1 at once.
TEST_F(CommandPrompt, F2GoesToTheFirstCatalogueNumber) {
  ReachPrompt();
  Press(keys::kF2);
  Run();
  EXPECT_EQ(program.CurrentItem(), 1);
  EXPECT_EQ(Cursor(), std::make_pair(7, 1));
  EXPECT_EQ(Attr(7, 1), 112);
}

TEST_F(CommandPrompt, PrintSendsTheScreenWithBlankHintRowsAndComesBack) {
  ReachPrompt();
  Accept("p");
  Run();
  // 25 rows of 80 characters, each with a carriage return and line feed: 25 * 82 = 2050. Row n
  // therefore starts at (n - 1) * 82, which puts the two hint rows at 23 * 82 and 24 * 82.
  ASSERT_EQ(pc.printer.received.size(), 2050u);
  EXPECT_EQ(pc.printer.received.substr(0, 4), "Date");
  EXPECT_EQ(pc.printer.received.substr(80, 2), "\r\n");
  EXPECT_EQ(pc.printer.received.substr(23 * 82, 82), std::string(80, ' ') + "\r\n");
  EXPECT_EQ(pc.printer.received.substr(24 * 82, 82), std::string(80, ' ') + "\r\n");
  EXPECT_EQ(pc.printer.printouts, 1);
  // The prompt is back, blank, with its hints.
  EXPECT_EQ(Text(24, 1, 70), layout::kCommandHintLine1);
  EXPECT_EQ(Text(25, 76, 1), " ");
  EXPECT_EQ(Cursor(), std::make_pair(25, 76));
}

TEST_F(CommandPrompt, PrintNamesThePrintoutAsF4WouldSaveIt) {
  ReachPrompt();
  Accept("p");
  Run();
  // The 5, the 03 and the first four letters of Acme Tools, all entered in ReachPrompt, come back
  // in this name.
  EXPECT_EQ(pc.printer.titles, std::vector<std::string>{"-503ACME.LWR"});
  EXPECT_EQ(Text(24, 1, 70), layout::kCommandHintLine1);  // no notice
}

// A printout that failed is told on the first hint row until the next key;
// the form and the prompt are as after any printout.
struct PrintFailure {
  // Becomes the last part of the test's name, so it must be unique and hold no blanks or
  // punctuation.
  const char* name;
  std::size_t acceptCount;  // bytes the printer takes
  bool failsAtTheEnd;       // takes them all, then the printout fails
  std::string reason;       // the printer's own words
  // Written without padding; the test fills it up to the 70 columns of the hint.
  std::string notice;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one from CommandPrompt.
class FailedPrintout : public CommandPrompt, public ::testing::WithParamInterface<PrintFailure> {};

TEST_P(FailedPrintout, IsToldUntilTheNextKeyAndTheFormStaysAsItWas) {
  const PrintFailure& failure = GetParam();
  pc.printer.acceptCount = failure.acceptCount;
  pc.printer.failNextPrintout = failure.failsAtTheEnd;
  pc.printer.failureReason = failure.reason;
  ReachPrompt();
  // Filled by the check that runs just before the printout and compared after it. Rows 24 and 25
  // are left out because the notice and the hints change there.
  std::vector<std::string> form;
  Then([&] {
    for (int row = 1; row <= 23; ++row) {
      form.push_back(Row(row));
    }
  });
  Accept("p");
  Then([&] {
    std::string shown = failure.notice;
    shown.resize(70, ' ');
    EXPECT_EQ(Text(24, 1, 70), shown);
    EXPECT_EQ(Attr(24, 1), 79);
    EXPECT_EQ(Attr(24, 70), 79);
    EXPECT_EQ(Text(25, 1, 70), layout::kCommandHintLine2);
    EXPECT_EQ(Text(25, 74, 5), "\xCD\x10 \x11\xCD");
    EXPECT_EQ(Cursor(), std::make_pair(25, 76));
    for (int row = 1; row <= 23; ++row) {
      EXPECT_EQ(Row(row), form[static_cast<std::size_t>(row - 1)]) << "row " << row;
    }
  });
  // Typed without Enter: the key takes the notice away and still counts as the command, so the
  // Enter that follows quits.
  pc.keyboard.Type("q");
  Then([&] {
    EXPECT_EQ(Text(24, 1, 70), layout::kCommandHintLine1);
    EXPECT_EQ(Attr(24, 1), 49);
    EXPECT_EQ(Text(25, 76, 1), "Q");
  });
  Press(keys::kEnter);
  const ProgramResult result = Run();
  EXPECT_FALSE(result.inputExhausted);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(pc.printer.printouts, 1);
}

// The largest size_t means that the printer takes every byte, and 100 stops it in the second row.
// An empty reason gets a general text. "Not printed: " has 13 characters, so of the long reason 57
// fit into the 70 columns.
INSTANTIATE_TEST_SUITE_P(
    Printer,
    FailedPrintout,
    ::testing::Values(PrintFailure{"SpoolerRefusesTheJob", static_cast<std::size_t>(-1), true,
                                   "lp: Error - No default destination.",
                                   "Not printed: lp: Error - No default destination."},
                      PrintFailure{"SpoolerCannotBeStarted", 0, false,
                                   "cannot start lp: No such file or directory",
                                   "Not printed: cannot start lp: No such file or directory"},
                      PrintFailure{"PrinterStopsWithoutAWord", 100, false, "",
                                   "Not printed: the printer is not ready"},
                      PrintFailure{"LongReasonIsCutAtTheHints", static_cast<std::size_t>(-1), true,
                                   std::string(100, 'x'),
                                   ("Not printed: " + std::string(100, 'x')).substr(0, 70)}),
    [](const auto& failure) { return std::string(failure.param.name); });

// Here the printout was taken, so the warning stands as it is, without "Not printed: ", but it
// looks and goes away like a failure.
TEST_F(CommandPrompt, APrintoutTakenByAStoppedPrinterIsToldUntilTheNextKey) {
  pc.printer.warning = "Queued on PDF, but the printer is stopped: paper jam";
  ReachPrompt();
  Accept("p");
  Then([&] {
    std::string shown = pc.printer.warning;
    shown.resize(70, ' ');
    EXPECT_EQ(Text(24, 1, 70), shown);
    EXPECT_EQ(Attr(24, 1), 79);
  });
  pc.keyboard.Type("x");
  Then([&] { EXPECT_EQ(Text(24, 1, 70), layout::kCommandHintLine1); });
  Run();
}

// The failure is set for one printout only, so the second p succeeds and no old reason may show up
// again.
TEST_F(CommandPrompt, APrintoutAfterAFailedOneIsNotToldAsFailed) {
  pc.printer.failNextPrintout = true;
  pc.printer.failureReason = "lp: busy";
  ReachPrompt();
  Accept("p");
  Accept("p");
  Then([&] { EXPECT_EQ(Text(24, 1, 70), layout::kCommandHintLine1); });
  Run();
  EXPECT_EQ(pc.printer.printouts, 2);
}

// A printer slow to answer: the wait is told on the first hint row once
// every character is sent, and the hints are back after it.
struct SlowAnswer {
  const char* name;
  std::string destination;  // as the printer knows it
  std::string shown;
};

class SlowPrintout : public CommandPrompt, public ::testing::WithParamInterface<SlowAnswer> {};

// The message exists only during the printout, so the printer's callback must copy row 24 while it
// waits. Row 25 is blank at that moment.
TEST_P(SlowPrintout, IsShownWhileItLastsAndNeverPrinted) {
  std::string whileWaiting;
  pc.printer.whileAnswering = [&] {
    pc.printer.AnswerSlowly(GetParam().destination);
    whileWaiting = Row(24);
    EXPECT_EQ(Attr(24, 1), 7);
    EXPECT_EQ(Row(25), std::string(80, ' '));
  };
  ReachPrompt();
  Accept("p");
  Then([&] {
    EXPECT_EQ(Text(24, 1, 70), layout::kCommandHintLine1);
    EXPECT_EQ(Attr(24, 1), 49);
  });
  Run();
  std::string shown = GetParam().shown;
  shown.resize(80, ' ');
  EXPECT_EQ(whileWaiting, shown);
  ASSERT_EQ(pc.printer.received.size(), 2050u);
  // Row 24 was sent as blanks although the message stood there later, because the message appears
  // only after the last character has gone out.
  EXPECT_EQ(pc.printer.received.substr(23 * 82, 82), std::string(80, ' ') + "\r\n");
}

// "Printing on " has 12 characters, so 58 of the 80 N's fit into 70 columns and the dots are cut
// off. An empty destination leaves out the "on".
INSTANTIATE_TEST_SUITE_P(
    Printer,
    SlowPrintout,
    ::testing::Values(SlowAnswer{"DestinationKnown", "PDF", "Printing on PDF..."},
                      SlowAnswer{"DefaultDestination", "", "Printing..."},
                      SlowAnswer{"LongNameIsCutAtTheHints", std::string(80, 'N'),
                                 "Printing on " + std::string(58, 'N')}),
    [](const auto& answer) { return std::string(answer.param.name); });

// Keys typed while a printout is under way (a Q and Enter, to leave once it
// is done): where the printout ends with a notice they are dropped, so that
// the notice stays until a key typed after it is shown; otherwise they are
// kept, as the PC's keyboard kept them.
TEST_F(CommandPrompt, KeysTypedDuringAPrintoutThatFailsLeaveTheNotice) {
  pc.printer.failNextPrintout = true;
  pc.printer.failureReason = "lp: busy";
  // The two keys arrive while the printer is still answering; kept, they would quit the program
  // before the notice could be read.
  pc.printer.whileAnswering = [&] {
    pc.keyboard.TypeAhead({'q', 0});
    pc.keyboard.TypeAhead(keys::kEnter);
  };
  ReachPrompt();
  Accept("p");
  Then([&] {
    EXPECT_EQ(Text(24, 1, 21), "Not printed: lp: busy");
    EXPECT_EQ(Text(25, 76, 1), " ");
  });
  // Lined up with Type and not TypeAhead, this key comes after the notice is shown, so it is not
  // dropped and clears the notice.
  pc.keyboard.Type("x");
  Then([&] {
    EXPECT_EQ(Text(24, 1, 70), layout::kCommandHintLine1);
    EXPECT_EQ(Text(25, 76, 1), "X");
  });
  const ProgramResult result = Run();
  EXPECT_TRUE(result.inputExhausted);  // the typed Q and Enter did not end it
  // Exactly the Q and the Enter.
  EXPECT_EQ(pc.keyboard.KeysDropped(), 2u);
}

// The same two keys with a printout that succeeds: there is no notice to protect, so they reach
// the prompt and quit with exit code 0.
TEST_F(CommandPrompt, KeysTypedDuringAPrintoutThatIsTakenAreKept) {
  pc.printer.whileAnswering = [&] {
    pc.keyboard.TypeAhead({'q', 0});
    pc.keyboard.TypeAhead(keys::kEnter);
  };
  ReachPrompt();
  Accept("p");
  const ProgramResult result = Run();
  EXPECT_FALSE(result.inputExhausted);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(pc.keyboard.KeysDropped(), 0u);
}

}  // namespace
}  // namespace lw::app::testing
