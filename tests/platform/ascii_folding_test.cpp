#include "platform/ascii_folding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace lw::platform {
namespace {

TEST(AsciiFoldingTest, AccentedLettersLoseTheirAccentsAndTheRestIsAQuestionMark) {
  const struct {
    std::string cp437;
    std::string ascii;
  } cases[] = {
      {"-503ACME.LWR", "-503ACME.LWR"},
      {"0201CAF\x90.LWR", "0201CAFE.LWR"},     // É
      {"\x80\x87\x8E\x8F\x99\x9A", "CcAAOU"},  // Ç ç Ä Å Ö Ü
      {"\x81\x82\x83\x84\x85\x86", "ueaaaa"},  // ü é â ä à å
      {"\x88\x89\x8A\x8B\x8C\x8D", "eeeiii"},  // ê ë è ï î ì
      {"\x93\x94\x95\x96\x97\x98", "ooouuy"},  // ô ö ò û ù ÿ
      {"\xA0\xA1\xA2\xA3\xA4\xA5", "aiounN"},  // á í ó ú ñ Ñ
      {"\x91\x92\xE1\x9F", "aeAEssf"},         // æ Æ ß ƒ
      {"\xA6\xA7", "ao"},                      // ª º
      {"\x9B\x9C\x9D\x9E\xA8", "?????"},       // ¢ £ ¥ ₧ ¿
      {"\xCD\x10\x01\x7F\xFF", "?????"},       // frame, triangle, face, house, blank
      {std::string("A\0B", 3), "A?B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldToAscii(c.cp437), c.ascii) << c.ascii;
  }
}

TEST(AsciiFoldingTest, EveryCodeFoldsToPrintableAscii) {
  for (int code = 0; code < 256; ++code) {
    const std::string folded = FoldToAscii(std::string(1, static_cast<char>(code)));
    ASSERT_FALSE(folded.empty()) << code;
    for (const char c : folded) {
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "code " << code;
    }
  }
}

}  // namespace
}  // namespace lw::platform
