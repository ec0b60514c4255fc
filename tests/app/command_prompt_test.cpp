// The command prompt: its layout, R, Q, F1, F2, Esc and the keys it ignores.

#include "app/order_form_layout.h"
#include "form_fixture.h"

namespace lw::app::testing {
namespace {

class CommandPrompt : public FormTest {
 protected:
  // A small order, then Enter through to the command prompt.
  void ReachPrompt() {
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
  EXPECT_FALSE(result.inputExhausted);
  EXPECT_EQ(result.exitCode, 0);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(Attr(row, 1), 7) << row;
    EXPECT_EQ(Attr(row, 80), 7) << row;
  }
  EXPECT_EQ(Text(25, 1, 70), layout::kCommandHintLine2);
  EXPECT_EQ(Text(25, 76, 1), "Q");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(CommandPrompt, RestartGivesTheSameScreenAndOrderAsAtStart) {
  platform::HeadlessPc fresh;
  Program start(fresh.pc());
  start.Run();

  ReachPrompt();
  Accept("r");
  Run();
  EXPECT_EQ(program.Order(), PurchaseOrder{});
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(pc.video.CharAt(row, column), fresh.video.CharAt(row, column))
          << row << "," << column;
      ASSERT_EQ(pc.video.AttrAt(row, column), fresh.video.AttrAt(row, column))
          << row << "," << column;
    }
  }
}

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
  Press(keys::kEnter, 15);
  Run();
  // Back through the header to item 1, not to the item last entered.
  EXPECT_EQ(program.CurrentItem(), 1);
  EXPECT_EQ(Cursor(), std::make_pair(7, 1));
  EXPECT_EQ(Text(7, 1, 6), "AB-100");
  EXPECT_FLOAT_EQ(program.Order().grandTotal, 8.1f);
}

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

TEST_F(CommandPrompt, PrinterFailureIsSilent) {
  pc.printer.acceptCount = 100;
  ReachPrompt();
  Accept("P");
  const ProgramResult result = Run();
  EXPECT_TRUE(result.inputExhausted);
  EXPECT_EQ(pc.printer.received.size(), 100u);
  EXPECT_EQ(Text(24, 1, 70), layout::kCommandHintLine1);
  EXPECT_EQ(Cursor(), std::make_pair(25, 76));
}

}  // namespace
}  // namespace lw::app::testing
