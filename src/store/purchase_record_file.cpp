#include "store/purchase_record_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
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

bool IsFree(const std::uint8_t* record) {
  return std::all_of(record, record + kRecordLength, [](std::uint8_t b) { return b == ' '; });
}

// Where the file cannot be mapped, the search reads about 1 MiB of records
// per call straight into one buffer: reading record by record, even through
// a read-ahead window, costs a copy of every record on top of the read
// itself. (A buffer of that size comes from the heap again at the next
// store, its pages already there.)
constexpr std::uint64_t kSearchChunkRecords = 768;

// The number of the first free record of records 1 to `searched` of the
// mapped file, or 0 when none is free; `last` gets the record looked at
// last, zero bytes where it lies past the end of the file. A free record
// is all blanks, so only a record whose first byte is a blank is looked at
// whole; only the record that ends the search is copied.
std::uint64_t FindFreeRecordIn(std::span<const std::uint8_t> file,
                               std::uint64_t searched,
                               RecordBuffer& last) {
  if (searched == 0) {
    return 0;
  }
  const std::uint8_t* const begin = file.data();
  const std::size_t size = file.size();
  std::uint64_t found = 0;
  for (std::uint64_t record = 1; record <= searched && found == 0; ++record) {
    const std::size_t at = (record - 1) * kRecordLength;
    if (at + kRecordLength <= size && begin[at] == ' ' && IsFree(begin + at)) {
      found = record;
    }
  }
  const std::uint64_t ending = found != 0 ? found : searched;
  const std::size_t at = (ending - 1) * kRecordLength;
  const std::size_t present = at < size ? std::min<std::size_t>(kRecordLength, size - at) : 0;
  std::copy_n(begin + at, present, last.begin());
  std::fill(last.begin() + present, last.end(), std::uint8_t{0});
  return found;
}

// The same over reads, where the file cannot be mapped.
std::uint64_t FindFreeRecordByReading(platform::RecordFile& file,
                                      std::uint64_t searched,
                                      RecordBuffer& last) {
  const std::uint64_t chunkRecords = std::min(searched, kSearchChunkRecords);
  const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(chunkRecords * kRecordLength);
  for (std::uint64_t first = 1; first <= searched; first += chunkRecords) {
    const std::uint64_t records = std::min(chunkRecords, searched - first + 1);
    const std::size_t wanted = records * kRecordLength;
    const std::size_t got = file.Read((first - 1) * kRecordLength, {chunk.get(), wanted});
    std::fill(chunk.get() + got, chunk.get() + wanted, std::uint8_t{0});
    for (std::uint64_t i = 0; i < records; ++i) {
      const std::uint8_t* record = chunk.get() + i * kRecordLength;
      const bool free = record[0] == ' ' && IsFree(record);
      if (free || first + i == searched) {
        std::copy_n(record, kRecordLength, last.begin());
        return free ? first + i : 0;
      }
    }
  }
  return 0;
}

// The number of the first free record of records 1 to `searched`, or 0 when
// none is free. `last` gets the record looked at last, zero bytes where it
// lies past the end of the file.
std::uint64_t FindFreeRecord(platform::RecordFile& file,
                             std::uint64_t length,
                             std::uint64_t searched,
                             RecordBuffer& last) {
  const std::span<const std::uint8_t> view = file.View();
  if (view.size() == length) {
    return FindFreeRecordIn(view, searched, last);
  }
  return FindFreeRecordByReading(file, searched, last);
}

// The file's length in records, rounded to the nearest whole number (1373
// is odd, so there is no halfway).
std::uint64_t RecordCount(std::uint64_t length) {
  return (length + kRecordLength / 2) / kRecordLength;
}

}  // namespace

void StorePurchaseRecord(platform::DosFileSystem& files, std::span<const RecordValue> values) {
  if (values.size() != kRecordFieldCount) {
    throw std::invalid_argument("a purchase record has 92 values");
  }
  const std::unique_ptr<platform::RecordFile> file = files.OpenRecordFile(kPurchaseRecordFileName);
  RecordBuffer buffer{};

  const std::uint64_t length = file->Length();
  std::uint64_t target = 1;
  if (length > 0) {
    const std::uint64_t count = RecordCount(length);
    // Records beyond the last record number cannot be reached.
    const std::uint64_t searched = std::min<std::uint64_t>(count, kMaxRecordNumber);
    const std::uint64_t free = FindFreeRecord(*file, length, searched, buffer);
    target = free != 0 ? free : count + 1;
  }
  if (target > kMaxRecordNumber) {
    platform::ThrowFileFailure(platform::DosError::kDiskFull, platform::FileStep::kRecordNumber);
  }

  for (std::size_t i = 0; i < kRecordLayout.size(); ++i) {
    Encode(values[i], kRecordLayout[i], buffer);
  }
  file->Write((target - 1) * kRecordLength, buffer);
  file->Close();
}

}  // namespace lw::store
