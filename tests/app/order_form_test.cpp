// The blank form, cell by cell, and the header entry.

#include "app/order/order_form_layout.h"
#include "form_fixture.h"

namespace lw::app::testing {
namespace {

using BlankForm = FormTest;

// With no keys scripted, Run draws the form and returns as soon as the day field asks for a key,
// so the tests of the blank form read the screen as a user first sees it. The header tests further
// down queue keys first and then check the stored order, the colours and the cursor together,
// because leaving a field changes all three.
TEST_F(BlankForm, LabelRowsStandInTheirColours) {
  Run();
  EXPECT_EQ(Row(1),
            "Date   /  /     Phone   Mail   CC#               Chk#       MO#             COD ");
  EXPECT_EQ(Row(2),
            "     dd mm yyyy  If phone, who took                                             ");
  EXPECT_EQ(Text(3, 1, 13), "Ordered from ");
  EXPECT_EQ(Text(4, 1, 8), "Address ");
  EXPECT_EQ(Row(5),
            "City                                                 State      Zip             ");
  EXPECT_EQ(Row(6),
            " Cat No     Quan             Description                   Price ea.  Extension ");
  EXPECT_EQ(Text(21, 1, 70),
            "Comments                                                 Sub total   >");
  EXPECT_EQ(Text(22, 1, 70),
            "Shipping charges       Other charges       %Tax          Tax         >");
  EXPECT_EQ(Text(23, 58, 13), "Grand total >");
  for (int column = 1; column <= 80; ++column) {
    // Columns 6 and 7 are the day field, already being edited and so in 112 instead of the row's
    // 23.
    EXPECT_EQ(Attr(1, column), column >= 6 && column <= 7 ? 112 : 23) << column;
    EXPECT_EQ(Attr(5, column), 23) << column;
    EXPECT_EQ(Attr(6, column), 49) << column;
  }
  // Stops at column 70 because the amounts' cells, 71 to 80, have no colour until a total is
  // shown; the grid test checks them.
  for (int column = 1; column <= 70; ++column) {
    EXPECT_EQ(Attr(21, column), 78) << column;
    EXPECT_EQ(Attr(23, column), 78) << column;
  }
}

TEST_F(BlankForm, ItemGridHasCyanRulesAndARedOne) {
  Run();
  for (int row = 7; row <= 20; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool cyanRule =
          column == 12 || column == 17 || column == 18 || column == 59 || column == 60;
      const bool redRule = column == 69 || column == 70;
      EXPECT_EQ(pc.video.CharAt(row, column), cyanRule || redRule ? '|' : ' ')
          << row << "," << column;
      EXPECT_EQ(Attr(row, column), cyanRule ? 3 : redRule ? 4 : 0) << row << "," << column;
    }
  }
  for (int row = 21; row <= 25; ++row) {
    for (int column = 71; column <= 80; ++column) {
      EXPECT_EQ(Attr(row, column), 0) << row << "," << column;
      EXPECT_EQ(pc.video.CharAt(row, column), ' ');
    }
  }
}

TEST_F(BlankForm, HintBarShowsTheEntryLayout) {
  Run();
  EXPECT_EQ(Text(24, 1, 80), std::string(80, ' '));
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(Attr(24, column), 0) << column;
    // The entry line ends at column 67; the bar's own black on cyan shows to column 70.
    const int expected = column <= 18 ? 63 : column <= 67 ? 49 : column <= 70 ? 48 : 0;
    // The first matching range wins: column 18 gives 63, column 19 gives 49, column 68 gives 48
    // and column 71 gives 0.
    EXPECT_EQ(Attr(25, column), expected) << column;
  }
  EXPECT_EQ(Text(25, 1, 67), layout::kEntryHintLine);
  EXPECT_EQ(Text(25, 68, 13), std::string(13, ' '));
}

TEST_F(BlankForm, CursorWaitsInTheDayField) {
  Run();
  EXPECT_EQ(Cursor(), std::make_pair(1, 6));
  EXPECT_FALSE(pc.video.CursorHidden());
  EXPECT_EQ(program.Order(), PurchaseOrder{});
}

using HeaderEntry = FormTest;

TEST_F(HeaderEntry, EnterMovesOnAndLeftFieldsShowLightCyanOnBlue) {
  // A blank can't be typed into the numeric day field: Right leaves it.
  Press(keys::kRight);
  Accept("5");
  Accept("03");
  pc.keyboard.Type("2026");
  Run();
  // Right skipped the first cell, so the 5 landed in the second and the blank before it is stored
  // too.
  EXPECT_EQ(program.Order().orderDay, " 5");
  EXPECT_EQ(program.Order().orderMonth, "03");
  EXPECT_EQ(Text(1, 6, 2), " 5");
  EXPECT_EQ(Attr(1, 6), 27);
  EXPECT_EQ(Attr(1, 9), 27);
  EXPECT_EQ(Text(1, 12, 4), "2026");
  EXPECT_EQ(Attr(1, 12), 112);
  // Filling the four cells doesn't move on to the next field: the cursor stays on the last one,
  // column 15, and the year keeps its editing colour until a key leaves it.
  EXPECT_EQ(Cursor(), std::make_pair(1, 15));
}

TEST_F(HeaderEntry, EscBacksUpAndStopsAtTheDayField) {
  Accept("12");
  Accept("11");
  Press(keys::kEsc);  // back to the month
  Press(keys::kEsc);  // back to the day
  Press(keys::kEsc);  // the day again: nothing before it
  Run();
  EXPECT_EQ(Cursor(), std::make_pair(1, 6));
  EXPECT_EQ(Attr(1, 6), 112);
  // A field left with Esc gets the same colour as one left with Enter, and its text is kept.
  EXPECT_EQ(Attr(1, 9), 27);
  EXPECT_EQ(program.Order().orderMonth, "11");
}

TEST_F(HeaderEntry, OtherKeysEditTheSameFieldAgain) {
  Accept("1");
  pc.keyboard.Type("4");
  // Each of these keys ends the edit, stores the text and starts the same field over. That is why
  // the month holds "4 " below although Enter was never pressed, and why the cursor is back on
  // column 9.
  for (auto key : {keys::kF1, keys::kF2, keys::kF4, keys::kTab, keys::kUp, keys::kDown}) {
    Press(key);
  }
  Run();
  // Still the month, begun afresh with its text, cursor on its first cell.
  EXPECT_EQ(Cursor(), std::make_pair(1, 9));
  EXPECT_EQ(program.Order().orderMonth, "4 ");
  EXPECT_EQ(Attr(1, 9), 112);
}

TEST_F(HeaderEntry, FiltersFollowTheFieldTable) {
  // day, month, year: numeric; marks, card number: capitals; cheque: as typed.
  Accept("ea");
  Accept("1x");
  Accept("2e26");
  Accept("y");
  Accept("m");
  Accept("visa 12");
  Accept("ab12");
  Accept("mo99");
  Accept("c");
  Accept("joe");
  Accept("Acme Tools");
  Accept("1 Main St");
  Accept("Springfield");
  Accept("il");
  pc.keyboard.Type("12e4b");
  Run();
  const PurchaseOrder& order = program.Order();
  // The numeric filter lets an e through, as in an exponent, but drops other letters: "ea" leaves
  // "e " and "1x" leaves "1 ".
  EXPECT_EQ(order.orderDay, "e ");
  EXPECT_EQ(order.orderMonth, "1 ");
  EXPECT_EQ(order.orderYear, "2e26");
  EXPECT_EQ(order.phoneMark, "Y");
  EXPECT_EQ(order.mailMark, "M");
  EXPECT_EQ(order.cardNumber, "VISA 12       ");
  EXPECT_EQ(order.checkNumber, "ab12 ");
  EXPECT_EQ(order.moneyOrderNumber, "MO99       ");
  EXPECT_EQ(order.codMark, "C");
  EXPECT_EQ(order.takenBy.substr(0, 4), "joe ");
  EXPECT_EQ(order.orderedFrom.substr(0, 11), "Acme Tools ");
  EXPECT_EQ(order.state, "IL ");
  // The zip is read off the screen because no key has left the field yet. Its filter is both
  // numeric and capitals: "12e4b" loses the b and its e becomes E, whereas the year above kept a
  // small e.
  EXPECT_EQ(Text(5, 69, 11), "12E4       ");
}

TEST_F(HeaderEntry, EnterOnZipLeadsToTheFirstCatalogueNumberAndEscBack) {
  SkipHeader();
  pc.keyboard.Type("A1");
  // Esc goes back to the zip but still stores the number typed so far, padded to 11 cells, and
  // leaves it in the item's colour.
  Press(keys::kEsc);
  Run();
  EXPECT_EQ(Cursor(), std::make_pair(5, 69));
  EXPECT_EQ(program.Order().items[0].catNo, "A1         ");
  EXPECT_EQ(Attr(7, 1), 14);
}

}  // namespace
}  // namespace lw::app::testing
