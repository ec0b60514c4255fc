#include "store/purchase_record_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace lw::store {
namespace {

using RecordBuffer = std::array<std::uint8_t, kRecordLength>;

void PutLittleEndian(std::uint8_t* at, std::uint32_t value, std::uint32_t width) {
  for (std::uint32_t i = 0; i < width; ++i) {
    at[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

void Encode(const RecordValue& value, const RecordField& field, RecordBuffer& buffer) {
  std::uint8_t* at = buffer.data() + field.offset;
  if (const auto* text = std::get_if<std::string>(&value)) {
    const std::size_t copied = std::min<std::size_t>(text->size(), field.width);
    std::memcpy(at, text->data(), copied);
    std::fill(at + copied, at + field.width, std::uint8_t{' '});
    return;
  }
  if (const auto* integer = std::get_if<std::int16_t>(&value)) {
    if (field.width != sizeof(std::int16_t)) {
      throw std::logic_error("an integer field is two bytes wide");
    }
    PutLittleEndian(at, static_cast<std::uint16_t>(*integer), field.width);
    return;
  }
  if (field.width != sizeof(float)) {
    throw std::logic_error("a single field is four bytes wide");
  }
  PutLittleEndian(at, std::bit_cast<std::uint32_t>(std::get<float>(value)), field.width);
}

bool IsFree(const RecordBuffer& buffer) {
  return std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == ' '; });
}

// The file's length in records, rounded to the nearest whole number (1373
// is odd, so there is no halfway).
std::uint64_t RecordCount(std::uint64_t length) {
  return (length + kRecordLength / 2) / kRecordLength;
}

}  // namespace

std::vector<RecordField> ReadRecordLayout() {
  std::vector<RecordField> fields;
  std::uint32_t offset = 0;
  for (const std::string_view line : kRecordLayoutTable) {
    const char* at = line.data();
    const char* const end = line.data() + line.size();
    while (at < end) {
      std::uint32_t width = 0;
      const auto [next, error] = std::from_chars(at, end, width);
      if (error != std::errc{} || (next != end && *next != ',')) {
        throw std::logic_error("the record layout table holds a number that does not read");
      }
      fields.push_back({offset, width});
      offset += width;
      at = next == end ? end : next + 1;
    }
  }
  if (fields.size() != kRecordFieldCount || offset > kRecordLength) {
    throw std::logic_error("the record layout table does not fit the record");
  }
  return fields;
}

void StorePurchaseRecord(platform::DosFileSystem& files, std::span<const RecordValue> values) {
  if (values.size() != kRecordFieldCount) {
    throw std::invalid_argument("a purchase record has 92 values");
  }
  const std::unique_ptr<platform::RecordFile> file = files.OpenRecordFile(kPurchaseRecordFileName);
  RecordBuffer buffer{};
  const std::vector<RecordField> fields = ReadRecordLayout();

  const std::uint64_t length = file->Length();
  std::uint64_t target = 1;
  if (length > 0) {
    const std::uint64_t count = RecordCount(length);
    // Records beyond the last record number cannot be reached.
    const std::uint64_t searched = std::min<std::uint64_t>(count, kMaxRecordNumber);
    target = count + 1;
    for (std::uint64_t record = 1; record <= searched; ++record) {
      const std::size_t got = file->Read((record - 1) * kRecordLength, buffer);
      std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), std::uint8_t{0});
      if (IsFree(buffer)) {
        target = record;
        break;
      }
    }
  }
  if (target > kMaxRecordNumber) {
    platform::ThrowFileFailure(platform::DosError::kDiskFull, platform::FileStep::kRecordNumber);
  }

  for (std::size_t i = 0; i < fields.size(); ++i) {
    Encode(values[i], fields[i], buffer);
  }
  file->Write((target - 1) * kRecordLength, buffer);
  file->Close();
}

}  // namespace lw::store
