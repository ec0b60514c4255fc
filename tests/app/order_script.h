#pragma once
// Orders typed into the whole program on the headless PC and saved with F4:
// a script of keys, the order it should give, and a run that returns the
// saved file and the screen as they stand after the save.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/order/entry_fields.h"
#include "app/order/order_totals.h"
#include "app/program.h"
#include "platform/headless/headless_pc.h"
#include "screen/number_text.h"
#include "store/memory_files.h"

namespace lw::app {

// An order in a failure message: every field that is not blank.
inline void PrintTo(const PurchaseOrder& order, std::ostream* out) {
  const PurchaseOrder blank;
  for (std::size_t field = 0; field < 15; ++field) {
    const std::string& text = order.*fields::kHeaderFields[field].text;
    if (text != blank.*fields::kHeaderFields[field].text)
      *out << "header " << field << " [" << text << "] ";
  }
  for (std::size_t n = 0; n < order.items.size(); ++n) {
    const LineItem& item = order.items[n];
    if (item == LineItem{})
      continue;
    *out << "item " << n + 1 << " [" << item.catNo << "|" << item.quantity << "|"
         << item.description << "|" << item.unitPrice << "|" << item.extension << "] ";
  }
  *out << "comments [" << order.comments << "] shipping " << order.shipping << " other "
       << order.otherCharges << " %tax " << order.taxPercent << " rate " << order.taxRate
       << " subtotal " << order.subtotal << " tax " << order.tax << " grand " << order.grandTotal;
}

}  // namespace lw::app

namespace lw::app::testing {

namespace keys = platform::keys;

// The texts typed into each field, in the order of the entry sequence, and
// the order they should give.
struct OrderScript {
  std::vector<std::string> header = std::vector<std::string>(15);
  struct Item {
    std::string catNo, quantity, description, price;  // quantity "" or "0" clears
  };
  std::vector<Item> items = std::vector<Item>(kLineItemCount);
  std::string comments, shipping, otherCharges, taxPercent;

  // Enter after every field, the command prompt reached.
  void Push(platform::ScriptedKeyboard& keyboard) const {
    auto accept = [&](const std::string& text) {
      keyboard.Type(text);
      keyboard.Push(keys::kEnter);
    };
    for (const std::string& text : header)
      accept(text);
    for (const Item& item : items) {
      accept(item.catNo);
      accept(item.quantity);
      if (std::nearbyint(screen::TextToNumber(item.quantity)) != 0) {
        accept(item.description);
        accept(item.price);
      }
    }
    for (const std::string* text : {&comments, &shipping, &otherCharges, &taxPercent}) {
      accept(*text);
    }
  }

  // The order the form should hold at the command prompt.
  PurchaseOrder Expected() const {
    PurchaseOrder order;
    auto padded = [](std::string text, std::size_t width, bool upper) {
      for (char& c : text) {
        if (upper && c >= 'a' && c <= 'z')
          c = static_cast<char>(c - 32);
      }
      text.resize(width, ' ');
      return text;
    };
    for (std::size_t field = 0; field < header.size(); ++field) {
      std::string& text = order.*fields::kHeaderFields[field].text;
      text = padded(header[field], text.size(), fields::kHeaderFields[field].upperCase == 1);
    }
    for (std::size_t n = 0; n < items.size(); ++n) {
      LineItem& item = order.items[n];
      const auto quantity =
          static_cast<std::int16_t>(std::nearbyint(screen::TextToNumber(items[n].quantity)));
      if (quantity == 0)
        continue;
      item.catNo = padded(items[n].catNo, 11, true);
      item.quantity = quantity;
      item.description = padded(items[n].description, 40, false);
      item.unitPrice = quantity > 0 ? static_cast<float>(screen::TextToNumber(items[n].price)) : 0;
      item.extension = static_cast<float>(quantity) * item.unitPrice;
    }
    order.comments = padded(comments, 45, false);
    order.shipping = static_cast<float>(screen::TextToNumber(shipping));
    order.otherCharges = static_cast<float>(screen::TextToNumber(otherCharges));
    order.taxPercent = static_cast<float>(screen::TextToNumber(taxPercent));
    order.taxRate = order.taxPercent / 100.0f;
    WorkOutTotals(order);
    return order;
  }
};

// A program on the headless PC with files in memory.
struct HeadlessRun {
  store::testing::MemoryFiles files;
  platform::HeadlessPc pc{files};
  Program program{pc.pc()};

  // The only file saved.
  std::string SavedFile() const {
    EXPECT_EQ(files.files.size(), 1u);
    return files.files.empty() ? std::string() : files.files.begin()->second;
  }
  std::string SavedName() const {
    return files.files.empty() ? std::string() : files.files.begin()->first;
  }
};

// The file F4 saves for the order `script` types.
inline std::string SavedFileOf(const OrderScript& script) {
  HeadlessRun run;
  script.Push(run.pc.keyboard);
  run.pc.keyboard.Push(keys::kF4);
  run.program.Run();
  return run.SavedFile();
}

// The texts of a simple order: a supplier, two items, shipping and tax.
inline OrderScript AcmeOrder() {
  OrderScript script;
  script.header[0] = "15";
  script.header[1] = "03";
  script.header[2] = "2026";
  script.header[4] = "x";
  script.header[10] = "Acme Tools";
  script.header[11] = "1 Main Street";
  script.items[0] = {"ab-100", "3", "Widgets", "2.5"};
  script.items[1] = {"cd-7", "2", "Gadgets, large", "10"};
  script.shipping = "4";
  script.taxPercent = "8";
  return script;
}

}  // namespace lw::app::testing
