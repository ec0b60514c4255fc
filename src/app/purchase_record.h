#pragma once
// The order as a record of the purchase record file.

#include <vector>

#include "app/order/purchase_order.h"
#include "platform/dos_file_system.h"
#include "store/purchase_record_file.h"

namespace lw::app {

// The 92 field values of the order in record order: the 15 header texts,
// each line item's catalogue number, quantity, description, unit price and
// extension, the comments, then subtotal, shipping, other charges, tax
// percentage, tax and grand total.
std::vector<store::RecordValue> PurchaseRecordValues(const PurchaseOrder& order);

// Stores the order into the first free record of "records.ldb".
void StorePurchaseRecord(platform::DosFileSystem& files, const PurchaseOrder& order);

}  // namespace lw::app
