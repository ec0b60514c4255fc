#pragma once
// The subtotal, tax and grand total of an order, worked out from its
// extensions, tax rate and charges as the form keeps them.

#include "app/order/purchase_order.h"

namespace lw::app {

// Sets `subtotal`, `tax` and `grandTotal` of the order.
void WorkOutTotals(PurchaseOrder& order);

}  // namespace lw::app
