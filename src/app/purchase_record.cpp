/*
 * Flattens an order into one list of values in record order and hands it to the store. A value is
 * known by its place in the list alone, so the list and the widths in the store's layout must
 * change together. The assertions catch a differing count or number size at compile time, but not
 * two fields that changed places.
 */
#include "app/purchase_record.h"

#include <cstdint>
#include <iterator>

#include "app/order/entry_fields.h"

namespace lw::app {
namespace {

// The values below follow the record's layout: one field for each header
// text, five for each line item, the numbers in fields of their own size.
namespace widths = store::record_widths;
static_assert(std::size(widths::kHeader) == fields::kHeaderFieldCount);
static_assert(widths::kLineItems == kLineItemCount);
// The indexes follow the order of an item's values below: 1 is the quantity, 3 the unit price, 4
// the extension.
static_assert(widths::kLineItem[1] == sizeof(LineItem::quantity));
static_assert(widths::kLineItem[3] == sizeof(LineItem::unitPrice) &&
              widths::kLineItem[4] == sizeof(LineItem::extension));
static_assert(std::size(widths::kTail) == 1 + 6, "the comments, then six singles");

}  // namespace

std::vector<store::RecordValue> PurchaseRecordValues(const PurchaseOrder& order) {
  std::vector<store::RecordValue> values{
      order.orderDay, order.orderMonth, order.orderYear,   order.phoneMark,
      order.mailMark, order.cardNumber, order.checkNumber, order.moneyOrderNumber,
      order.codMark,  order.takenBy,    order.orderedFrom, order.address,
      order.city,     order.state,      order.zip,
  };
  // Unused items are written too, which keeps the later fields in place: the first item takes
  // indexes 15 to 19, and after 14 items the comments stand at 85.
  for (const LineItem& item : order.items) {
    values.insert(values.end(),
                  {item.catNo, item.quantity, item.description, item.unitPrice, item.extension});
  }
  values.insert(values.end(), {order.comments, order.subtotal, order.shipping, order.otherCharges,
                               order.taxPercent, order.tax, order.grandTotal});
  return values;
}

void StorePurchaseRecord(platform::DosFileSystem& files, const PurchaseOrder& order) {
  store::StorePurchaseRecord(files, PurchaseRecordValues(order));
}

}  // namespace lw::app
