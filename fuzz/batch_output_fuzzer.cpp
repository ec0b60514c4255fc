// Any names and any cells through the batch modes (--list on a terminal and
// into a pipe, --csv, --csv=orders): the output and the messages hold no
// control character but line ends (and tabs in the piped listing) and are
// UTF-8; the CSV reads back as RFC 4180 with no field beginning with a
// formula character; every file is listed or passed over; a file refused
// for a control byte names its cell; and every amount listed is the one the
// file's value cells show.
//
// The input is up to four files: a name, then either raw bytes or a saved
// order (one the program saved at the start) with a patch of bytes put over it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/program.h"
#include "batch/memory_scratch.h"
#include "batch/saved_order_listing.h"
#include "fuzz/fuzz_check.h"
#include "platform/headless/headless_pc.h"
#include "platform/utf8.h"
#include "store/memory_files.h"

namespace {

namespace keys = lw::platform::keys;

// An order saved with F4 on the headless PC: a date, a supplier, two items,
// shipping and tax.
std::string SavedOrder() {
  lw::store::testing::MemoryFiles files;
  lw::platform::HeadlessPc pc(files);
  lw::app::Program program(pc.pc());
  const std::vector<std::string> header = {"02", "01",  "2027",       "x",         "", "", "", "",
                                           "",   "Ann", "Acme Tools", "1 Main St", "", "", ""};
  auto accept = [&](const std::string& text) {
    pc.keyboard.Type(text);
    pc.keyboard.Push(keys::kEnter);
  };
  for (const std::string& text : header) {
    accept(text);
  }
  for (const std::string& text : {"ab-1", "3", "Widgets", "2.5", "cd-2", "2", "Gadgets", "10"}) {
    accept(text);
  }
  for (int item = 3; item <= 14; ++item) {
    accept("");
    accept("");
  }
  for (const std::string& text : {"", "4", "", "8"}) {
    accept(text);
  }
  pc.keyboard.Push(keys::kF4);
  program.Run();
  FUZZ_CHECK(files.files.size() == 1, "the seed order was not saved");
  return files.files.begin()->second;
}

class MemoryReadOnlyFiles : public lw::platform::ReadOnlyFiles {
 public:
  std::map<std::string, std::string> files;

  std::variant<lw::platform::FileStart, lw::platform::FileProblem> ReadFileStart(
      std::string_view path,
      std::size_t limit) override {
    const auto found = files.find(std::string(path.substr(path.find('/') + 1)));
    if (found == files.end()) {
      return lw::platform::FileProblem{"No such file or directory"};
    }
    return lw::platform::FileStart{found->second.substr(0, limit), found->second.size()};
  }
  std::variant<std::vector<lw::platform::DirectoryEntry>, lw::platform::FileProblem> ListDirectory(
      std::string_view) override {
    std::vector<lw::platform::DirectoryEntry> entries;
    for (const auto& [name, bytes] : files) {
      entries.push_back({name, lw::platform::EntryKind::kFile});
    }
    return entries;
  }
};

class Input {
 public:
  explicit Input(std::string_view bytes) : bytes_(bytes) {}
  std::uint8_t Byte() {
    if (bytes_.empty()) {
      return 0;
    }
    const auto byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }
  std::string Bytes(std::size_t count) {
    const std::string taken(bytes_.substr(0, count));
    bytes_.remove_prefix(taken.size());
    return taken;
  }

 private:
  std::string_view bytes_;
};

// No control character but those `allowed`; UTF-8 throughout.
void CheckShown(std::string_view text, std::string_view allowed, const char* what) {
  while (!text.empty()) {
    const lw::platform::DecodedCharacter decoded = lw::platform::DecodeUtf8(text);
    FUZZ_CHECK(decoded.kind == lw::platform::DecodedCharacter::Kind::kCharacter, "%s is not UTF-8",
               what);
    const char32_t c = decoded.character;
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    FUZZ_CHECK(
        !control || (c < 0x80 && allowed.find(static_cast<char>(c)) != std::string_view::npos),
        "%s holds the control character %u", what, static_cast<unsigned>(c));
    text.remove_prefix(decoded.length);
  }
}

// The records of an RFC 4180 text, each line ended by CR LF.
std::vector<std::vector<std::string>> ReadCsv(std::string_view csv) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  std::size_t at = 0;
  while (at < csv.size()) {
    if (csv[at] == '"') {
      for (++at;; ++at) {
        FUZZ_CHECK(at < csv.size(), "a quoted CSV field does not end");
        if (csv[at] == '"') {
          if (at + 1 < csv.size() && csv[at + 1] == '"') {
            field += '"';
            ++at;
          } else {
            ++at;
            break;
          }
        } else {
          field += csv[at];
        }
      }
    } else {
      while (at < csv.size() && csv[at] != ',' && csv[at] != '\r') {
        FUZZ_CHECK(csv[at] != '"' && csv[at] != '\n', "a bare quote or line feed in a CSV field");
        field += csv[at++];
      }
    }
    FUZZ_CHECK(at < csv.size(), "the CSV does not end with CR LF");
    record.push_back(field);
    field.clear();
    if (csv[at] == ',') {
      ++at;
      continue;
    }
    FUZZ_CHECK(csv.substr(at, 2) == "\r\n", "a CSV record not ended by CR LF");
    at += 2;
    records.push_back(record);
    record.clear();
  }
  return records;
}

std::string Trimmed(std::string_view cells) {
  const std::size_t first = cells.find_first_not_of(' ');
  return first == std::string_view::npos
             ? std::string()
             : std::string(cells.substr(first, cells.find_last_not_of(' ') - first + 1));
}

// A plain amount as the form's masks show it: "-12.50", "7.50", "0.25"; not
// "02.20" (which reads as 2.20) nor "-0.00" (zero is listed without a sign).
bool PlainAmount(const std::string& text) {
  std::size_t at = text.starts_with('-') ? 1 : 0;
  const std::size_t point = text.find('.');
  if (point == std::string::npos || point == at || text.size() != point + 3 ||
      (text[at] == '0' && point != at + 1) || text == "-0.00") {
    return false;
  }
  for (; at < text.size(); ++at) {
    if (at != point && (text[at] < '0' || text[at] > '9')) {
      return false;
    }
  }
  return true;
}

struct Run {
  std::string out;
  std::string err;
  int exitCode;
};

Run List(MemoryReadOnlyFiles& files,
         lw::batch::ListingKind kind,
         bool aligned,
         std::size_t rowMemory) {
  lw::batch::ListingRequest request;
  request.kind = kind;
  request.directory = "orders";
  request.aligned = aligned;
  request.rowMemory = rowMemory;
  lw::platform::StringSink out;
  lw::platform::StringSink err;
  lw::batch::testing::MemoryScratch scratch;
  const int exitCode = lw::batch::ListSavedOrders(files, request, {out, err, scratch});
  return {out.Text(), err.Text(), exitCode};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string seed = SavedOrder();
  Input input(std::string_view(reinterpret_cast<const char*>(data), size));
  MemoryReadOnlyFiles files;
  const int count = 1 + input.Byte() % 4;
  for (int index = 0; index < count; ++index) {
    std::string name = input.Bytes(1 + input.Byte() % 16);
    if (name.empty() || name.find('/') != std::string::npos || files.files.contains(name)) {
      continue;
    }
    const std::uint8_t kind = input.Byte();
    std::string bytes;
    if (kind % 4 == 0) {
      bytes = input.Bytes(input.Byte() * 8u);
    } else {
      bytes = seed;
      const std::size_t at = (input.Byte() * 256u + input.Byte()) % seed.size();
      const std::string patch = input.Bytes(input.Byte() % 24);
      bytes.replace(at, std::min(patch.size(), bytes.size() - at), patch);
    }
    files.files.emplace(std::move(name), std::move(bytes));
  }
  const std::size_t rowMemory = 1 + input.Byte() * 4u;

  const Run aligned = List(files, lw::batch::ListingKind::kList, true, rowMemory);
  const Run piped = List(files, lw::batch::ListingKind::kList, false, rowMemory);
  const Run items = List(files, lw::batch::ListingKind::kCsvLineItems, false, rowMemory);
  const Run orders = List(files, lw::batch::ListingKind::kCsvOrders, false, rowMemory);
  for (const Run* run : {&aligned, &piped, &items, &orders}) {
    FUZZ_CHECK(run->exitCode == 0, "a listing failed");
    CheckShown(run->err, "\n", "a message");
  }
  CheckShown(aligned.out, "\n", "the aligned listing");
  CheckShown(piped.out, "\n\t", "the piped listing");
  CheckShown(items.out, "\r\n", "the CSV of line items");
  CheckShown(orders.out, "\r\n", "the CSV of orders");

  // Every file is listed or passed over, once.
  std::size_t passedOver = 0;  // a line each
  for (const char c : orders.err) {
    passedOver += c == '\n' ? 1 : 0;
  }
  const std::vector<std::vector<std::string>> orderRows = ReadCsv(orders.out);
  FUZZ_CHECK(orderRows.size() - 1 + passedOver == files.files.size(),
             "%zu orders and %zu passed over of %zu files", orderRows.size() - 1, passedOver,
             files.files.size());
  std::size_t pipedLines = 0;
  for (const char c : piped.out) {
    pipedLines += c == '\n' ? 1 : 0;
  }
  FUZZ_CHECK(pipedLines == orderRows.size() - 1, "the listing and the CSV differ in orders");

  for (const auto* csv : {&items.out, &orders.out}) {
    const std::vector<std::vector<std::string>> records = ReadCsv(*csv);
    for (const std::vector<std::string>& record : records) {
      FUZZ_CHECK(record.size() == records.front().size(), "a CSV record of another width");
      for (const std::string& field : record) {
        FUZZ_CHECK(field.empty() ||
                       std::string_view("=+@\t\r").find(field.front()) == std::string_view::npos,
                   "a CSV field begins with a formula character");
      }
    }
  }

  // Names the listing shows as they are: printable ASCII, no formula
  // character or quote. Another name (a control byte in it, shown as "?")
  // may be shown as one of these, and its order's row then matched to the
  // wrong file: the totals are compared only where every name is shown as it is.
  bool namesShownAsTheyAre = true;
  for (const auto& [name, bytes] : files.files) {
    for (const char c : name) {
      namesShownAsTheyAre = namesShownAsTheyAre && c >= 0x20 && c < 0x7F &&
                            std::string_view("=+@\"").find(c) == std::string_view::npos;
    }
  }

  for (const auto& [name, bytes] : files.files) {
    // A control byte in the rows of an order's image: its cell is named.
    const bool image = bytes.size() == 1842 && bytes.ends_with("\r\n");
    std::size_t control = std::string::npos;
    for (std::size_t at = 0; image && at < 1840 && control == std::string::npos; ++at) {
      const auto code = static_cast<unsigned char>(bytes[at]);
      if ((code >= 1 && code <= 31) || code == 127) {
        control = at;
      }
    }
    if (control != std::string::npos) {
      const std::string cell = "row " + std::to_string(control / 80 + 1) + ", column " +
                               std::to_string(control % 80 + 1);
      FUZZ_CHECK(orders.err.find(cell) != std::string::npos,
                 "a control byte's cell, %s, is not named", cell.c_str());
    }
    // The totals listed are those the cells show, where they show a plain amount.
    if (!image || !namesShownAsTheyAre) {
      continue;
    }
    for (const std::vector<std::string>& record : orderRows) {
      if (&record == &orderRows.front() || record[0] != name) {
        continue;
      }
      const std::pair<int, std::size_t> totals[] = {{21, 4}, {22, 8}, {23, 9}};
      for (const auto& [row, field] : totals) {
        const std::string shown = Trimmed(std::string_view(bytes).substr((row - 1) * 80 + 70, 10));
        if (PlainAmount(shown) && shown.size() <= 9) {
          FUZZ_CHECK(record[field] == shown, "row %d shows %s, the CSV gives %s", row,
                     shown.c_str(), record[field].c_str());
        }
      }
    }
  }
  return 0;
}
