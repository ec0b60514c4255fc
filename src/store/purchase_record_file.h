#pragma once
// The purchase record file "records.ldb": orders as records of 1373 bytes,
// numbered from 1, in 92 fields of fixed width and place. A record of 1373
// blanks is free.

#include <cstdint>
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

// The widths of the 92 fields in record order: the header, the 14 line
// items in two lines of seven, then comments, charges and totals. Each field
// begins where the one before it ends.
inline constexpr std::string_view kRecordLayoutTable[] = {
    "2,2,4,1,1,14,5,11,1,44,67,72,47,3,11",
    "11,2,40,4,4,11,2,40,4,4,11,2,40,4,4,11,2,40,4,4,11,2,40,4,4,11,2,40,4,4,11,2,40,4,4",
    "11,2,40,4,4,11,2,40,4,4,11,2,40,4,4,11,2,40,4,4,11,2,40,4,4,11,2,40,4,4,11,2,40,4,4",
    "45,4,4,4,4,4,4",
};

struct RecordField {
  std::uint32_t offset = 0;
  std::uint32_t width = 0;
};

// The field map, read from the layout table's first number on.
std::vector<RecordField> ReadRecordLayout();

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
