#include "app/order/order_totals.h"

#include "app/order/exact_sum.h"

namespace lw::app {

void WorkOutTotals(PurchaseOrder& order) {
  order.subtotal = 0;
  for (const LineItem& item : order.items) {
    order.subtotal += item.extension;  // rounded to a single after each addition
  }
  order.tax = order.taxRate * order.subtotal;
  // The grand total is its parts added exactly, then rounded once.
  order.grandTotal =
      SumRoundedOnce({order.subtotal, order.tax, order.shipping, order.otherCharges});
}

}  // namespace lw::app
