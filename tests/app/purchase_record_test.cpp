/*
 * Stores one made-up order through a file system that keeps the record's bytes in memory, then
 * checks where its parts landed. StorePurchaseRecord opens the file by name and writes through the
 * File it is given, which fills the string the test reads afterwards. The checks go by byte
 * offset, so a field that changes its width also fails the checks behind it.
 */
#include "app/purchase_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <string>

#include "platform/program_end.h"

namespace lw::app {
namespace {

// A file system that keeps one record file in memory.
class OneRecordFile final : public platform::DosFileSystem {
 public:
  std::unique_ptr<platform::RecordFile> OpenRecordFile(std::string_view name) override {
    opened = std::string(name);
    return std::make_unique<File>(bytes);
  }
  std::string opened;
  std::string bytes;

 private:
  class File final : public platform::RecordFile {
   public:
    // The bytes belong to the OneRecordFile, so they are still there for the test once this File
    // is gone.
    explicit File(std::string& bytes) : bytes_(bytes) {}
    std::uint64_t Length() override { return bytes_.size(); }
    std::size_t Read(std::uint64_t, std::span<std::uint8_t>) override { return 0; }
    void Write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
      bytes_.resize(offset + data.size());
      std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    void Close() override {}

   private:
    std::string& bytes_;
  };
};

// Lowest byte first, whatever order the machine uses: 2.5f is 0x40200000 and gives 00 00 20 40.
std::string Bytes(float value) {
  std::string bytes(4, '\0');
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<char>(bits >> (8 * i));
  return bytes;
}

TEST(PurchaseRecordTest, StoresEveryPartOfTheOrderInItsField) {
  PurchaseOrder order;
  order.orderDay = " 5";
  order.orderedFrom = "Acme" + std::string(63, ' ');
  order.zip = "12345      ";
  order.items[0].catNo = "CAT-1      ";
  order.items[0].quantity = 3;
  order.items[0].unitPrice = 2.5f;
  order.items[0].extension = 7.5f;
  order.items[13].description = "last" + std::string(36, ' ');
  order.comments = "thanks" + std::string(39, ' ');
  order.subtotal = 7.5f;
  order.shipping = 4;
  order.otherCharges = 0.25f;
  order.taxPercent = 8;
  order.tax = 0.6f;
  order.grandTotal = 12.1f;

  // 15 header fields, 14 items of 5 values, the comments and 6 amounts.
  ASSERT_EQ(PurchaseRecordValues(order).size(), 92u);
  OneRecordFile files;
  StorePurchaseRecord(files, order);
  const std::string& record = files.bytes;
  EXPECT_EQ(files.opened, "records.ldb");
  ASSERT_EQ(record.size(), 1373u);
  EXPECT_EQ(record.substr(0, 2), " 5");
  EXPECT_EQ(record.substr(85, 4), "Acme");
  EXPECT_EQ(record.substr(274, 11), "12345      ");
  // The items start at 285 and take 11 + 2 + 40 + 4 + 4 = 61 bytes each, so the comments follow
  // the 14th at 285 + 14 * 61 = 1139.
  EXPECT_EQ(record.substr(285, 11), "CAT-1      ");
  EXPECT_EQ(record.substr(296, 2), std::string("\x03\x00", 2));
  EXPECT_EQ(record.substr(338, 4), Bytes(2.5f));
  EXPECT_EQ(record.substr(342, 4), Bytes(7.5f));
  EXPECT_EQ(record.substr(285 + 13 * 61 + 13, 4), "last");
  EXPECT_EQ(record.substr(1139, 6), "thanks");
  EXPECT_EQ(record.substr(1184, 24),
            Bytes(7.5f) + Bytes(4) + Bytes(0.25f) + Bytes(8) + Bytes(0.6f) + Bytes(12.1f));
}

}  // namespace
}  // namespace lw::app
