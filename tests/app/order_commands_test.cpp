// F4 at the command prompt, and the end of the program when a save fails.

#include <vector>

#include "app/order/order_form_layout.h"
#include "form_fixture.h"
#include "store/memory_files.h"

namespace lw::app::testing {
namespace {

// Scripts keys into a headless PC whose disk is an in-memory store, runs the program, and compares
// the saved image, screen, printout and returned result. Keys and checks are queued before Run,
// which returns when the script is used up or a failed save ends the program. The members stand in
// dependency order, since the PC takes the files and the program takes the PC. The wide-amount
// test builds the same three afresh for each case, so the one file and printout found belong to
// it.
class SaveCommand : public ::testing::Test {
 protected:
  store::testing::MemoryFiles files;
  platform::HeadlessPc pc{files};
  Program program{pc.pc()};

  void Accept(std::string_view text) {
    pc.keyboard.Type(text);
    pc.keyboard.Push(keys::kEnter);
  }
  // Passes the 15 header fields, two stops for each of the 14 items, then comments, both charges
  // and %Tax. Right steps over the first day cell, so the day is " 5"; with month 03 and Acme
  // Tools that yields the name -503ACME.LWR. A field added to the form would shift the later keys.
  void ReachPrompt() {
    pc.keyboard.Push(keys::kRight);
    Accept("5");
    Accept("03");
    for (int i = 0; i < 8; ++i)
      pc.keyboard.Push(keys::kEnter);
    Accept("Acme Tools");
    for (int i = 0; i < 4 + 2 * 14 + 4; ++i)
      pc.keyboard.Push(keys::kEnter);
  }
  std::string Row(int row) {
    std::string text;
    for (int column = 1; column <= 80; ++column) {
      text.push_back(static_cast<char>(pc.video.CharAt(row, column)));
    }
    return text;
  }
};

TEST_F(SaveCommand, F4WritesTheFirst23RowsAndTheCommandPromptComesBack) {
  ReachPrompt();
  pc.keyboard.Push(keys::kF4);
  const ProgramResult result = program.Run();
  // A good save doesn't end the program: it waits at the prompt again and stops because the script
  // has no more keys.
  EXPECT_TRUE(result.inputExhausted);
  ASSERT_EQ(files.files.count("-503ACME.LWR"), 1u);
  const std::string& image = files.files["-503ACME.LWR"];
  // 23 rows of 80 cells make 1840 bytes with no line ends between them; the closing CR LF brings
  // it to 1842.
  ASSERT_EQ(image.size(), 1842u);
  EXPECT_EQ(image.substr(0, 80), Row(1));
  EXPECT_EQ(image.substr(22 * 80, 80), Row(23));
  EXPECT_EQ(image.substr(1840), "\r\n");
  EXPECT_EQ(pc.video.CharAt(25, 75), 16);  // the prompt's marks are drawn again
  // VisibleCursor counts from 0 but CharAt from 1: this is row 25, column 76, just right of the
  // mark.
  EXPECT_EQ(pc.video.VisibleCursor().row, 24);
  EXPECT_EQ(pc.video.VisibleCursor().column, 75);
}

TEST_F(SaveCommand, AFailingSaveEndsTheProgramWithTheMessageAfterAKey) {
  files.FailAt(store::testing::MemoryStep::kReplace, platform::DosError::kDiskFull);
  ReachPrompt();
  pc.keyboard.Push(keys::kF4);
  pc.keyboard.PushCheck([&] {
    // While it waits, the cursor shows as an underline after the hint.
    EXPECT_EQ(pc.video.CursorStartLine(), 6);
    EXPECT_EQ(pc.video.CursorEndLine(), 7);
  });
  pc.keyboard.Type("x");           // the key that ends the program
  pc.keyboard.Push(keys::kEnter);  // never read
  const ProgramResult result = program.Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(result.inputExhausted);
  // The x was read and the Enter left over, so the program ended by itself and not for want of
  // keys.
  EXPECT_EQ(pc.keyboard.Pending(), 1u);
  const std::string prefix = "Disk full in module LEDGERWR at address ";
  // Has to stop the test on failure: with a message shorter than the prefix, the substr below
  // would throw.
  ASSERT_EQ(result.failureMessage.substr(0, prefix.size()), prefix);
  const std::string address = result.failureMessage.substr(prefix.size());
  EXPECT_EQ(address.size(), 9u);
  EXPECT_EQ(address[4], ':');
  // The message stands on a line of its own above the hint to press a key.
  EXPECT_EQ(Row(24).substr(0, result.failureMessage.size()), result.failureMessage);
  EXPECT_EQ(Row(25).substr(0, 31), "Hit any key to return to system");
  EXPECT_GT(pc.console.paused.count(), 0);
  // The order is kept, as the save would have written it, before the message.
  ASSERT_EQ(files.rescues.size(), 1u);
  const auto& [place, image] = *files.rescues.begin();
  EXPECT_EQ(place.substr(0, 21), "/rescue/-503Acme.lwr.");
  ASSERT_EQ(image.size(), 1842u);
  EXPECT_EQ(image.substr(0, 4), "Date");
  EXPECT_EQ(image.substr(1840), "\r\n");
  EXPECT_EQ(result.rescueNote, "ledgerwright: the order was kept in " + place);
  EXPECT_TRUE(files.files.empty());
}

TEST_F(SaveCommand, AnOrderThatCannotBeKeptEitherSaysWhy) {
  files.FailAt(store::testing::MemoryStep::kReplace, platform::DosError::kDiskFull);
  // With the rescue refused as well, the note carries this reason word for word, while exit code
  // and failure message still report the save.
  files.rescueRefusal = "/state: Permission denied; /tmp: No space left on device";
  ReachPrompt();
  pc.keyboard.Push(keys::kF4);
  pc.keyboard.Type("x");
  const ProgramResult result = program.Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.failureMessage.substr(0, 9), "Disk full");
  EXPECT_EQ(result.rescueNote,
            "ledgerwright: the order could not be kept: /state: Permission denied; /tmp: No "
            "space left on device");
}

TEST_F(SaveCommand, WithARedirectedConsoleTheProgramEndsWithoutWaiting) {
  pc.console.redirected = true;
  files.FailAt(store::testing::MemoryStep::kReplace, platform::DosError::kBadFileName);
  ReachPrompt();
  pc.keyboard.Push(keys::kF4);
  pc.keyboard.Type("x");
  const ProgramResult result = program.Run();
  EXPECT_EQ(result.exitCode, 1);
  // The x is still queued, so no key was waited for; the message then takes row 25, where the hint
  // stood otherwise.
  EXPECT_EQ(pc.keyboard.Pending(), 1u);
  EXPECT_EQ(result.failureMessage.substr(0, 13), "Bad file name");
  EXPECT_EQ(pc.console.paused.count(), 0);
  EXPECT_EQ(Row(25).substr(0, result.failureMessage.size()), result.failureMessage);
}

// Fills text with blanks to a field's width; resize would also cut a longer text.
std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  padded.resize(width, ' ');
  return padded;
}

// Extensions, totals and tax from 9,999.99 to the largest the fields can take
// (a quantity of 32E3 at 9999E11 on all 14 items, both charges 99E13 and a tax
// percentage of 99E13) stay in columns 71 to 80: every label of the rows below
// them is kept, on the screen, in the saved file and in the printout.
TEST(WideAmounts, StayInTheirColumnOnTheScreenInTheFileAndInThePrintout) {
  struct Case {
    const char* quantity;
    const char* price;
    int items;
    const char* shipping;
    const char* other;
    const char* taxPercent;
    const char* retypedTaxPercent;  // typed again in the field's 5 cells, or nothing
    const char* extension;
    const char* subtotal;
    const char* tax;
    const char* grandTotal;
  };
  // First case: 10 % of 9999.99 is 999.999, which rounds to 1000.00, outgrows its mask and gets
  // the %. Last case: 32000 times 9999E11 shows as 3.20E+19, 14 of them as 4.48E+20, and 99E13 %
  // of that as 4.43E+33; the charges are too small to alter the grand total shown.
  const Case cases[] = {
      {"1", "9999.99", 1, "", "", "10", "", "   9999.99", "   9999.99", "  %1000.00", " %10999.99"},
      {"10", "1234.5", 1, "", "", "", "", " %12345.00", " %12345.00", "          ", " %12345.00"},
      {"100", "9999.99", 1, "", "", "10", "", "%999999.00", "%999999.00", " %99999.90",
       "% 1.10E+06"},
      {"1000", "9999.99", 1, "", "", "10", "", "% 1.00E+07", "% 1.00E+07", "%999999.00",
       "% 1.10E+07"},
      {"32E3", "9999E11", 14, "99E13", "99E13", "9E14", "99E13", "% 3.20E+19", "% 4.48E+20",
       "% 4.43E+33", "% 4.43E+33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quantity) + " at " + c.price);
    store::testing::MemoryFiles files;
    platform::HeadlessPc pc{files};
    Program program{pc.pc()};
    auto accept = [&](std::string_view text) {
      pc.keyboard.Type(text);
      pc.keyboard.Push(keys::kEnter);
    };
    auto row = [&](int r) {
      std::string text;
      for (int column = 1; column <= 80; ++column) {
        text.push_back(static_cast<char>(pc.video.CharAt(r, column)));
      }
      return text;
    };
    for (int i = 0; i < 15; ++i)
      pc.keyboard.Push(keys::kEnter);
    for (int item = 1; item <= 14; ++item) {
      if (item <= c.items) {
        accept("X");
        accept(c.quantity);
        accept("");
        accept(c.price);
      } else {
        accept("");
        accept("");
      }
    }
    accept("");
    accept(c.shipping);
    accept(c.other);
    accept(c.taxPercent);
    std::string taxField = Padded(c.taxPercent, 4);
    // A new order's %Tax field has four cells, too few for 99E13. Storing 9E14 first widens it to
    // five; Esc then goes back from the prompt and Alt+C clears the field for the longer text.
    if (*c.retypedTaxPercent != '\0') {
      pc.keyboard.Push(keys::kEsc);
      pc.keyboard.Push(keys::kAltC);
      accept(c.retypedTaxPercent);
      taxField = Padded(c.retypedTaxPercent, 5);
    }
    pc.keyboard.Push(keys::kF4);
    std::vector<std::string> shown;
    // Runs when the program waits for the key after F4, so the screen is taken after the save and
    // before the P.
    pc.keyboard.PushCheck([&] {
      for (int r = 1; r <= 25; ++r) {
        shown.push_back(row(r));
      }
    });
    pc.keyboard.Type("P");
    pc.keyboard.Push(keys::kEnter);
    program.Run();
    ASSERT_EQ(shown.size(), 25u);

    // The item rows keep their rules; the first one after the items is blank.
    const std::string blankItemRow = std::string(11, ' ') + "|    ||" + std::string(40, ' ') +
                                     "||" + std::string(8, ' ') + "||" + std::string(10, ' ');
    for (int r = 7; r <= 20; ++r) {
      const std::string& line = shown[static_cast<std::size_t>(r - 1)];
      if (r - 6 <= c.items) {
        EXPECT_EQ(line.substr(0, 1), "X") << r;
        // Indexes are columns less one: the seven rule cells 12, 17, 18, 59, 60, 69 and 70, which
        // a wide amount must leave alone.
        EXPECT_EQ(line.substr(11, 1) + line.substr(16, 2) + line.substr(58, 2) + line.substr(68, 2),
                  "|||||||")
            << r;
        EXPECT_EQ(line.substr(70), c.extension) << r;
      } else {
        EXPECT_EQ(line, blankItemRow) << r;
      }
    }
    const std::string comments = "Comments" + std::string(49, ' ') + "Sub total   >";
    std::string charges = "Shipping charges" + std::string(7, ' ') + "Other charges" +
                          std::string(7, ' ') + "%Tax" + std::string(10, ' ') + "Tax" +
                          std::string(9, ' ') + ">";
    const std::string grandTotal = std::string(57, ' ') + "Grand total >";
    // Each replace swaps equal lengths, so the labels stay 70 cells long and the tax begins at
    // column 71. The fields hold the text as typed, not a formatted amount.
    charges.replace(17, 5, Padded(c.shipping, 5));
    charges.replace(37, 5, Padded(c.other, 5));
    charges.replace(48, taxField.size(), taxField);
    EXPECT_EQ(shown[20], comments + c.subtotal);
    EXPECT_EQ(shown[21], charges + c.tax);
    EXPECT_EQ(shown[22], grandTotal + c.grandTotal);
    EXPECT_EQ(shown[23], std::string(layout::kCommandHintLine1) + std::string(10, ' '));
    EXPECT_EQ(shown[24], std::string(layout::kCommandHintLine2) + "   " +
                             std::string(layout::kPromptMarks) + "  ");

    ASSERT_EQ(files.files.size(), 1u);
    const std::string& image = files.files.begin()->second;
    ASSERT_EQ(image.size(), 1842u);
    const std::string& printout = pc.printer.received;
    // Printed rows each end in CR LF, 82 bytes apiece, and all 25 are there; the file packs 23
    // rows of 80, hence the two strides below.
    ASSERT_EQ(printout.size(), 25u * 82u);
    for (int r = 1; r <= 23; ++r) {
      const auto at = static_cast<std::size_t>(r - 1);
      EXPECT_EQ(image.substr(at * 80, 80), shown[at]) << r;
      EXPECT_EQ(printout.substr(at * 82, 82), shown[at] + "\r\n") << r;
    }
  }
}

}  // namespace
}  // namespace lw::app::testing
