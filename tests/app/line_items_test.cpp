// Whole orders typed into the headless program: line items, charges, totals.

#include "form_fixture.h"

namespace lw::app::testing {
namespace {

using Orders = FormTest;

// The typical order: three widgets at 2.50, shipping 4, tax 8 %.
TEST_F(Orders, TypicalOrderShowsEveryTotalOnTheWay) {
  SkipHeader();
  Accept("AB-100");
  Accept("3");
  Accept("Widgets");
  Accept("2.50");
  Then([&] {
    EXPECT_EQ(Text(7, 61, 7), "   2.50");
    EXPECT_EQ(Attr(7, 61), 14);
    EXPECT_EQ(Text(7, 71, 10), "      7.50");
    EXPECT_EQ(Attr(7, 80), 14);
    EXPECT_EQ(Text(21, 74, 7), "   7.50");
    EXPECT_EQ(Text(23, 74, 7), "   7.50");
    EXPECT_EQ(Text(22, 71, 10), std::string(10, ' '));
    EXPECT_EQ(program.CurrentItem(), 2);
    // The catalogue number of item 2 is being edited.
    EXPECT_EQ(Cursor(), std::make_pair(8, 1));
  });
  SkipItems(13);
  Press(keys::kEnter);  // no comments
  Accept("4");
  Then([&] { EXPECT_EQ(Text(23, 74, 7), "  11.50"); });
  Press(keys::kEnter);  // no other charges
  Accept("8");
  Run();
  EXPECT_EQ(Text(22, 75, 6), "  0.60");
  EXPECT_EQ(Text(23, 74, 7), "  12.10");
  // The field keeps the text as typed until it is next entered.
  EXPECT_EQ(Text(22, 49, 4), "8   ");
  const PurchaseOrder& order = program.Order();
  EXPECT_EQ(order.items[0].quantity, 3);
  EXPECT_FLOAT_EQ(order.items[0].extension, 7.5f);
  EXPECT_FLOAT_EQ(order.subtotal, 7.5f);
  EXPECT_FLOAT_EQ(order.shipping, 4.0f);
  EXPECT_FLOAT_EQ(order.taxRate, 0.08f);
  EXPECT_FLOAT_EQ(order.tax, 0.6f);
  EXPECT_FLOAT_EQ(order.grandTotal, 12.1f);
  // The command prompt waits between its triangles.
  EXPECT_EQ(Cursor(), std::make_pair(25, 76));
  EXPECT_EQ(Text(24, 1, 14), " <ESC> back up");
}

TEST_F(Orders, QuantityZeroClearsTheItemButKeepsTheTypedZero) {
  SkipHeader();
  Accept("AB-100");
  Accept("0");
  Run();
  EXPECT_EQ(program.Order().items[0], LineItem{});
  EXPECT_EQ(Text(7, 1, 11), std::string(11, ' '));
  EXPECT_EQ(Text(7, 13, 4), "0   ");
  EXPECT_EQ(Attr(7, 13), 14);
  EXPECT_EQ(Attr(7, 1), 0);
  EXPECT_EQ(Cursor(), std::make_pair(8, 1));
}

// Clearing an item that had a price takes its extension off the subtotal, the
// tax and the grand total at once, before any later price or charge.
TEST_F(Orders, ClearingAPricedItemTakesItOffEveryTotal) {
  SkipHeader();
  Accept("AB-100");
  Accept("3");
  Accept("Widgets");
  Accept("2.50");  // extension 7.50
  Accept("X");
  Accept("2");
  Accept("");
  Accept("1");  // extension 2.00
  SkipItems(12);
  Press(keys::kEnter);  // no comments
  Accept("4");
  Press(keys::kEnter);  // no other charges
  Accept("8");
  Then([&] { EXPECT_EQ(Text(23, 74, 7), "  14.26"); });
  Press(keys::kF2);     // back to the first item
  Press(keys::kEnter);  // its catalogue number as it was
  Press(keys::kAltC);
  Accept("0");  // quantity 0 clears it
  Run();
  EXPECT_EQ(Cursor(), std::make_pair(8, 1));
  EXPECT_FLOAT_EQ(program.Order().subtotal, 2.0f);
  EXPECT_FLOAT_EQ(program.Order().tax, 0.16f);
  EXPECT_FLOAT_EQ(program.Order().grandTotal, 6.16f);
  EXPECT_EQ(Text(21, 74, 7), "   2.00");
  EXPECT_EQ(Text(22, 75, 6), "  0.16");
  EXPECT_EQ(Text(23, 74, 7), "   6.16");
}

struct QuantityCase {
  const char* typed;
  std::int16_t stored;
  const char* shown;
};

class QuantityReadBack : public FormTest, public ::testing::WithParamInterface<QuantityCase> {};

TEST_P(QuantityReadBack, IsRoundedHalfToEvenAndShownThroughItsMask) {
  SkipHeader();
  Accept("X");
  Accept(GetParam().typed);
  Run();
  EXPECT_EQ(program.Order().items[0].quantity, GetParam().stored);
  EXPECT_EQ(Text(7, 13, 4), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Typed,
                         QuantityReadBack,
                         ::testing::Values(QuantityCase{"2.5", 2, "   2"},
                                           QuantityCase{"3.5", 4, "   4"},
                                           QuantityCase{"1E4", 10000, "%000"},
                                           QuantityCase{"-2", -2, "-2  "},
                                           QuantityCase{"0.4", 0, "0.4 "}));

TEST_F(Orders, QuantityBeyondSixteenBitsIsNotTaken) {
  SkipHeader();
  Accept("X");
  Accept("4E4");
  Run();
  // The field is edited again with the typed text; nothing is stored.
  EXPECT_EQ(program.Order().items[0].quantity, 0);
  EXPECT_EQ(Text(7, 13, 4), "4E4 ");
  EXPECT_EQ(Attr(7, 13), 112);
  EXPECT_EQ(Cursor(), std::make_pair(7, 13));
}

TEST_F(Orders, AnOverflowMarkAcceptedAsItStandsKeepsTheStoredValue) {
  SkipHeader();
  Accept("X");
  Accept("1E4");
  Press(keys::kEsc);  // back to the quantity, shown as %000
  Press(keys::kEsc);
  Press(keys::kEnter);
  Press(keys::kEnter);  // accept %000 as it stands
  Run();
  EXPECT_EQ(program.Order().items[0].quantity, 10000);
  EXPECT_EQ(program.Order().items[0].catNo, "X          ");
}

TEST_F(Orders, UnitPriceIsShownByTheTextAndTheExtensionByTheValue) {
  SkipHeader();
  Accept("X");
  Accept("1");
  Accept("");
  // 1.005 is stored as 1.00499999...: its text rounds up, its value down.
  Accept("1.005");
  Run();
  EXPECT_EQ(Text(7, 61, 7), "   1.01");
  EXPECT_EQ(Text(7, 74, 7), "   1.00");
}

TEST_F(Orders, BlankUnitPriceWithAQuantityShowsZeros) {
  SkipHeader();
  Accept("X");
  Accept("2");
  Accept("");
  Accept("");
  Run();
  EXPECT_EQ(Text(7, 61, 7), "   0.00");
  EXPECT_EQ(Text(7, 74, 7), "   0.00");
  EXPECT_EQ(Text(21, 71, 10), std::string(10, ' '));
}

TEST_F(Orders, NegativeQuantityKeepsTheItemButBlanksItsPrice) {
  SkipHeader();
  Accept("X");
  Accept("-1");
  Accept("Returned");
  Accept("5");
  Run();
  const LineItem& item = program.Order().items[0];
  EXPECT_EQ(item.quantity, -1);
  EXPECT_EQ(item.catNo, "X          ");
  EXPECT_EQ(item.unitPrice, 0);
  EXPECT_EQ(item.extension, 0);
  EXPECT_EQ(Text(7, 13, 4), "-1  ");
  EXPECT_EQ(Text(7, 61, 7), std::string(7, ' '));
  EXPECT_EQ(Attr(7, 61), 0);
  EXPECT_EQ(Text(7, 71, 10), std::string(10, ' '));
  EXPECT_EQ(Text(21, 71, 10), std::string(10, ' '));
}

TEST_F(Orders, EscInTheUnitPriceKeepsOnlyAPositiveTypedPrice) {
  SkipHeader();
  Accept("X");
  Accept("2");
  Accept("");
  Accept("3");        // extension 6
  Press(keys::kEsc);  // catalogue number of item 2 -> unit price of item 1
  Press(keys::kAltC);
  pc.keyboard.Type("9");
  Press(keys::kEsc);    // 9 kept, extension untouched
  Press(keys::kEnter);  // description -> unit price shows 9.00
  Then([&] {
    EXPECT_FLOAT_EQ(program.Order().items[0].unitPrice, 9.0f);
    EXPECT_FLOAT_EQ(program.Order().items[0].extension, 6.0f);
    EXPECT_EQ(Text(7, 61, 7), "   9.00");
    EXPECT_EQ(Text(7, 74, 7), "   6.00");
  });
  Press(keys::kAltC);
  pc.keyboard.Type("-4");
  Press(keys::kEsc);
  Press(keys::kEnter);
  Then([&] { EXPECT_FLOAT_EQ(program.Order().items[0].unitPrice, 9.0f); });
  Press(keys::kEnter);  // accept 9.00: extension 18
  Then([&] { EXPECT_EQ(Text(21, 74, 7), "  18.00"); });
  // Above 0 as typed, 0 as a single: kept, and so the price becomes 0.
  Press(keys::kEsc);
  Press(keys::kAltC);
  pc.keyboard.Type("1E-46");
  Press(keys::kEsc);
  Press(keys::kEnter);
  Run();
  EXPECT_EQ(program.Order().items[0].unitPrice, 0.0f);
  EXPECT_EQ(Text(7, 61, 7), std::string(7, ' '));
  EXPECT_FLOAT_EQ(program.Order().items[0].extension, 18.0f);
}

TEST_F(Orders, ANarrowerExtensionTakesTheWiderOneOffItsColumn) {
  SkipHeader();
  Accept("X");
  Accept("100");
  Accept("");
  Accept("1000");
  Then([&] {
    EXPECT_EQ(Text(7, 71, 10), "%100000.00");
    EXPECT_EQ(Text(21, 71, 10), "%100000.00");
  });
  Press(keys::kEsc);  // catalogue number of item 2 -> unit price of item 1
  Press(keys::kAltC);
  Accept("2");
  Run();
  EXPECT_EQ(Text(7, 71, 10), "    200.00");
  EXPECT_EQ(Attr(7, 71), 0);
  EXPECT_EQ(Text(21, 71, 10), "    200.00");
  EXPECT_EQ(Text(23, 71, 10), "    200.00");
}

TEST_F(Orders, ChangedQuantityLeavesTheOldExtensionUntilThePriceIsAccepted) {
  SkipHeader();
  Accept("X");
  Accept("2");
  Accept("");
  Accept("5");        // extension 10
  Press(keys::kEsc);  // unit price of item 1
  Press(keys::kEsc);  // description
  Press(keys::kEsc);  // quantity
  Press(keys::kAltC);
  Accept("3");
  Press(keys::kEsc);  // back from the description to the quantity
  Run();
  EXPECT_EQ(program.Order().items[0].quantity, 3);
  EXPECT_FLOAT_EQ(program.Order().items[0].extension, 10.0f);
  EXPECT_EQ(Text(7, 74, 7), "  10.00");
  EXPECT_FLOAT_EQ(program.Order().subtotal, 10.0f);
}

TEST_F(Orders, EscFromCommentsReachesItem14EvenWhenCleared) {
  SkipHeader();
  SkipItems(14);
  Press(keys::kEsc);
  Then([&] {
    EXPECT_EQ(program.CurrentItem(), 14);
    EXPECT_EQ(Cursor(), std::make_pair(20, 61));
  });
  Press(keys::kEnter);  // quantity 0: the price is blanked, on to the comments
  Run();
  EXPECT_EQ(Cursor(), std::make_pair(21, 10));
  EXPECT_EQ(Text(20, 61, 7), std::string(7, ' '));
}

class Charges : public FormTest {
 protected:
  // One item of the quantity and unit price (catalogue number X, no
  // description), the other 13 cleared: the comments are next.
  void OneItemThenTheComments(std::string_view quantity, std::string_view unitPrice) {
    SkipHeader();
    Accept("X");
    Accept(quantity);
    Accept("");
    Accept(unitPrice);
    SkipItems(13);
  }
};

TEST_F(Charges, SubtotalTaxAndGrandTotalLineUpRightOfTheMarks) {
  OneItemThenTheComments("1", "100");
  Press(keys::kEnter);
  Press(keys::kEnter);
  Press(keys::kEnter);
  Accept("8.25");
  Run();
  EXPECT_EQ(Text(21, 74, 7), " 100.00");
  EXPECT_EQ(Text(22, 75, 6), "  8.25");
  EXPECT_EQ(Text(23, 74, 7), " 108.25");
  EXPECT_EQ(Attr(22, 80), 14);
}

TEST_F(Charges, GrandTotalIsAddedExactlyAndRoundedOnce) {
  OneItemThenTheComments("4096", "4096");  // extension 16777216
  Press(keys::kEnter);
  Accept("1");
  Accept("1E-9");
  Run();
  // 16777217.000000001 rounds up; added in a double it became 16777217, a tie
  // that went down to 16777216.
  EXPECT_EQ(program.Order().subtotal, 16777216.0f);
  EXPECT_EQ(program.Order().grandTotal, 16777218.0f);
  EXPECT_EQ(Text(23, 71, 10), "% 1.68E+07");
}

TEST_F(Charges, TaxPercentFieldIsFourCellsUntilAPercentageIsStored) {
  SkipHeader();
  SkipItems(14);
  Press(keys::kEnter, 3);
  Then([&] {
    // A new order's %Tax field: 4 cells from column 49.
    EXPECT_EQ(Attr(22, 49), 112);
    EXPECT_EQ(Attr(22, 52), 112);
    EXPECT_EQ(Attr(22, 53), 78);
  });
  Accept("8.25");
  Press(keys::kEsc);  // command prompt -> %Tax
  Run();
  EXPECT_EQ(Text(22, 49, 5), " 8.25");
  EXPECT_EQ(Attr(22, 53), 112);
}

TEST_F(Charges, EscInTaxKeepsAPositivePercentageButNotTheRate) {
  OneItemThenTheComments("1", "50");
  Press(keys::kEnter, 3);
  pc.keyboard.Type("10");
  Press(keys::kEsc);    // to other charges
  Press(keys::kEnter);  // %Tax again, shows 10.00
  Then([&] {
    EXPECT_FLOAT_EQ(program.Order().taxPercent, 10.0f);
    EXPECT_EQ(program.Order().taxRate, 0.0f);
    EXPECT_EQ(Text(22, 71, 10), std::string(10, ' '));
    EXPECT_EQ(Text(22, 49, 5), "10.00");
  });
  Press(keys::kAltC);
  pc.keyboard.Type("0");
  Press(keys::kEsc);  // 0 and Esc keep 10
  Press(keys::kEnter);
  Press(keys::kEnter);  // accept 10.00: tax 5
  Then([&] { EXPECT_EQ(Text(22, 75, 6), "  5.00"); });
  // Above 0 as typed, 0 as a single: kept, and so the percentage becomes 0.
  Press(keys::kEsc);
  Press(keys::kAltC);
  pc.keyboard.Type("1E-46");
  Press(keys::kEsc);
  Press(keys::kEnter);
  Run();
  EXPECT_EQ(program.Order().taxPercent, 0.0f);
  EXPECT_FLOAT_EQ(program.Order().taxRate, 0.1f);
  EXPECT_EQ(Text(22, 49, 4), "    ");
}

TEST_F(Charges, ShippingLeftWithEscIsDropped) {
  SkipHeader();
  SkipItems(14);
  Press(keys::kEnter);
  Accept("3");
  Press(keys::kEsc);  // other charges -> shipping, shows 3.00
  pc.keyboard.Type("7");
  Press(keys::kEsc);    // dropped
  Press(keys::kEnter);  // shipping again
  Run();
  EXPECT_FLOAT_EQ(program.Order().shipping, 3.0f);
  EXPECT_EQ(Text(22, 18, 5), " 3.00");
  // Shipping alone: blank subtotal and tax, grand total the charges.
  EXPECT_EQ(Text(21, 71, 10), std::string(10, ' '));
  EXPECT_EQ(Text(23, 74, 7), "   3.00");
}

TEST_F(Charges, LargeChargeShowsTheOverflowMarkAndTotalsAtZeroAreBlank) {
  SkipHeader();
  SkipItems(14);
  Press(keys::kEnter);
  Accept("100");
  Press(keys::kEsc);
  Then([&] { EXPECT_EQ(Text(22, 18, 5), "%0.00"); });
  Press(keys::kEnter);  // accepted as it stands: 100 is kept
  Then([&] { EXPECT_FLOAT_EQ(program.Order().shipping, 100.0f); });
  Press(keys::kEsc);
  Press(keys::kAltC);
  Accept("-5");
  Run();
  EXPECT_FLOAT_EQ(program.Order().grandTotal, -5.0f);
  EXPECT_EQ(Text(23, 71, 10), std::string(10, ' '));
}

TEST_F(Charges, AmountsTheFormCannotHoldAreEditedAgain) {
  SkipHeader();
  SkipItems(14);
  Press(keys::kEnter);
  Accept("1E300");
  Run();
  EXPECT_EQ(program.Order().shipping, 0.0f);
  EXPECT_EQ(Cursor(), std::make_pair(22, 18));
  EXPECT_EQ(Text(22, 18, 5), "1E300");
}

}  // namespace
}  // namespace lw::app::testing
