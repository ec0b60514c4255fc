// Terminal input into the input decoder. The first byte picks the locale's
// character set (UTF-8, Latin-1, or GB18030, whose characters take up to
// four bytes); the rest is read as arrivals: a control byte (how long after
// the one before, how many bytes) and that many bytes, or, with none, only
// time passing. Checked: every key is a key of the table; the decoder holds
// bytes exactly while it has a deadline, and that deadline is the Esc delay
// after the last bytes; nothing is held once the delay has passed; no more
// keys than bytes; the keys do not depend on how bytes arriving at one moment
// were split into reads; and where no Esc is sent under a character set
// whose bytes below 128 are always ASCII, every ASCII byte gives its own key
// in order, whatever bad bytes stand around it.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/pc_key_table.h"
#include "platform/pc_keys.h"
#include "platform/terminal/input_decoder.h"

namespace {

using lw::platform::InputDecoder;
using lw::platform::KeyPress;
using lw::platform::KeySequences;
using lw::platform::TextDecoder;
using namespace std::chrono_literals;

constexpr std::array<std::chrono::milliseconds, 8> kGaps = {0ms,  1ms,  5ms,  10ms,
                                                            24ms, 25ms, 26ms, 100ms};

struct Tables {
  KeySequences sequences;
  std::vector<KeyPress> allKeys;
  std::array<TextDecoder, 3> charsets;
};

const Tables& KeyTables() {
  static const Tables tables = [] {
    lw::fuzz::XtermLikeEntry entry;
    Tables made{lw::platform::LearnKeySequences(entry), {}, {}};
    made.allKeys = lw::fuzz::AllPcKeys(made.sequences);
    made.charsets = {TextDecoder(), TextDecoder::ForCodeset("ISO-8859-1"),
                     TextDecoder::ForCodeset("GB18030")};
    return made;
  }();
  return tables;
}

std::vector<KeyPress> AtOnce(const std::vector<std::string>& reads, const TextDecoder& text) {
  InputDecoder decoder(KeyTables().sequences, text);
  std::vector<KeyPress> keys;
  const InputDecoder::Clock::time_point moment{};
  for (const std::string& bytes : reads) {
    decoder.Feed(bytes, moment, keys);
  }
  decoder.Expire(moment + 1s, keys);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const Tables& tables = KeyTables();
  const std::size_t charset = data[0] % tables.charsets.size();
  const TextDecoder& text = tables.charsets[charset];
  const bool asciiAlways = charset != 2;

  InputDecoder decoder(tables.sequences, text);
  std::vector<KeyPress> keys;
  std::vector<std::string> reads;
  std::string all;
  InputDecoder::Clock::time_point now{};
  for (std::size_t at = 1; at < size;) {
    const std::uint8_t control = data[at++];
    now += kGaps[control % kGaps.size()];
    const std::size_t length = std::min<std::size_t>(control >> 3, size - at);
    if (length == 0) {
      decoder.Expire(now, keys);
    } else {
      const std::string bytes(reinterpret_cast<const char*>(data + at), length);
      at += length;
      decoder.Feed(bytes, now, keys);
      reads.push_back(bytes);
      all += bytes;
      if (decoder.Holds()) {
        FUZZ_CHECK(*decoder.Deadline() == now + InputDecoder::kEscDelay,
                   "the deadline is not the Esc delay after the last bytes");
      }
    }
    FUZZ_CHECK(decoder.Holds() == decoder.Deadline().has_value(), "holds bytes without a deadline");
  }
  decoder.Expire(now + InputDecoder::kEscDelay, keys);
  FUZZ_CHECK(!decoder.Holds(), "still holds bytes after the Esc delay");

  for (const KeyPress key : keys) {
    FUZZ_CHECK(lw::fuzz::InTable(tables.allKeys, key), "key %d/%d", key.charCode, key.scanCode);
  }
  FUZZ_CHECK(keys.size() <= all.size(), "%zu keys from %zu bytes", keys.size(), all.size());

  const std::vector<KeyPress> split = AtOnce(reads, text);
  FUZZ_CHECK(split == AtOnce({all}, text), "the keys depend on how one moment's bytes were read");

  if (asciiAlways && all.find('\x1b') == std::string::npos) {
    // Typed keys have a scan code, characters beyond ASCII none.
    std::vector<KeyPress> typed;
    for (const KeyPress key : keys) {
      if (key.scanCode != 0) {
        typed.push_back(key);
      }
    }
    std::vector<KeyPress> ascii;
    for (const char byte : all) {
      if (static_cast<unsigned char>(byte) < 0x80) {
        ascii.push_back(lw::platform::keys::KeyForAscii(static_cast<std::uint8_t>(byte)));
      }
    }
    FUZZ_CHECK(typed == ascii, "an ASCII byte was lost or changed beside bad bytes");
  }
  return 0;
}
