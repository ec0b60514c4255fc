// The saved orders of a directory: --list, its pattern, and --csv read back
// with Python's csv module; files that are no order, read from a real
// directory.

#include "batch/saved_order_listing.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/order/saved_order_file.h"
#include "app/order_script.h"
#include "batch/memory_scratch.h"
#include "platform/dos_files_temp_directory.h"
#include "platform/linux/linux_read_only_files.h"

namespace lw::batch::testing {
namespace {

// Runs the listing and the CSV exports over temporary directories filled with orders made by
// scripts, and compares what they write with whole expected texts. A wrapper gives the listing two
// string sinks and a scratch space in memory, then returns both texts and the exit code in this
// struct. CSV output goes on through Python, which turns it back into records, so the tests check
// fields and not only bytes. Amounts are checked against the cells of the saved file itself. The
// last test leaves the listing aside and loads single files, in a child process where permissions
// matter.
struct ListingOutput {
  std::string out;
  std::string err;
  int exitCode = 0;
};

// The listing written whole into strings.
ListingOutput ListSavedOrders(platform::ReadOnlyFiles& files, const ListingRequest& request) {
  platform::StringSink out;
  platform::StringSink err;
  // New for each listing, with its failure count left at 0, so no add to it fails here.
  MemoryScratch scratch;
  // The qualified name means the function under test, not this wrapper of the same name.
  const int exitCode = batch::ListSavedOrders(files, request, {out, err, scratch});
  return {out.Text(), err.Text(), exitCode};
}

using app::LoadSavedOrder;
using app::UnreadableOrder;
using app::testing::AcmeOrder;
using app::testing::OrderScript;
using app::testing::SavedFileOf;

OrderScript Script(std::vector<std::string> header) {
  OrderScript script;
  // Fills the fields a test leaves out with empty texts. The lists below stop at the eleventh
  // field, the supplier, after day, month, year and seven empty ones.
  header.resize(15);
  script.header = std::move(header);
  return script;
}

// Four orders of three dates and none, a file that is too short, one that
// ends wrongly and a subdirectory.
class SavedOrdersDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    directory.Write("1503ACME.LWR", SavedFileOf(AcmeOrder()));
    // The byte 82h is an accented e in code page 437, and the listings must give it as UTF-8. The
    // quotes and the comma in the name make the CSV quote the field.
    OrderScript cafe =
        Script({"02", "01", "2026", "", "", "", "", "", "", "", "Caf\x82 \"Le Quai\", Paris"});
    // Typed in small letters, and expected as MUG-1 in the CSV. Four at 3.25 make 13.00, and the
    // other charges of 1.50 bring the total to 14.50.
    cafe.items[0] = {"mug-1", "4", "Mugs, \"large\"", "3.25"};
    cafe.comments = "Ship before Friday";
    cafe.otherCharges = "1.5";
    directory.Write("0201CAFE.LWR", SavedFileOf(cafe));
    OrderScript zebra = Script({"28", "12", "2025", "", "", "", "", "", "", "", "Zebra Supplies"});
    // A charge without any line item: the total is 5.00 with 0 items, and the CSV of line items
    // has no row for this order.
    zebra.shipping = "5";
    directory.Write("2812ZEBR.LWR", SavedFileOf(zebra));
    directory.Write("----NOBO.LWR",
                    SavedFileOf(Script({"", "", "", "", "", "", "", "", "", "", "Nobody"})));
    directory.Write("notes.txt", "to do\n");
    std::string broken = SavedFileOf(AcmeOrder());
    // Replaces the last byte and keeps the length, so the file passes the check of its size and is
    // refused only for its ending.
    broken.back() = '\r';
    directory.Write("BROKEN.LWR", broken);
    // Neither listed nor told of: no expected text below names it.
    std::filesystem::create_directory(directory.path() / "old");
  }

  ListingOutput List(ListingKind kind, std::string pattern = "", bool aligned = false) {
    ListingRequest request;
    request.kind = kind;
    request.directory = directory.string();
    request.pattern = std::move(pattern);
    request.aligned = aligned;
    return ListSavedOrders(files, request);
  }

  platform::testing::TempDirectory directory;
  platform::LinuxReadOnlyFiles files;
};

// Compared whole, so the order counts too: BROKEN.LWR comes before notes.txt, as capitals come
// before small letters in ASCII.
constexpr const char* kPassedOver =
    "ledgerwright: passed over BROKEN.LWR: not a saved order: it does not end in a carriage "
    "return and a line feed\n"
    "ledgerwright: passed over notes.txt: not a saved order: it holds 6 bytes where a saved "
    "order holds 1,842\n";

TEST_F(SavedOrdersDirectory, ListsTheOrdersInDateOrderTabSeparatedAndNamesTheOtherFiles) {
  const ListingOutput listing = List(ListingKind::kList);
  // The order is the calendar's, not that of the text: 28/12/2025 stands before 02/01/2026, though
  // its first digit is greater. The order without a date comes first.
  EXPECT_EQ(listing.out,
            "----NOBO.LWR\t\tNobody\t0\t0.00\n"
            "2812ZEBR.LWR\t28/12/2025\tZebra Supplies\t0\t5.00\n"
            "0201CAFE.LWR\t02/01/2026\tCaf\u00e9 \"Le Quai\", Paris\t1\t14.50\n"
            "1503ACME.LWR\t15/03/2026\tAcme Tools\t2\t33.70\n");
  EXPECT_EQ(listing.err, kPassedOver);
  EXPECT_EQ(listing.exitCode, 0);
}

TEST_F(SavedOrdersDirectory, ListsInAlignedColumnsForATerminal) {
  // Columns are padded by characters, not bytes. The cafe's name is the longest supplier with 21
  // characters, and its accented letter takes two bytes but one column; two blanks then part it
  // from the next column.
  EXPECT_EQ(List(ListingKind::kList, "", true).out,
            "File          Date        Supplier               Items  Grand total\n"
            "----NOBO.LWR              Nobody                     0         0.00\n"
            "2812ZEBR.LWR  28/12/2025  Zebra Supplies             0         5.00\n"
            "0201CAFE.LWR  02/01/2026  Caf\u00e9 \"Le Quai\", Paris      1        14.50\n"
            "1503ACME.LWR  15/03/2026  Acme Tools                 2        33.70\n");
}

TEST_F(SavedOrdersDirectory, APatternKeepsTheOrdersThatHoldItIgnoringCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"widget", "1503ACME.LWR"},     // a description
      {"AB-100", "1503ACME.LWR"},     // a catalogue number
      {"caf\u00c9", "0201CAFE.LWR"},  // the supplier, an accented capital
      {"FRIDAY", "0201CAFE.LWR"},     // the comments
      {"s", "2812ZEBR.LWR 0201CAFE.LWR 1503ACME.LWR"},
      {"2026", ""},  // the date is not searched
      {"\xff", ""},  // not UTF-8
  };
  for (const auto& [pattern, names] : cases) {
    SCOPED_TRACE(pattern);
    std::string listed;
    const ListingOutput listing = List(ListingKind::kList, pattern);
    // Each name here has 12 characters, so the start of a line is enough to take it. The step
    // relies on every line ending in a line feed: after the last one, the position equals the size
    // and the loop ends.
    for (std::size_t at = 0; at < listing.out.size(); at = listing.out.find('\n', at) + 1) {
      listed += (listed.empty() ? "" : " ") + listing.out.substr(at, 12);
    }
    EXPECT_EQ(listed, names);
    // The pattern chooses among the orders only. Files that are no order are told of even when
    // nothing matches.
    EXPECT_EQ(listing.err, kPassedOver);
  }
}

// The CSV as Python's csv module reads it: records of fields.
std::vector<std::vector<std::string>> ReadWithPython(const std::string& csv) {
  platform::testing::TempDirectory scratch;
  scratch.Write("out.csv", csv);
  // With newline="" Python leaves the line ends to the csv module, and strict=True makes bad
  // quoting an error instead of a guess. Fields are joined by 1Fh and records ended by 1Eh, so
  // commas, quotes and line ends inside a field come through unharmed. The path goes to the shell
  // unquoted and must hold no blanks.
  const std::string command =
      "python3 -c 'import csv, sys\n"
      "with open(sys.argv[1], newline=\"\", encoding=\"utf-8\") as f:\n"
      "    for row in csv.reader(f, strict=True):\n"
      "        sys.stdout.write(\"\\x1f\".join(row) + \"\\x1e\")' " +
      (scratch.path() / "out.csv").string();
  std::string output;
  if (FILE* python = popen(command.c_str(), "r")) {
    char buffer[4096];
    // Reads to the end of the output before pclose, so that Python is never cut off while it still
    // writes.
    for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, python)) > 0;) {
      output.append(buffer, count);
    }
    // An exception in the script, such as one for bad quoting, gives a status other than 0 and
    // fails the test here.
    EXPECT_EQ(pclose(python), 0) << "python3 failed on\n" << csv;
  } else {
    ADD_FAILURE() << "python3 did not start";
  }
  std::vector<std::vector<std::string>> records;
  for (std::size_t at = 0; at < output.size();) {
    const std::size_t end = output.find('\x1e', at);
    std::vector<std::string> fields;
    for (std::size_t field = at;;) {
      const std::size_t next = output.find('\x1f', field);
      // A separator past the end of this record belongs to a later one, so the rest up to the end
      // is the last field. For a, 1Fh, b, 1Eh, c, 1Eh the first record ends at 3 and gives a and
      // b; the next starts at 4 and gives c.
      if (next == std::string::npos || next > end) {
        fields.push_back(output.substr(field, end - field));
        break;
      }
      fields.push_back(output.substr(field, next - field));
      field = next + 1;
    }
    records.push_back(fields);
    at = end + 1;
  }
  return records;
}

// Every line of RFC 4180 ends in CR LF.
bool EveryLineEndsInCrLf(const std::string& text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    // The test for 0 comes first, as a line feed at the very start has no byte before it to look
    // at.
    if (at == 0 || text[at - 1] != '\r') {
      return false;
    }
  }
  // Empty text does not pass, and neither does a last line left without its ending, which the loop
  // alone would not notice.
  return !text.empty() && text.ends_with("\r\n");
}

TEST_F(SavedOrdersDirectory, CsvHasARowForEachLineItemQuotedAsPythonReadsIt) {
  const ListingOutput csv = List(ListingKind::kCsvLineItems);
  EXPECT_TRUE(EveryLineEndsInCrLf(csv.out)) << csv.out;
  // Looks at the raw bytes as well: the field stands in quotes and each quote inside it is
  // doubled.
  EXPECT_NE(csv.out.find("\"Caf\u00e9 \"\"Le Quai\"\", Paris\""), std::string::npos) << csv.out;
  // Only the orders with line items appear, one row for each item, with dates in ISO 8601 where
  // the plain listing keeps the form's own.
  const std::vector<std::vector<std::string>> expected = {
      {"file", "date", "supplier", "catalogue number", "quantity", "description", "unit price",
       "extension"},
      {"0201CAFE.LWR", "2026-01-02", "Caf\u00e9 \"Le Quai\", Paris", "MUG-1", "4",
       "Mugs, \"large\"", "3.25", "13.00"},
      {"1503ACME.LWR", "2026-03-15", "Acme Tools", "AB-100", "3", "Widgets", "2.50", "7.50"},
      {"1503ACME.LWR", "2026-03-15", "Acme Tools", "CD-7", "2", "Gadgets, large", "10.00", "20.00"},
  };
  EXPECT_EQ(ReadWithPython(csv.out), expected);
  EXPECT_EQ(csv.err, kPassedOver);
}

TEST_F(SavedOrdersDirectory, CsvOfOrdersHasARowForEachOrderWithItsChargesTaxAndTotals) {
  const ListingOutput csv = List(ListingKind::kCsvOrders);
  EXPECT_TRUE(EveryLineEndsInCrLf(csv.out)) << csv.out;
  // For Acme, 3 at 2.50 and 2 at 10.00 make 27.50; 8 percent of that is 2.20, and with 4.00 for
  // shipping the total is 33.70.
  const std::vector<std::vector<std::string>> expected = {
      {"file", "date", "supplier", "items", "subtotal", "shipping charges", "other charges",
       "tax percent", "tax", "grand total"},
      {"----NOBO.LWR", "", "Nobody", "0", "0.00", "0.00", "0.00", "0", "0.00", "0.00"},
      {"2812ZEBR.LWR", "2025-12-28", "Zebra Supplies", "0", "0.00", "5.00", "0.00", "0", "0.00",
       "5.00"},
      {"0201CAFE.LWR", "2026-01-02", "Caf\u00e9 \"Le Quai\", Paris", "1", "13.00", "0.00", "1.50",
       "0", "0.00", "14.50"},
      {"1503ACME.LWR", "2026-03-15", "Acme Tools", "2", "27.50", "4.00", "0.00", "8", "2.20",
       "33.70"},
  };
  EXPECT_EQ(ReadWithPython(csv.out), expected);
}

// The amount a value cell (columns 71 to 80 of `row`) shows, without the
// blanks and the overflow mark.
std::string ShownAmount(const std::string& file, int row) {
  // The file holds its rows of 80 cells one after another with no line ends between them. Row 7
  // starts at byte 480, so its value cell is the ten bytes from 550.
  std::string cells = file.substr(static_cast<std::size_t>((row - 1) * 80 + 70), 10);
  // A cell of nothing but blanks and marks gives an empty text, since erase then takes everything.
  cells.erase(0, cells.find_first_not_of(" %"));
  return cells;
}

// The extensions and totals listed and exported are those the value cells
// show: an order the form made with amounts too wide for their masks, and
// cells another program wrote with amounts no single holds to the cent
// (555552.20, whose nearest single 555552.1875 the form shows as .19).
TEST(SavedOrdersAmounts, AreThoseTheValueCellsShow) {
  OrderScript large = AcmeOrder();
  // 9,999 at 55.56 comes to about 555,544, and the totals grow with it.
  large.items[0] = {"ab-100", "9999", "Widgets", "55.56"};
  large.taxPercent = "7.25";
  const std::string acme = SavedFileOf(AcmeOrder());
  // The cells must be exactly ten characters, blank or mark included; any other length would
  // change the file's size and have it refused as no order.
  auto withCells = [&](int row, std::string cells) {
    std::string file = acme;
    file.replace(static_cast<std::size_t>((row - 1) * 80 + 70), 10, cells);
    return file;
  };
  // Each altered file has one cell changed and the rest left as Acme's: the tax, the subtotal, the
  // grand total, then the first item's extension. The sums no longer agree, so an amount worked
  // out afresh from the other cells would differ from the one shown.
  const std::string cases[] = {
      SavedFileOf(large),          withCells(22, " 555552.20"), withCells(21, "%555552.20"),
      withCells(23, "%555552.20"), withCells(7, "%555552.20"),
  };
  for (const std::string& file : cases) {
    // Rows 7 to 23, from the first line item to the grand total.
    SCOPED_TRACE(file.substr(6 * 80, 17 * 80));
    platform::testing::TempDirectory directory;
    directory.Write("1503ACME.LWR", file);
    platform::LinuxReadOnlyFiles files;
    auto list = [&](ListingKind kind) {
      ListingRequest request;
      request.kind = kind;
      request.directory = directory.string();
      const ListingOutput output = ListSavedOrders(files, request);
      // Also shows that a file with altered cells is still taken for an order, as a refusal would
      // be told here.
      EXPECT_EQ(output.err, "");
      return ReadWithPython(output.out);
    };
    const auto items = list(ListingKind::kCsvLineItems);
    // The heading and two items. It must hold before the rows are indexed, so it stops the test
    // where an EXPECT would go on.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1][7], ShownAmount(file, 7));
    EXPECT_EQ(items[2][7], ShownAmount(file, 8));
    const auto orders = list(ListingKind::kCsvOrders);
    ASSERT_EQ(orders.size(), 2u);
    // Fields count from 0: 4 is the subtotal, 8 the tax and 9 the grand total, shown in rows 21,
    // 22 and 23.
    EXPECT_EQ(orders[1][4], ShownAmount(file, 21));
    EXPECT_EQ(orders[1][8], ShownAmount(file, 22));
    EXPECT_EQ(orders[1][9], ShownAmount(file, 23));
    ListingRequest listing;
    listing.directory = directory.string();
    const std::string line = ListSavedOrders(files, listing).out;
    // The grand total is the last field of the only line, so what follows the last tab is the
    // amount and the line feed.
    EXPECT_EQ(line.substr(line.rfind('\t') + 1), ShownAmount(file, 23) + "\n");
  }
}

TEST(SavedOrdersEmptyDirectory, ListsNothingAndCsvIsItsHeaderAlone) {
  platform::testing::TempDirectory directory;
  platform::LinuxReadOnlyFiles files;
  ListingRequest request;
  request.directory = directory.string();
  const ListingOutput listing = ListSavedOrders(files, request);
  EXPECT_EQ(listing.out, "");
  EXPECT_EQ(listing.err, "");
  EXPECT_EQ(listing.exitCode, 0);
  request.kind = ListingKind::kCsvOrders;
  // The heading is written even when there is no order to put under it.
  EXPECT_EQ(ReadWithPython(ListSavedOrders(files, request).out).size(), 1u);
}

// Orders of one date are listed in the byte order of their names, whether
// the names differ within their first eight bytes or after them, end there,
// or hold bytes above 127.
TEST(SavedOrdersNames, OrdersOfOneDateAreListedInTheOrderOfTheirNames) {
  platform::testing::TempDirectory directory;
  // The expected order, byte by byte: a name comes before any longer one it begins, and after
  // ABCDEFGH the full stop (2Eh) precedes A (41h), which precedes C3h. A comparison of signed
  // chars would put the bytes above 127 first. One literal is split so that its A is not read as
  // part of the hex escape.
  const std::vector<std::string> names = {"ABCDEFG",
                                          "ABCDEFGH",
                                          "ABCDEFGH.LWR",
                                          "ABCDEFGHA.LWR",
                                          "ABCDEFGH\xC3\xA9.LWR",
                                          "ZZ",
                                          "\xC3\xA9"
                                          "A",
                                          "\xC4\x80"};
  // Written last name first, so that an order of creation cannot pass for the order of names.
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    directory.Write(*name, SavedFileOf(AcmeOrder()));
  }
  platform::LinuxReadOnlyFiles files;
  ListingRequest request;
  request.directory = directory.string();
  std::vector<std::string> listed;
  const std::string out = ListSavedOrders(files, request).out;
  for (std::size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
    listed.push_back(out.substr(at, out.find('\t', at) - at));
  }
  EXPECT_EQ(listed, names) << out;
}

TEST(SavedOrdersNames, AControlCharacterInAFileNameIsShownAsAQuestionMark) {
  platform::testing::TempDirectory directory;
  // The escape, the bell and the line feed each become one question mark. The single byte of
  // content makes it no order, so the name is shown in the error text.
  directory.Write("A\x1b]0;title\a\n.LWR", "x");
  platform::LinuxReadOnlyFiles files;
  ListingRequest request;
  request.directory = directory.string();
  EXPECT_EQ(ListSavedOrders(files, request).err,
            "ledgerwright: passed over A?]0;title??.LWR: not a saved order: it holds 1 bytes where "
            "a saved order holds 1,842\n");
}

TEST(SavedOrdersNames, AnOrderUnderAHostileNameIsListedAndExportedWithoutControlCharacters) {
  platform::testing::TempDirectory directory;
  // An xterm title, a C1 CSI as a raw byte and as a UTF-8 character, a byte that is no UTF-8.
  directory.Write(
      "A\x1b]0;x\a\x9b"
      "2J\u009b"
      "2J\xff.LWR",
      SavedFileOf(AcmeOrder()));
  platform::LinuxReadOnlyFiles files;
  ListingRequest request;
  request.directory = directory.string();
  // The two-byte character U+009B gives one question mark, as do the raw 9Bh and the FFh that are
  // not UTF-8. The printable rest of each sequence stays.
  const std::string shown = "A?]0;x??2J?2J?.LWR";
  request.aligned = true;
  const std::string aligned = ListSavedOrders(files, request).out;
  // Starts after the heading line. The name is the widest entry of its column, so exactly the two
  // blanks between columns follow it; padding counted from the name's raw bytes would give more.
  EXPECT_EQ(aligned.substr(aligned.find('\n') + 1, shown.size() + 2), shown + "  ") << aligned;
  request.aligned = false;
  EXPECT_EQ(ListSavedOrders(files, request).out, shown + "\t15/03/2026\tAcme Tools\t2\t33.70\n");
  request.kind = ListingKind::kCsvOrders;
  EXPECT_EQ(ReadWithPython(ListSavedOrders(files, request).out).at(1).at(0), shown);
}

TEST(SavedOrdersMissingDirectory, IsAFailureWithTheSystemsReason) {
  platform::LinuxReadOnlyFiles files;
  ListingRequest request;
  request.directory = "/nonexistent/orders";
  const ListingOutput listing = ListSavedOrders(files, request);
  EXPECT_EQ(listing.out, "");
  EXPECT_EQ(listing.err,
            "ledgerwright: cannot read the directory /nonexistent/orders: No such file or "
            "directory\n");
  // Unlike a file passed over, which leaves the exit code at 0, a directory that cannot be read
  // ends with 1.
  EXPECT_EQ(listing.exitCode, 1);
}

// What LoadSavedOrder says of `path`, read as a user without special rights:
// a child process that drops root's rights first, when it has them.
std::string RefusalAsAnOrdinaryUser(const std::string& path) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return "no pipe";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    // Root reads a file whatever its permission bits say, so the rights must go before the load.
    // The group is changed first, because after setuid the process may no longer change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(1);
    }
    platform::LinuxReadOnlyFiles files;
    const auto loaded = LoadSavedOrder(files, path);
    const std::string reason = std::holds_alternative<UnreadableOrder>(loaded)
                                   ? std::get<UnreadableOrder>(loaded).reason
                                   : "an order";
    const ssize_t written = write(pipeEnds[1], reason.data(), reason.size());
    // _exit and not exit: the child is a copy of the test program and must not run its exit
    // handlers or flush its copied output buffers.
    _exit(written == static_cast<ssize_t>(reason.size()) ? 0 : 1);
  }
  // The parent has to close its own copy of the writing end, or the read below would never meet
  // the end of the pipe and would wait for ever.
  close(pipeEnds[1]);
  std::string reason;
  char buffer[256];
  for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    reason.append(buffer, static_cast<std::size_t>(count));
  }
  close(pipeEnds[0]);
  int status = 0;
  // Called only after the pipe is drained, to reap the child. A child that ended without writing
  // shows as an empty reason, which equals none of the expected texts.
  waitpid(child, &status, 0);
  return reason;
}

TEST(SavedOrderFileTest, AFileThatCannotBeReadIsRefusedWithTheSystemsReason) {
  platform::testing::TempDirectory directory;
  directory.Write("1503ACME.LWR", SavedFileOf(AcmeOrder()));
  directory.Write("LOCKED.LWR", SavedFileOf(AcmeOrder()));
  // Lets the child enter the directory under its other user, so that only the file's own bits can
  // refuse it.
  std::filesystem::permissions(directory.path(), std::filesystem::perms::all);
  std::filesystem::permissions(directory.path() / "LOCKED.LWR", std::filesystem::perms::none);
  std::filesystem::create_directory(directory.path() / "DIR.LWR");
  platform::LinuxReadOnlyFiles files;
  auto reason = [&](const std::string& name) {
    const auto loaded = LoadSavedOrder(files, (directory.path() / name).string());
    return std::holds_alternative<UnreadableOrder>(loaded)
               ? std::get<UnreadableOrder>(loaded).reason
               : "an order";
  };
  EXPECT_EQ(reason("1503ACME.LWR"), "an order");
  EXPECT_EQ(reason("MISSING.LWR"), "No such file or directory");
  EXPECT_EQ(reason("DIR.LWR"), "Is a directory");
  EXPECT_EQ(RefusalAsAnOrdinaryUser((directory.path() / "LOCKED.LWR").string()),
            "Permission denied");
  // The counterpart of the check above: the same child reads a file that is not locked, so the
  // refusal was not due to the directory.
  EXPECT_EQ(RefusalAsAnOrdinaryUser((directory.path() / "1503ACME.LWR").string()), "an order");
  const auto fifo = directory.path() / "PIPE.LWR";
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test;
  // the load has to return with a refusal instead.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(reason("PIPE.LWR"), "Not a regular file");
}

}  // namespace
}  // namespace lw::batch::testing
