// Saved orders read back: random orders saved with F4 and opened again, a
// change to an opened order saved again, and every file that is refused.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/order/order_form_layout.h"
#include "app/order/saved_order.h"
#include "app/order/saved_order_image.h"
#include "app/order/saved_order_steps.h"
#include "order_script.h"
#include "screen/number_text.h"
#include "screen/picture_mask.h"

namespace lw::app::testing {
namespace {

// The cells of rows 1 to 23 (characters and colours) and of the hint rows.
std::vector<std::pair<int, int>> Cells(platform::EmulatedVideo& video, int lastRow) {
  // Row by row, 80 cells to a row, so the cell at row r and column c has the index (r - 1) * 80 +
  // c - 1. FirstDifference relies on this order to turn an index back into a place.
  std::vector<std::pair<int, int>> cells;
  for (int row = 1; row <= lastRow; ++row) {
    for (int column = 1; column <= 80; ++column) {
      cells.emplace_back(video.CharAt(row, column), video.AttrAt(row, column));
    }
  }
  return cells;
}

std::vector<std::pair<int, int>> Cells(const FormImage& image) {
  std::vector<std::pair<int, int>> cells;
  for (const FormCell& cell : image) {
    cells.emplace_back(cell.character, cell.attr);
  }
  return cells;
}

// Where two screens first differ, for the failure message.
std::string FirstDifference(const std::vector<std::pair<int, int>>& a,
                            const std::vector<std::pair<int, int>>& b) {
  // Only the part both have is compared cell by cell; a difference in length alone is reported at
  // the end. Index 1650 is row 21, column 51.
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) {
      char text[120];
      std::snprintf(text, sizeof text, "row %zu, column %zu: %d/%d against %d/%d", i / 80 + 1,
                    i % 80 + 1, a[i].first, a[i].second, b[i].first, b[i].second);
      return text;
    }
  }
  return a.size() == b.size() ? "none" : "the sizes";
}

// Random orders: texts of every width, quantities of every sign, prices and
// charges up to the widest their fields show, cleared items, a tax percentage or none.
class RandomOrders {
 public:
  explicit RandomOrders(std::uint32_t seed) : random_(seed) {}

  OrderScript Next() {
    OrderScript script;
    const PurchaseOrder blank;
    for (std::size_t field = 0; field < script.header.size(); ++field) {
      // A blank order already holds its header texts at full width, so their sizes are the field
      // widths. Expected() pads to the same sizes.
      const int width = static_cast<int>((blank.*fields::kHeaderFields[field].text).size());
      script.header[field] =
          fields::kHeaderFields[field].numericOnly == 1 ? NumericText(width) : Text(width);
    }
    for (OrderScript::Item& item : script.items) {
      // One draw settles the sort of item: 1 to 35 cleared, 36 to 50 a negative quantity, the rest
      // a positive one.
      const int kind = Between(1, 100);
      if (kind <= 35) {
        // Cleared: what was typed before the quantity 0 goes.
        item = {Chance(30) ? Text(11) : "", Chance(50) ? "0" : "", "", ""};
        continue;
      }
      // Never 0, which would clear the item and make Push() leave out its description and price.
      // Both ends, -999 and 9999, are four characters long.
      const int quantity = kind <= 50   ? -Between(1, 999)
                           : Chance(80) ? Between(1, 20)
                                        : Between(1, 9999);
      item.catNo = Text(11);
      item.quantity = std::to_string(quantity);
      // Description and price are typed for a negative quantity too, but Expected() then takes the
      // unit price as 0.
      item.description = Text(40);
      // Prices from -999.99 to 9999.99, the widest the price cells show.
      item.price = Chance(5)    ? ""
                   : Chance(70) ? Amount(Between(-9999, 99999))
                                : Amount(Between(-99999, 999999));
    }
    script.comments = Text(45);
    script.shipping = Chance(30) ? "" : Amount(Between(-999, 9999));
    script.otherCharges = Chance(50) ? "" : Amount(Between(-999, 9999));
    // The %Tax field is four cells wide while no percentage is stored.
    do {
      // Drawn again until it fits: "12.5" and "-0.5" are kept, "12.34" and "-0.07" are not. The
      // chance of a blank is drawn afresh each time, so blanks come up more often than 30 in 100.
      script.taxPercent = Chance(30) ? "" : Amount(Between(-99, 2500));
    } while (script.taxPercent.size() > 4);
    return script;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Between(1, 100) <= percent; }

  // Blanks, ASCII and the letters of code page 437, of any length up to the field's width.
  std::string Text(int width) {
    // The alphabet includes "%", which is ordinary in a text field although it marks an overflow
    // in a number field.
    static const std::string alphabet = [] {
      std::string letters;
      for (int c = 32; c < 127; ++c)
        letters += static_cast<char>(c);
      for (int c = 0x80; c <= 0xA5; ++c)
        letters += static_cast<char>(c);
      letters += '\xE1';  // sharp s
      return letters;
    }();
    // Empty and completely full fields are the edge cases, so both get a share of their own
    // instead of being left to the even draw.
    const int length = Chance(15) ? 0 : Chance(15) ? width : Between(1, width);
    std::string text;
    for (int i = 0; i < length; ++i) {
      text += alphabet[static_cast<std::size_t>(Between(0, static_cast<int>(alphabet.size()) - 1))];
    }
    return text;
  }
  std::string NumericText(int width) {
    // Any mixture of these characters may come out, such as "-.E+", which is no number. That does
    // no harm, because the header fields are kept and compared as text.
    static const std::string allowed = "0123456789+-.Ee";
    const int length = Between(0, width);
    std::string text;
    for (int i = 0; i < length; ++i) {
      text += allowed[static_cast<std::size_t>(Between(0, static_cast<int>(allowed.size()) - 1))];
    }
    return text;
  }
  // Hundredths as typed: "12.5", "-0.07", "3".
  static std::string Amount(int hundredths) {
    // The sign is put in front separately because dividing -7 by 100 gives 0 and would lose it: -7
    // becomes "-0.07".
    const int magnitude = std::abs(hundredths);
    std::string text = (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100);
    if (magnitude % 100 != 0) {
      char decimals[4];
      std::snprintf(decimals, sizeof decimals, ".%02d", magnitude % 100);
      text += decimals;
      // One zero at most can be dropped, since whole amounts have no decimals here: 1250 gives
      // "12.50" and then "12.5", while 300 is "3" from the start.
      if (text.back() == '0')
        text.pop_back();
    }
    return text;
  }

  // The seed fixes the numbers this engine gives, but std::uniform_int_distribution may turn them
  // into different values in another standard library. A case number is therefore only sure to
  // mean the same order with the same library.
  std::mt19937 random_;
};

TEST(SavedOrderTest, RandomOrdersSavedAndOpenedAgainGiveTheSameOrderScreenAndFile) {
  constexpr std::uint32_t kSeed = 20261223;
  constexpr int kCases = 200;
  RandomOrders orders(kSeed);
  for (int index = 0; index < kCases; ++index) {
    SCOPED_TRACE("seed " + std::to_string(kSeed) + ", case " + std::to_string(index));
    const OrderScript script = orders.Next();
    HeadlessRun typed;
    script.Push(typed.pc.keyboard);
    typed.pc.keyboard.Push(keys::kF4);
    typed.program.Run();
    const PurchaseOrder expected = script.Expected();
    // Checked before the file is read, so that a fault in typing or totals is not taken for one in
    // reading back.
    ASSERT_EQ(typed.program.Order(), expected);
    const std::string file = typed.SavedFile();

    auto read = ReadSavedOrder(file);
    // The reason is fetched only when the assertion fails, so std::get is not called on a variant
    // that holds a SavedOrder.
    ASSERT_TRUE(std::holds_alternative<SavedOrder>(read))
        << std::get<UnreadableOrder>(read).reason << "\n"
        << ::testing::PrintToString(expected);
    const SavedOrder& saved = std::get<SavedOrder>(read);
    ASSERT_EQ(saved.order, expected);
    // The file holds 23 rows of 80 cells and no hint rows, so only those 23 can be compared with
    // it. Rows 24 and 25 are compared further down, between the two running programs.
    const auto typedScreen = Cells(typed.pc.video, 23);
    ASSERT_EQ(Cells(saved.cells), typedScreen)
        << "first difference at " << FirstDifference(Cells(saved.cells), typedScreen);

    // Opened and saved again at once: the same file, the same screen, the prompt waiting.
    HeadlessRun opened;
    // This run has its own files in memory, so the file found there afterwards can only come from
    // this save.
    opened.pc.keyboard.Push(keys::kF4);
    opened.program.RunOnSavedOrder(saved);
    ASSERT_EQ(opened.SavedName(), typed.SavedName());
    ASSERT_EQ(opened.SavedFile(), file);
    ASSERT_EQ(opened.program.Order(), expected);
    const auto openedScreen = Cells(opened.pc.video, 25);
    ASSERT_EQ(openedScreen, Cells(typed.pc.video, 25))
        << "first difference at " << FirstDifference(openedScreen, Cells(typed.pc.video, 25));
    ASSERT_EQ(opened.pc.video.VisibleCursor().row, typed.pc.video.VisibleCursor().row);
    ASSERT_EQ(opened.pc.video.VisibleCursor().column, typed.pc.video.VisibleCursor().column);
  }
}

// The saved file of AcmeOrder(), which the tests below read or alter. Its name, 1503ACME.LWR,
// shows the 15, the 03 and the start of the supplier's name.
std::string AcmeFile() {
  HeadlessRun run;
  AcmeOrder().Push(run.pc.keyboard);
  run.pc.keyboard.Push(keys::kF4);
  run.program.Run();
  return run.SavedFile();
}

// A refused file is recorded as a failure, but the calling test goes on with an empty SavedOrder.
// ASSERT macros cannot be used here because the function returns a value.
SavedOrder Read(const std::string& file) {
  auto read = ReadSavedOrder(file);
  if (auto* refused = std::get_if<UnreadableOrder>(&read)) {
    ADD_FAILURE() << refused->reason;
    return {};
  }
  return std::get<SavedOrder>(read);
}

// Rows follow each other in the file without line ends, so row 7, column 61 is byte 6 * 80 + 60 =
// 540. These are characters only, as the file is read here without colours.
std::string Cells(const std::string& file, int row, int column, int width) {
  return file.substr(static_cast<std::size_t>((row - 1) * 80 + column - 1),
                     static_cast<std::size_t>(width));
}

TEST(SavedOrderTest, AnOpenedOrderWithOnePriceChangedIsSavedWithItsNewExtensionAndTotals) {
  const SavedOrder saved = Read(AcmeFile());
  EXPECT_EQ(saved.order.items[0].extension, 7.5f);
  EXPECT_EQ(saved.order.grandTotal, 33.7f);  // 27.50, 8% tax and 4.00 shipping

  HeadlessRun opened;
  platform::ScriptedKeyboard& keyboard = opened.pc.keyboard;
  auto enter = [&](int times) {
    for (int i = 0; i < times; ++i)
      keyboard.Push(keys::kEnter);
  };
  keyboard.Push(keys::kF2);  // the first catalogue number
  enter(3);                  // on to its unit price
  keyboard.Push(keys::kAltC);
  keyboard.Type("4");
  enter(1);           // 3 at 4.00
  enter(4);           // item 2 as it was
  // A cleared item takes two Enters, for its catalogue number and quantity, and there are 12 of
  // them. The last four are for the comments, shipping, other charges and tax percentage. The
  // count must be exact for F4 to be pressed at the command prompt.
  enter(2 * 12 + 4);  // the cleared items and the charges
  keyboard.Push(keys::kF4);
  opened.program.RunOnSavedOrder(saved);

  const std::string file = opened.SavedFile();
  EXPECT_EQ(opened.SavedName(), "1503ACME.LWR");
  EXPECT_EQ(Cells(file, 7, 61, 20), "   4.00 ||     12.00");
  // 3 at 4.00 and 2 at 10.00 make 32.00; 8% of that is 2.56, and with 4.00 shipping the total is
  // 38.56.
  EXPECT_EQ(Cells(file, 21, 71, 10), "     32.00");
  EXPECT_EQ(Cells(file, 22, 71, 10), "      2.56");
  EXPECT_EQ(Cells(file, 23, 71, 10), "     38.56");
  EXPECT_EQ(Read(file).order, opened.program.Order());
  EXPECT_EQ(opened.program.Order().grandTotal, 38.56f);
}

TEST(SavedOrderTest, AFileThatIsNoOrderImageIsRefusedWithWhatIsWrong) {
  const std::string acme = AcmeFile();
  auto with = [&](int row, int column, std::string_view text) {
    std::string changed = acme;
    // As many bytes are replaced as are put in, so the file keeps its 1,842 bytes and is not
    // refused for its length instead.
    changed.replace(static_cast<std::size_t>((row - 1) * 80 + column - 1), text.size(), text);
    return changed;
  };
  // The full length is 23 * 80 cells and the two end bytes. "Zip " at column 64 moves the label
  // one column to the left of its place. "9E99" and "1E300" fit in their cells but are too large
  // for a 16-bit quantity and for a float.
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a saved order: it is empty"},
      {acme.substr(0, 1841),
       "not a saved order: it holds 1,841 bytes where a saved order holds 1,842"},
      {acme + "\n", "not a saved order: it holds 1,843 bytes where a saved order holds 1,842"},
      {acme.substr(0, 1840) + "\n\n",
       "not a saved order: it does not end in a carriage return and a line feed"},
      {acme.substr(0, 1840) + "\r\r",
       "not a saved order: it does not end in a carriage return and a line feed"},
      {with(1, 1, "date"), "not a saved order: row 1 does not show \"Date\" at column 1"},
      {with(5, 64, "Zip "), "not a saved order: row 5 does not show \"Zip\" at column 65"},
      {with(21, 58, "Subtotal "),
       "not a saved order: row 21 does not show \"Sub total\" at column 58"},
      {with(23, 70, " "), "not a saved order: row 23 does not show \">\" at column 70"},
      {with(12, 60, " "),
       "not a saved order: row 12 does not show the item grid's line \"|\" at column 60"},
      // Values the form could show only with the overflow mark.
      {with(7, 13, "%000"),
       "the overflow mark \"%\" stands in item 1's quantity (\"%000\"): its value was too wide "
       "for the field and cannot be read back"},
      {with(8, 61, "%567.00"),
       "the overflow mark \"%\" stands in item 2's unit price (\"%567.00\"): its value was too "
       "wide for the field and cannot be read back"},
      {with(22, 18, "%0.00"),
       "the overflow mark \"%\" stands in the shipping charges (\"%0.00\"): its value was too "
       "wide for the field and cannot be read back"},
      {with(22, 49, "%0.00"),
       "the overflow mark \"%\" stands in the tax percentage (\"%0.00\"): its value was too "
       "wide for the field and cannot be read back"},
      {with(9, 13, "9E99"),
       "the value \"9E99\" in item 3's quantity is more than the field can hold"},
      {with(22, 38, "1E300"),
       "the value \"1E300\" in the other charges is more than the field can hold"},
  };
  for (const auto& [bytes, reason] : cases) {
    SCOPED_TRACE(reason);
    auto read = ReadSavedOrder(bytes);
    ASSERT_TRUE(std::holds_alternative<UnreadableOrder>(read));
    EXPECT_EQ(std::get<UnreadableOrder>(read).reason, reason);
  }
}

// What the form never writes, each refused with its cell named.
TEST(SavedOrderTest, ACellTheFormCannotWriteIsRefusedWithTheCellNamed) {
  const std::string acme = AcmeFile();
  const std::string takes = ": the field takes only digits, \"+\", \"-\", \".\", \"E\" and \"e\"";
  struct Case {
    int row;
    int column;
    std::string text;
    std::string reason;
  };
  const Case cases[] = {
      {3, 20, "\x1b",
       "not a saved order: byte 27, a control character, stands in the supplier "
       "(row 3, column 20): the form never writes one"},
      {2, 3, "\x01",
       "not a saved order: byte 1, a control character, stands in row 2, column 3: "
       "the form never writes one"},
      {9, 25, "\x7f",
       "not a saved order: byte 127, a control character, stands in item 3's "
       "description (row 9, column 25): the form never writes one"},
      {23, 80, "\x1f",
       "not a saved order: byte 31, a control character, stands in the grand "
       "total (row 23, column 80): the form never writes one"},
      {1, 6, "ab", "\"a\" stands in the day (\"ab\")" + takes},
      {5, 69, "AB1", "\"A\" stands in the zip code (\"AB1        \")" + takes},
      {7, 61, "    1,5", "\",\" stands in item 1's unit price (\"    1,5\")" + takes},
      {8, 13, "1d2 ", "\"d\" stands in item 2's quantity (\"1d2 \")" + takes},
      {22, 18, "0x10 ", "\"x\" stands in the shipping charges (\"0x10 \")" + takes},
      // A cell's byte is quoted as its glyph: 0x9B, a terminal's CSI, is the cent sign.
      {7, 61,
       "  \x9b"
       "1.5",
       "\"\u00a2\" stands in item 1's unit price (\"  \u00a21.50\")" + takes},
      {7, 71, "  seven   ", "item 1's extension (\"  seven   \") shows no amount"},
  };
  for (const Case& refused : cases) {
    SCOPED_TRACE(refused.reason);
    std::string changed = acme;
    changed.replace(static_cast<std::size_t>((refused.row - 1) * 80 + refused.column - 1),
                    refused.text.size(), refused.text);
    auto read = ReadSavedOrder(changed);
    ASSERT_TRUE(std::holds_alternative<UnreadableOrder>(read));
    EXPECT_EQ(std::get<UnreadableOrder>(read).reason, refused.reason);
  }
}

// Text the form can leave in a number field (a price or a percentage typed
// and left with Esc keeps its text and the amounts the form had; Right
// leaves a blank): read as the form reads it, with the extensions and totals
// the file shows, not worked out afresh.
TEST(SavedOrderTest, TypedTextTheFormLeavesIsReadWithTheAmountsTheFileShows) {
  const std::string acme = AcmeFile();
  struct Case {
    int row;
    int column;
    std::string text;
    float PurchaseOrder::*charge;  // the value read, when a charge is typed
    float value;                   // the price, quantity or charge read
  };
  const Case cases[] = {
      {7, 61, "    1e3", nullptr, 1000},
      {7, 61, "2.5 2.5", nullptr, static_cast<float>(screen::TextToNumber("2.5 2.5"))},
      {7, 61, "-      ", nullptr, 0},
      {7, 61, "  +.5E1", nullptr, 5},
      {7, 13, "1e1 ", nullptr, 10},
      {8, 13, " 2.5", nullptr, 2},
      {22, 49, "9    ", &PurchaseOrder::taxPercent, 9},
      {22, 18, "+5   ", &PurchaseOrder::shipping, 5},
  };
  for (const Case& typed : cases) {
    SCOPED_TRACE(typed.text);
    std::string changed = acme;
    changed.replace(static_cast<std::size_t>((typed.row - 1) * 80 + typed.column - 1),
                    typed.text.size(), typed.text);
    const PurchaseOrder order = Read(changed).order;
    if (typed.charge != nullptr) {
      EXPECT_EQ(order.*typed.charge, typed.value);
    } else {
      // Only a line item's row names an item (rows 7 to 20).
      const LineItem& item = order.items.at(static_cast<std::size_t>(typed.row - 7));
      EXPECT_EQ(typed.column == 13 ? static_cast<float>(item.quantity) : item.unitPrice,
                typed.value);
    }
    // The file's value cells: 7.50 and 20.00, 27.50, 2.20 and 33.70.
    EXPECT_EQ(order.items[0].extension, 7.5f);
    EXPECT_EQ(order.items[1].extension, 20.0f);
    EXPECT_EQ(order.subtotal, 27.5f);
    EXPECT_EQ(order.tax, 2.2f);
    EXPECT_EQ(order.grandTotal, 33.7f);
  }
}

// A value cell showing an amount that no single holds to the cent (written
// by another program: "555552.20", whose nearest single is 555552.1875, which
// the form shows as 555552.19): the order holds the single, the form shows the
// file's cells, and the amount shown is kept beside the order for the lists.
// A cell showing its single as the form writes it keeps nothing beside it.
TEST(SavedOrderTest, AValueCellIsKeptToTheCentAsItShowsBesideTheSingleTheOrderHolds) {
  const std::string acme = AcmeFile();
  struct Case {
    int row;
    std::string cells;                           // columns 71 to 80
    std::optional<double> ShownAmounts::*total;  // nothing: item 1's extension
    float single;                                // what the order holds
    std::optional<double> shown;
  };
  const Case cases[] = {
      {22, " 555552.20", &ShownAmounts::tax, 555552.1875f, 555552.20},
      {21, "%555552.20", &ShownAmounts::subtotal, 555552.1875f, 555552.20},
      {7, "%555552.20", nullptr, 555552.1875f, 555552.20},
      {23, "    0.0049", &ShownAmounts::grandTotal, 0.0049f, 0.0049},
      {7, "      7.50", nullptr, 7.5f, std::nullopt},  // as the form writes it
      {22, "      2.20", &ShownAmounts::tax, 2.2f, std::nullopt},
  };
  for (const Case& shown : cases) {
    SCOPED_TRACE(shown.cells);
    std::string changed = acme;
    changed.replace(static_cast<std::size_t>((shown.row - 1) * 80 + 70), 10, shown.cells);
    PurchaseOrder order;
    ShownAmounts amounts;
    ASSERT_EQ(ReadOrderValues(changed, order, amounts), std::nullopt);
    const std::optional<double> ShownAmounts::*totals[] = {
        &ShownAmounts::subtotal, &ShownAmounts::tax, &ShownAmounts::grandTotal};
    if (shown.total == nullptr && shown.shown) {
      // Totals worked out from another extension: each is as its cell shows it.
      EXPECT_EQ(amounts.subtotal, 27.5);
      EXPECT_EQ(amounts.tax, 2.2);
      EXPECT_EQ(amounts.grandTotal, 33.7);
    } else {
      for (const auto total : totals) {
        EXPECT_EQ(amounts.*total, total == shown.total ? shown.shown : std::nullopt);
      }
    }
    for (std::size_t item = 0; item < amounts.extensions.size(); ++item) {
      EXPECT_EQ(amounts.extensions[item],
                item == 0 && shown.total == nullptr ? shown.shown : std::nullopt);
    }
    const float held = shown.total == &ShownAmounts::subtotal ? order.subtotal
                       : shown.total == &ShownAmounts::tax    ? order.tax
                       : shown.total != nullptr               ? order.grandTotal
                                                              : order.items[0].extension;
    EXPECT_EQ(held, shown.single);
    // Opened again, the form shows the file's own cells.
    const SavedOrder opened = Read(changed);
    EXPECT_EQ(opened.order, order);
    std::string painted;
    for (int column = 71; column <= 80; ++column) {
      painted += static_cast<char>(
          opened.cells[static_cast<std::size_t>((shown.row - 1) * 80 + column - 1)].character);
    }
    EXPECT_EQ(painted, shown.cells);
  }
}

TEST(SavedOrderTest, TextAFileHoldsWhereTheFormIsBlackIsShownInTheTextColour) {
  std::string changed = AcmeFile();
  changed[(8 - 1) * 80 + 68 - 1] = 'X';  // between a price and its rule
  // Row 9 is item 3, which the order leaves cleared, so its fields would otherwise be black.
  changed[(9 - 1) * 80 + 1 - 1] = 'Y';   // the catalogue number of a cleared item
  const SavedOrder saved = Read(changed);
  EXPECT_EQ(saved.cells[(8 - 1) * 80 + 68 - 1], (FormCell{'X', 14}));
  EXPECT_EQ(saved.cells[(9 - 1) * 80 + 1 - 1], (FormCell{'Y', 14}));
  // The whole field of the cleared item's catalogue number, its description still black.
  EXPECT_EQ(saved.cells[(9 - 1) * 80 + 11 - 1], (FormCell{' ', 14}));
  // Column 19 lies in the description, where the file has only blanks: lighting up one field
  // leaves the others of the item as they were.
  EXPECT_EQ(saved.cells[(9 - 1) * 80 + 19 - 1], (FormCell{' ', 0}));
  EXPECT_EQ(saved.order.items[2].catNo, "Y          ");
}

TEST(SavedOrderTest, CountsAreWrittenWithCommasBetweenThousands) {
  EXPECT_EQ(CountText(0), "0");
  EXPECT_EQ(CountText(999), "999");
  // The size of a saved order, as it appears in the refusal of a file with the wrong length.
  EXPECT_EQ(CountText(1842), "1,842");
  EXPECT_EQ(CountText(1234567890), "1,234,567,890");
}

// The reader's look for a blank field, eight cells at a time: a text of
// any length up to past two words, with one cell not blank anywhere in it.
TEST(SavedOrderTest, AFieldIsBlankOnlyWhenEveryCellIs) {
  for (std::size_t length = 0; length <= 17; ++length) {
    EXPECT_TRUE(saved_image::AllBlanks(std::string(length, ' '))) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string text(length, ' ');
      text[at] = '0';
      EXPECT_FALSE(saved_image::AllBlanks(text)) << length << " " << at;
    }
  }
}

// The reader's quick look at a value cell against the mask's own text:
// amounts of every size and sign, halves and neighbours of a cent, and
// cells that show the amount, a cent off, shifted, or with a blank turned
// into "0".
TEST(SavedOrderTest, AValueCellShowsAnAmountExactlyWhenItHoldsTheMasksText) {
  std::mt19937 random(2027);
  std::uniform_real_distribution<float> cents(-2e8f, 2e8f);
  std::uniform_int_distribution<int> magnitude(-3, 9);
  constexpr int kCells = 10;
  auto reference = [](std::string_view cells, std::string_view mask, float value) {
    const std::string text = screen::PrintedTextInCells(mask, value, kCells);
    return cells == std::string(kCells - text.size(), ' ') + text;
  };
  for (int round = 0; round < 200000; ++round) {
    const std::string_view mask = round % 3 == 0 ? "###.##" : round % 3 == 1 ? "####.##" : "####";
    const float scale = std::pow(10.0f, static_cast<float>(magnitude(random)));
    float value = std::round(cents(random)) / 100.0f * scale / 1e6f;
    if (round % 5 == 0) {
      value = (std::round(value * 100.0f) + 0.5f) / 100.0f;  // about half a cent
    }
    const float shownValue =
        round % 4 == 0 ? value : std::nextafter(value + (round % 4 - 2) * 0.01f, 0.0f);
    std::string cells = screen::PrintedTextInCells(mask, shownValue, kCells);
    cells.insert(0, kCells - cells.size(), ' ');
    if (round % 7 == 0) {
      cells = cells.substr(1) + " ";
    } else if (round % 11 == 0 && cells[0] == ' ') {
      cells[0] = '0';
    }
    ASSERT_EQ(saved_image::ShowsAsTheFormWrites(cells, saved_image::ValueMask(mask), value),
              reference(cells, mask, value))
        << "\"" << cells << "\" " << mask << " " << value;
  }
}

}  // namespace
}  // namespace lw::app::testing
