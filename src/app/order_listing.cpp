/*
 * Turns the saved orders of a directory into text for standard output, with a complaint on
 * standard error for what cannot be read. ListSavedOrders sorts the entries by name, loads them
 * one by one, drops those a list pattern does not match, and sorts the rest by date before
 * ListLines or CsvLines writes them. Order texts are held in code page 437: they are converted to
 * UTF-8 for output, but to folded code points for matching, where pattern and text must go through
 * the same folding.
 */
#include "app/order_listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/saved_order_file.h"
#include "platform/cp437.h"
#include "screen/number_text.h"

namespace lw::app {
namespace {

constexpr std::string_view kProgram = "ledgerwright: ";

struct ListedOrder {
  std::string file;
  PurchaseOrder order;
};

// Takes off blanks only, at both ends. The result points into the caller's text and must not
// outlive it. Text that is all blanks gives an empty view; without that case substr would be given
// npos and throw.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Utf8(std::string_view cp437) {
  return platform::Cp437ToUtf8(Trimmed(cp437));
}

// The date as the form shows it, each part without its blanks: "5/03/2026";
// nothing when the date was left blank.
std::string DateText(const PurchaseOrder& order) {
  const std::string_view day = Trimmed(order.orderDay);
  const std::string_view month = Trimmed(order.orderMonth);
  const std::string_view year = Trimmed(order.orderYear);
  if (day.empty() && month.empty() && year.empty()) {
    return "";
  }
  // The slashes stay when only some parts are blank: day 5 and year 2026 without a month give
  // "5//2026".
  return platform::Cp437ToUtf8(std::string(day) + "/" + std::string(month) + "/" +
                               std::string(year));
}

// The parts of the date read as numbers, the year first; a blank part is 0.
std::array<double, 3> DateKey(const PurchaseOrder& order) {
  // Arrays compare element by element, so with the year first they sort by time: "5/03/2026"
  // becomes {2026, 3, 5}.
  return {screen::TextToNumber(order.orderYear), screen::TextToNumber(order.orderMonth),
          screen::TextToNumber(order.orderDay)};
}

// A quantity of 0 marks a row that is no item; CsvLines skips the same rows, so this count agrees
// with the records it writes. A negative quantity counts.
int ItemCount(const PurchaseOrder& order) {
  return static_cast<int>(std::count_if(order.items.begin(), order.items.end(),
                                        [](const LineItem& item) { return item.quantity != 0; }));
}

// Small letters lie 0x20 above their capitals in both ranges: 0xC9 (É) becomes 0xE9 (é). 0xD7 is
// the multiplication sign, which the same step would turn into the division sign.
char32_t Folded(char32_t character) {
  if ((character >= U'A' && character <= U'Z') ||
      (character >= 0xC0 && character <= 0xDE && character != 0xD7)) {
    return character + 0x20;
  }
  return character;
}

bool Contains(const std::u32string& text, const std::u32string& pattern) {
  return text.find(pattern) != std::u32string::npos;
}

// The pattern must be folded already. It has to lie within a single field, so words split between
// supplier and comments do not match. Item rows are searched whatever their quantity, even those
// ItemCount leaves out.
bool Matches(const PurchaseOrder& order, const std::u32string& pattern) {
  if (pattern.empty() || Contains(FoldedFromCp437(order.orderedFrom), pattern) ||
      Contains(FoldedFromCp437(order.comments), pattern)) {
    return true;
  }
  return std::any_of(order.items.begin(), order.items.end(), [&](const LineItem& item) {
    return Contains(FoldedFromCp437(item.catNo), pattern) ||
           Contains(FoldedFromCp437(item.description), pattern);
  });
}

// A file name as one field of a line of the listing or of a message: a
// control character (a line break, a tab, the start of a terminal's escape
// sequence) is shown as "?", as ls shows it.
std::string NameInLine(std::string name) {
  // Without the cast, the bytes of accented UTF-8 letters would be negative where char is signed,
  // and would be replaced as control characters.
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, '?');
  return name;
}

// The characters a terminal shows for UTF-8 text: every byte but the
// continuation bytes.
std::size_t ShownWidth(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Writes the shortest decimal that reads back as the same float, so 8.125 stays "8.125" where
// AmountText would give "8.13". A negative zero is replaced first, or it would come out as "-0".
// The longest float in fixed form fits the 64 characters.
std::string PercentText(float percent) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, percent == 0 ? 0.0f : percent,
                                    std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

// The headings appear only in the aligned form and only above at least one order. Tab-separated
// output is thus data alone, and an empty result is empty text in both forms.
std::string ListLines(const std::vector<ListedOrder>& orders, bool aligned) {
  std::vector<std::array<std::string, 5>> rows;
  if (aligned && !orders.empty()) {
    rows.push_back({"File", "Date", "Supplier", "Items", "Grand total"});
  }
  for (const ListedOrder& listed : orders) {
    rows.push_back({NameInLine(listed.file), DateText(listed.order), Utf8(listed.order.orderedFrom),
                    std::to_string(ItemCount(listed.order)), AmountText(listed.order.grandTotal)});
  }
  std::string out;
  if (!aligned) {
    for (const auto& row : rows) {
      out += row[0] + "\t" + row[1] + "\t" + row[2] + "\t" + row[3] + "\t" + row[4] + "\n";
    }
    return out;
  }
  // The heading row is among the rows measured, so a column is never narrower than its title.
  std::array<std::size_t, 5> widths{};
  for (const auto& row : rows) {
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], ShownWidth(row[column]));
    }
  }
  // Counts and amounts stand right-aligned, the texts left-aligned.
  constexpr std::array<bool, 5> kRightAligned = {false, false, false, true, true};
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
      // Padding is worked out in shown characters, not bytes, or accented names would push the
      // later columns out of line. Each width is the largest of its column, so the unsigned
      // subtraction cannot wrap.
      const std::string padding(widths[column] - ShownWidth(row[column]), ' ');
      if (column > 0) {
        line += "  ";
      }
      line += kRightAligned[column] ? padding + row[column] : row[column] + padding;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

// One field of a CSV record (RFC 4180): quoted when it holds a comma, a
// quote or a line break, its quotes doubled.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  // For example, 5" pipe becomes "5"" pipe".
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

// An empty field still gets its comma, so the later fields keep their columns.
std::string CsvRecord(std::initializer_list<std::string> fields) {
  std::string record;
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) {
      record += ',';
    }
    first = false;
    record += CsvField(field);
  }
  return record + "\r\n";
}

// The heading record is written even when there are no orders. File names go in unchanged, unlike
// in ListLines, because CsvField can quote a line break. In the line item form an order's file,
// date and supplier are repeated for each item, and an order without items leaves no record.
std::string CsvLines(const std::vector<ListedOrder>& orders, ListingKind kind) {
  std::string out;
  if (kind == ListingKind::kCsvLineItems) {
    out += CsvRecord({"file", "date", "supplier", "catalogue number", "quantity", "description",
                      "unit price", "extension"});
    for (const ListedOrder& listed : orders) {
      for (const LineItem& item : listed.order.items) {
        if (item.quantity == 0) {
          continue;  // a cleared item
        }
        out += CsvRecord({listed.file, DateText(listed.order), Utf8(listed.order.orderedFrom),
                          Utf8(item.catNo), std::to_string(item.quantity), Utf8(item.description),
                          AmountText(item.unitPrice), AmountText(item.extension)});
      }
    }
    return out;
  }
  out += CsvRecord({"file", "date", "supplier", "items", "subtotal", "shipping charges",
                    "other charges", "tax percent", "tax", "grand total"});
  for (const ListedOrder& listed : orders) {
    const PurchaseOrder& order = listed.order;
    out += CsvRecord(
        {listed.file, DateText(order), Utf8(order.orderedFrom), std::to_string(ItemCount(order)),
         AmountText(order.subtotal), AmountText(order.shipping), AmountText(order.otherCharges),
         PercentText(order.taxPercent), AmountText(order.tax), AmountText(order.grandTotal)});
  }
  return out;
}

}  // namespace

// Rounds on decimal digits rather than by binary arithmetic: 12.345 gives the digits "1234" and a
// rounding digit of 5, so "1235", then "12.35". The sign is set aside until the end, so halves
// round away from zero: -0.125 becomes "-0.13".
std::string AmountText(float amount) {
  if (!std::isfinite(amount)) {
    // A NaN fails the comparison, so it loses the first character of its text just as positive
    // infinity does.
    return screen::NumberToText(amount).substr(amount < 0 ? 0 : 1);
  }
  constexpr int kDecimals = 2;
  const double magnitude = std::fabs(static_cast<double>(amount));
  // The digits from the units (or the first digit) down to the hundredths.
  std::string digits;
  int firstPower = 0;
  int roundingDigit = 0;
  if (magnitude != 0) {
    const screen::SignificantDigits sixteen = screen::SixteenSignificantDigits(magnitude);
    // The digit at a power of ten. Places outside the sixteen digits read as 0, both those before
    // the first digit and those after the last.
    auto digitAt = [&](int power) {
      const int index = sixteen.firstPower - power;
      return index >= 0 && index < screen::SignificantDigits::kCount
                 ? sixteen.digits[static_cast<std::size_t>(index)] - '0'
                 : 0;
    };
    // Starting no lower than the units gives small amounts their leading zeros: 0.05 has its first
    // digit at power -2 and yields "005", so "0.05".
    firstPower = std::max(sixteen.firstPower, 0);
    for (int power = firstPower; power >= -kDecimals; --power) {
      digits += static_cast<char>('0' + digitAt(power));
    }
    // The thousandths digit alone decides, since a half goes up whatever follows it.
    roundingDigit = digitAt(-kDecimals - 1);
  } else {
    digits = std::string(1 + kDecimals, '0');
  }
  if (roundingDigit >= 5) {
    // Carries through trailing nines: 9.996 has the digits "999", which become "000"; the index
    // runs below 0 and a 1 goes in front, giving "10.00".
    int index = static_cast<int>(digits.size()) - 1;
    for (; index >= 0 && digits[static_cast<std::size_t>(index)] == '9'; --index) {
      digits[static_cast<std::size_t>(index)] = '0';
    }
    if (index < 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[static_cast<std::size_t>(index)];
    }
  }
  // Counted after the carry, which may have added a digit. There are at least three digits, so one
  // or more is left before the point.
  const std::size_t integerDigits = digits.size() - kDecimals;
  std::string text = digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
  // Zero has no sign, however small the amount that rounds to it.
  if (amount < 0 && digits.find_first_not_of('0') != std::string::npos) {
    text.insert(text.begin(), '-');
  }
  return text;
}

std::u32string FoldedFromUtf8(std::string_view utf8) {
  std::u32string folded;
  for (std::size_t index = 0; index < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[index]);
    // The length of the sequence from its lead byte, and the lead's own bits.
    std::size_t length = 0;
    char32_t character = 0;
    if (lead < 0x80) {
      length = 1;
      character = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      character = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      character = lead & 0x07;
    }
    // The length is checked against the end of the text before any continuation byte is read, so a
    // sequence cut short is invalid, not read past the end.
    bool valid = length > 0 && index + length <= utf8.size();
    for (std::size_t next = 1; valid && next < length; ++next) {
      const auto byte = static_cast<unsigned char>(utf8[index + next]);
      valid = (byte & 0xC0) == 0x80;
      // Each continuation byte adds six bits: C3 89 gives 3, then 3 * 64 + 9 = 0xC9, which folds
      // to 0xE9.
      character = (character << 6) | (byte & 0x3F);
    }
    if (!valid) {
      // Moves on by one byte only, so a good character right after a broken lead byte is still
      // read.
      folded += U'\uFFFD';
      ++index;
      continue;
    }
    folded += Folded(character);
    index += length;
  }
  return folded;
}

std::u32string FoldedFromCp437(std::string_view cp437) {
  std::u32string folded;
  for (const char c : cp437) {
    folded += Folded(platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  }
  return folded;
}

// Only a directory that cannot be read sets exit code 1, with nothing on standard output. Files
// passed over are reported but leave the code at 0.
ListingOutput ListSavedOrders(platform::ReadOnlyFiles& files, const ListingRequest& request) {
  ListingOutput output;
  auto listing = files.ListDirectory(request.directory);
  if (const auto* problem = std::get_if<platform::FileProblem>(&listing)) {
    const std::string where =
        request.directory == "." ? "the current directory" : "the directory " + request.directory;
    output.err = std::string(kProgram) + "cannot read " + where + ": " + problem->reason + "\n";
    output.exitCode = 1;
    return output;
  }
  auto& entries = std::get<std::vector<platform::DirectoryEntry>>(listing);
  // Directory entries are put in name order here for two reasons: the messages follow it, and the
  // stable sort by date keeps it among equal dates.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });

  const std::u32string pattern = FoldedFromUtf8(request.pattern);
  std::vector<ListedOrder> orders;
  for (const platform::DirectoryEntry& entry : entries) {
    if (entry.kind == platform::EntryKind::kDirectory) {
      continue;
    }
    // An entry that is neither a file nor a directory is reported without an attempt to load it.
    auto loaded =
        entry.kind == platform::EntryKind::kFile
            ? LoadSavedOrder(files, request.directory + "/" + entry.name)
            : std::variant<SavedOrder, UnreadableOrder>(UnreadableOrder{"not a regular file"});
    if (const auto* unreadable = std::get_if<UnreadableOrder>(&loaded)) {
      output.err += std::string(kProgram) + "passed over " + NameInLine(entry.name) + ": " +
                    unreadable->reason + "\n";
      continue;
    }
    PurchaseOrder& order = std::get<SavedOrder>(loaded).order;
    // The pattern narrows the list alone; both CSV forms take all the orders that load.
    if (request.kind != ListingKind::kList || Matches(order, pattern)) {
      orders.push_back({entry.name, std::move(order)});
    }
  }
  // Oldest first; orders of one date by their file names (already in order).
  std::stable_sort(orders.begin(), orders.end(), [](const ListedOrder& a, const ListedOrder& b) {
    return DateKey(a.order) < DateKey(b.order);
  });

  output.out = request.kind == ListingKind::kList ? ListLines(orders, request.aligned)
                                                  : CsvLines(orders, request.kind);
  return output;
}

}  // namespace lw::app
