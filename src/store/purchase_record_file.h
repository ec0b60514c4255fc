#pragma once
// The purchase record file "records.ldb": orders as records of 1373 bytes,
// numbered from 1, in 92 fields of fixed width and place. A record of 1373
// blanks is free.

#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/dos_file_system.h"

namespace lw::store {

inline constexpr std::string_view kPurchaseRecordFileName = "records.ldb";
inline constexpr std::uint32_t kRecordLength = 1373;
inline constexpr int kRecordFieldCount = 92;
// Record numbers are 16-bit signed integers.
inline constexpr std::uint32_t kMaxRecordNumber = 32767;

struct RecordField {
  std::uint32_t offset = 0;
  std::uint32_t width = 0;
};

namespace record_widths {
// The widths of the fields in record order: the 15 header texts, the five
// fields of each of the 14 line items (catalogue number, 16-bit quantity,
// description, single unit price and extension), then the comments and the
// six singles of the charges and totals. Each field begins where the one
// before it ends.
inline constexpr std::uint32_t kHeader[] = {2, 2, 4, 1, 1, 14, 5, 11, 1, 44, 67, 72, 47, 3, 11};
inline constexpr std::uint32_t kLineItem[] = {11, 2, 40, 4, 4};
inline constexpr int kLineItems = 14;
inline constexpr std::uint32_t kTail[] = {45, 4, 4, 4, 4, 4, 4};

constexpr std::array<RecordField, kRecordFieldCount> Layout() {
  std::array<RecordField, kRecordFieldCount> fields{};
  std::size_t index = 0;
  std::uint32_t offset = 0;
  auto add = [&](std::uint32_t width) {
    fields[index++] = {offset, width};
    offset += width;
  };
  for (const std::uint32_t width : kHeader) {
    add(width);
  }
  for (int item = 0; item < kLineItems; ++item) {
    for (const std::uint32_t width : kLineItem) {
      add(width);
    }
  }
  for (const std::uint32_t width : kTail) {
    add(width);
  }
  return fields;
}
}  // namespace record_widths

// The 92 fields' places in the record.
inline constexpr std::array<RecordField, kRecordFieldCount> kRecordLayout = record_widths::Layout();

static_assert(std::size(record_widths::kHeader) +
                      record_widths::kLineItems * std::size(record_widths::kLineItem) +
                      std::size(record_widths::kTail) ==
                  kRecordFieldCount,
              "the layout has one width for each of the 92 fields");
// The fields take bytes 1 to 1208; the rest of the record is not written.
inline constexpr std::uint32_t kRecordFieldsEnd =
    kRecordLayout.back().offset + kRecordLayout.back().width;
static_assert(kRecordFieldsEnd == 1208 && kRecordFieldsEnd <= kRecordLength,
              "the fields end at byte 1208 of the record");

// A field's value: a text (code page 437, padded with blanks or cut to the
// field's width), a 16-bit integer (two bytes, low byte first) or a single
// (IEEE 754, four bytes, little-endian).
using RecordValue = std::variant<std::string, std::int16_t, float>;

// Stores the 92 values, in field order, into the first free record of the
// file, or after the last record when none is free. Bytes 1209 to 1373 of
// the record keep what the record read last held (zero bytes when none was
// read). Every failure ends the program (FileFailure) and leaves the file as
// it was; a file that holds 32767 records and no free one takes no more
// ("Disk full").
void StorePurchaseRecord(platform::DosFileSystem& files, std::span<const RecordValue> values);

}  // namespace lw::store
