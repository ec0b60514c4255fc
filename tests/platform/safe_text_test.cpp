// Outside text made safe for a terminal: every control character and every
// byte that is no UTF-8 as "?", every other character kept.

#include "platform/safe_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lw::platform {
namespace {

TEST(SafeTextTest, ControlCharactersAndBytesThatAreNoUtf8BecomeQuestionMarks) {
  const std::pair<std::string, std::string> cases[] = {
      {"2312ACME.LWR", "2312ACME.LWR"},
      {"Caf\u00e9 M\u00fcller \u2550\u25ba", "Caf\u00e9 M\u00fcller \u2550\u25ba"},
      {"\U0001F600", "\U0001F600"},
      {"A\x1b]0;PWNED\a.LWR", "A?]0;PWNED?.LWR"},              // an xterm title
      {"\x1b]52;c;cm0gLXJmIH4=\x07", "?]52;c;cm0gLXJmIH4=?"},  // tmux's clipboard
      {std::string("a\0b", 3), "a?b"},
      {"tab\there\nline\rend", "tab?here?line?end"},
      {"\x7f", "?"},
      {"\x9b"
       "31m\x9d"
       "0;x\x9c",
       "?31m?0;x?"},  // C1 controls as raw bytes
      {"\u0085\u009b"
       "2J\u009f",
       "??2J?"},             // and as UTF-8 characters
      {"\u00a0", "\u00a0"},  // the first after C1 is kept
      {"\xc3", "?"},         // a lead byte without its rest
      {"\xc0\x9b", "??"},    // an overlong ESC-like form
      {"\xe0\x80\x9b", "???"},
      {"\xed\xa0\x80", "???"},       // a surrogate
      {"\xf4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xff\xfe", "??"},
  };
  for (const auto& [text, safe] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(SafeText(text), safe);
  }
}

}  // namespace
}  // namespace lw::platform
