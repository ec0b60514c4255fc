#pragma once
// The listing of --list: one line per order (file, date, supplier, items,
// grand total).

#include <array>
#include <string>
#include <string_view>

#include "app/order/purchase_order.h"
#include "app/order/saved_order.h"

namespace lw::batch {

// The order's line with its fields separated by tabs, as the listing is
// written into a pipe or a file (for sort, cut or awk). No field holds a tab
// or a line break. The grand total is the one its cells show.
std::string ListLine(std::string_view file,
                     const app::PurchaseOrder& order,
                     const app::ShownAmounts& shown);

// The listing for a terminal: the lines in columns aligned under a heading,
// the counts and amounts right-aligned. Each line is measured first.
class AlignedListing {
 public:
  void Measure(std::string_view line);
  std::string Heading() const;
  std::string Aligned(std::string_view line) const;

 private:
  static constexpr std::size_t kColumns = 5;
  std::array<std::size_t, kColumns> widths_{};
};

}  // namespace lw::batch
