#include "app/purchase_record.h"

namespace lw::app {

std::vector<store::RecordValue> PurchaseRecordValues(const PurchaseOrder& order) {
  std::vector<store::RecordValue> values{
      order.orderDay, order.orderMonth, order.orderYear,   order.phoneMark,
      order.mailMark, order.cardNumber, order.checkNumber, order.moneyOrderNumber,
      order.codMark,  order.takenBy,    order.orderedFrom, order.address,
      order.city,     order.state,      order.zip,
  };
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
