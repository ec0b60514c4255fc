// The CSV's dates and texts: ISO 8601 for a calendar date, the form's own
// text for any other; an apostrophe before a text a spreadsheet would run.

#include "batch/order_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/order_date.h"

namespace lw::batch {
namespace {

// The CSV of the orders, under their files' names.
std::string CsvLines(const std::vector<std::pair<std::string, app::PurchaseOrder>>& orders,
                     CsvRows rows) {
  std::string csv = CsvHeading(rows);
  for (const auto& [file, order] : orders) {
    csv += CsvRowsOf(rows, file, order, app::ShownAmounts{});
  }
  return csv;
}

app::PurchaseOrder Dated(std::string day, std::string month, std::string year) {
  app::PurchaseOrder order;
  order.orderDay.replace(0, day.size(), day);
  order.orderMonth.replace(0, month.size(), month);
  order.orderYear.replace(0, year.size(), year);
  return order;
}

// The second field of the first row after the heading.
std::string DateField(const app::PurchaseOrder& order) {
  const std::string csv = CsvLines({{"F.LWR", order}}, CsvRows::kOrders);
  const std::size_t row = csv.find("\r\n") + 2;
  const std::size_t date = csv.find(',', row) + 1;
  return csv.substr(date, csv.find(',', date) - date);
}

TEST(OrderCsvTest, ACalendarDateIsWrittenInIso8601AndAnyOtherAsTheFormShowsIt) {
  const std::pair<app::PurchaseOrder, std::string> cases[] = {
      {Dated("02", "01", "2027"), "2027-01-02"},
      {Dated(" 5", "3 ", "2026"), "2026-03-05"},  // blanks left by Right
      {Dated("29", "02", "2024"), "2024-02-29"},
      {Dated("29", "02", "2000"), "2000-02-29"},
      {Dated("29", "02", "2025"), "29/02/2025"},
      {Dated("29", "02", "1900"), "29/02/1900"},
      {Dated("31", "04", "2026"), "31/04/2026"},
      {Dated("00", "00", "0000"), "00/00/0000"},
      {Dated("1", "13", "2026"), "1/13/2026"},
      {Dated("", "03", "2026"), "/03/2026"},  // a blank day
      {Dated("1", "1", "26"), "1/1/26"},      // a year of two digits
      {Dated("1", "1", "0000"), "1/1/0000"},
      {Dated("1e", "1", "2026"), "1e/1/2026"},
      {Dated("+1", "1", "2026"), "'+1/1/2026"},  // a spreadsheet would work it out
      {Dated("-1", "1", "2026"), "-1/1/2026"},
      {Dated("", "", ""), ""},
  };
  for (const auto& [order, field] : cases) {
    SCOPED_TRACE(field);
    EXPECT_EQ(DateField(order), field);
  }
}

TEST(OrderCsvTest, ATextASpreadsheetWouldRunAsAFormulaIsWrittenAfterAnApostrophe) {
  app::PurchaseOrder order = Dated("02", "01", "2027");
  auto text = [](std::string typed, std::size_t width) {
    typed.resize(width, ' ');
    return typed;
  };
  order.orderedFrom = text("=HYPERLINK(\"http://x\",\"y\")", 67);
  order.items[0] = {text("+1-555", 11), 2, text("@SUM(A1:A9)", 40), 1.5f, 3.0f};
  order.items[1] = {text("-5", 11), 1, text("-12 Widgets =x", 40), 1.0f, 1.0f};
  const std::string csv =
      CsvLines({{"=1.LWR", order}, {"-503ACME.LWR", order}}, CsvRows::kLineItems);
  EXPECT_EQ(csv,
            "file,date,supplier,catalogue number,quantity,description,unit price,extension\r\n"
            "'=1.LWR,2027-01-02,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",'+1-555,2,'@SUM(A1:A9),"
            "1.50,3.00\r\n"
            "'=1.LWR,2027-01-02,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",-5,1,-12 Widgets =x,"
            "1.00,1.00\r\n"
            "-503ACME.LWR,2027-01-02,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",'+1-555,2,"
            "'@SUM(A1:A9),1.50,3.00\r\n"
            "-503ACME.LWR,2027-01-02,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",-5,1,-12 Widgets "
            "=x,1.00,1.00\r\n");
}

// Each text without the blanks that pad it, however many (less or more than
// eight, none, all), in UTF-8, quoted where it holds a comma or a quote.
TEST(OrderCsvTest, AFieldIsWrittenWithoutItsBlanksInUtf8) {
  app::PurchaseOrder order = Dated("02", "01", "2027");
  auto text = [](std::string typed, std::size_t width) {
    typed.resize(width, ' ');
    return typed;
  };
  order.orderedFrom = text("  Acme  Tools", 67);
  const std::string full(40, 'x');
  order.items[0] = {text("  A-1 B", 11), 1, full, 1.0f, 1.0f};
  order.items[1] = {text("12345678901", 11), 1,
                    text("\x9C"
                         "5, \"best\"",
                         40),
                    1.0f, 1.0f};
  order.items[2] = {text("", 11), 1, text("  \x01 x", 40), 1.0f, 1.0f};
  const std::string lead = "O.LWR,2027-01-02,Acme  Tools,";
  EXPECT_EQ(CsvLines({{"O.LWR", order}}, CsvRows::kLineItems),
            "file,date,supplier,catalogue number,quantity,description,unit price,extension\r\n" +
                lead + "A-1 B,1," + full + ",1.00,1.00\r\n" + lead +
                "12345678901,1,\"\u00A35, \"\"best\"\"\",1.00,1.00\r\n" + lead +
                ",1,\u263A x,1.00,1.00\r\n");
}

}  // namespace
}  // namespace lw::batch
