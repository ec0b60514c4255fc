#include "terminal/key_script.h"

#include <array>
#include <string_view>

namespace lw::bench {
namespace {

constexpr std::string_view kEnter = "\r";
constexpr std::string_view kEsc = "\x1b";
// xterm in keypad transmit mode, which the program sets.
constexpr std::string_view kF1 = "\x1bOP";
constexpr std::string_view kF4 = "\x1bOS";

constexpr int kHeaderFields = 15;
constexpr int kLineItems = 14;

// Texts typed into the header fields, each followed by Enter: day, month,
// year, phone mark, mail mark, card number, cheque number, money-order
// number, COD mark, taken by, ordered from, address, city, state, zip.
constexpr std::array<std::string_view, kHeaderFields> kHeader = {
    "22",  "12",         "2026",          "x",           "",   "4111 1111 1111", "", "", "",
    "Pat", "Acme Tools", "1 Main Street", "Springfield", "il", "12345"};

struct Item {
  std::string_view catalogueNumber, quantity, description, unitPrice;
};
constexpr std::array<Item, 5> kItems = {{{"A-100", "3", "Widget", "2.50"},
                                         {"B-220", "12", "Flange, steel", "0.35"},
                                         {"C-7", "1", "Manual", "14.95"},
                                         {"D-4410", "250", "Washer", "0.02"},
                                         {"E-9", "2", "Gasket set", "7.10"}}};

class ScriptBuilder {
 public:
  void Type(std::string_view text) {
    for (const char c : text) {
      keys_.push_back({std::string(1, c), c == ' ' ? "Space" : std::string(1, c)});
    }
  }
  void Enter() { keys_.push_back({std::string(kEnter), "Enter"}); }
  void Esc() { keys_.push_back({std::string(kEsc), "Esc"}); }
  void F1() { keys_.push_back({std::string(kF1), "F1"}); }
  void F4() { keys_.push_back({std::string(kF4), "F4"}); }
  void Field(std::string_view text) {
    Type(text);
    Enter();
  }
  void ExpectCursor(int row, int column) {
    keys_.back().cursorRow = row;
    keys_.back().cursorColumn = column;
  }
  std::vector<ScriptKey> Take() { return std::move(keys_); }

 private:
  std::vector<ScriptKey> keys_;
};

// The order, from the day field to the command prompt.
void TypeOrder(ScriptBuilder& script) {
  for (const std::string_view text : kHeader) {
    script.Field(text);
  }
  script.ExpectCursor(7, 1);  // the first item's catalogue number
  for (const Item& item : kItems) {
    script.Field(item.catalogueNumber);
    script.Field(item.quantity);
    script.Field(item.description);
    script.Field(item.unitPrice);
  }
  // Enter on an empty catalogue number, then on its empty quantity, clears an item.
  for (int item = static_cast<int>(kItems.size()); item < kLineItems; ++item) {
    script.Enter();
    script.Enter();
  }
  script.Field("Rush");  // comments
  script.Field("4");     // shipping charges
  script.Field("");      // other charges
  script.Field("8");     // tax percentage: the command prompt follows
  script.ExpectCursor(25, 76);
}

}  // namespace

std::vector<ScriptKey> SavedOrderKeyScript() {
  ScriptBuilder script;
  TypeOrder(script);
  script.F4();
  return script.Take();
}

std::vector<ScriptKey> OrderKeyScript() {
  ScriptBuilder script;
  TypeOrder(script);
  // Esc at the prompt goes to the tax percentage; on to the comments, then
  // forward again to the prompt.
  for (int i = 0; i < 4; ++i) {
    script.Esc();
  }
  for (int i = 0; i < 4; ++i) {
    script.Enter();
  }
  script.ExpectCursor(25, 76);
  script.F1();  // the day field
  script.ExpectCursor(1, 6);
  for (int i = 0; i < kHeaderFields; ++i) {
    script.Enter();  // to the first item's catalogue number
  }
  script.ExpectCursor(7, 1);
  for (int i = 0; i < kHeaderFields; ++i) {
    script.Esc();  // back to the day field
  }
  script.ExpectCursor(1, 6);
  return script.Take();
}

}  // namespace lw::bench
