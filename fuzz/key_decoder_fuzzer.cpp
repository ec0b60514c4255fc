// Terminal input into the input decoder. The first byte picks the locale's
// character set (UTF-8, Latin-1, or GB18030, whose characters take up to
// four bytes); the rest is read as arrivals: a control byte (how long after
// the one before, how many bytes) and that many bytes, or, with none, only
// time passing. The arrivals are decoded as typed, and once more as the
// body of a bracketed paste.
//
// Checked, typed: every key is a key of the table; the decoder holds bytes
// exactly while it has a deadline, and that deadline is the Esc delay or
// the character delay after the last bytes; nothing is held once both have
// passed; no more keys than bytes; the keys do not depend on how bytes
// arriving at one moment were split into reads; and where no Esc is sent
// under a character set whose bytes below 128 are always ASCII, every ASCII
// byte gives its own key in order, whatever bad bytes stand around it.
//
// Checked, pasted (the body without the paste's end mark, its bytes no
// second apart): the same holding and splitting rules; nothing but typed
// characters and Enter comes of it, never Esc, a control key or an extended
// key; the paste ends with its end mark, after which a key is a key again;
// and without an Esc in the body, under such a character set, the printable
// ASCII bytes and the line ends (CR, LF, CR LF) give their keys and Enter in
// order.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
namespace keys = lw::platform::keys;
using namespace std::chrono_literals;

constexpr std::array<std::chrono::milliseconds, 8> kGaps = {0ms,  1ms,  5ms,  10ms,
                                                            24ms, 25ms, 26ms, 100ms};
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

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

// Bytes that arrive `gap` after the arrival before; none: only time passes.
struct Arrival {
  std::chrono::milliseconds gap;
  std::string bytes;
};

std::vector<Arrival> ReadArrivals(const std::uint8_t* data, std::size_t size) {
  std::vector<Arrival> arrivals;
  for (std::size_t at = 0; at < size;) {
    const std::uint8_t control = data[at++];
    const std::size_t length = std::min<std::size_t>(control >> 3, size - at);
    arrivals.push_back({kGaps[control % kGaps.size()],
                        std::string(reinterpret_cast<const char*>(data + at), length)});
    at += length;
  }
  return arrivals;
}

std::string AllBytes(const std::vector<Arrival>& arrivals) {
  std::string all;
  for (const Arrival& arrival : arrivals) {
    all += arrival.bytes;
  }
  return all;
}

// The keys of the arrivals, checking how the decoder holds bytes on the way.
std::vector<KeyPress> Play(const std::vector<Arrival>& arrivals, const TextDecoder& text) {
  InputDecoder decoder(KeyTables().sequences, text);
  std::vector<KeyPress> keys;
  InputDecoder::Clock::time_point now{};
  for (const Arrival& arrival : arrivals) {
    now += arrival.gap;
    if (arrival.bytes.empty()) {
      decoder.Expire(now, keys);
    } else {
      decoder.Feed(arrival.bytes, now, keys);
      if (decoder.Holds()) {
        FUZZ_CHECK(*decoder.Deadline() == now + InputDecoder::kEscDelay ||
                       *decoder.Deadline() == now + InputDecoder::kCharacterDelay,
                   "the deadline is neither delay after the last bytes");
      }
    }
    FUZZ_CHECK(decoder.Holds() == decoder.Deadline().has_value(), "holds bytes without a deadline");
  }
  decoder.Expire(now + InputDecoder::kCharacterDelay, keys);
  FUZZ_CHECK(!decoder.Holds(), "still holds bytes after every delay");
  return keys;
}

std::vector<KeyPress> AtOnce(const std::vector<std::string>& reads, const TextDecoder& text) {
  InputDecoder decoder(KeyTables().sequences, text);
  std::vector<KeyPress> keys;
  const InputDecoder::Clock::time_point moment{};
  for (const std::string& bytes : reads) {
    decoder.Feed(bytes, moment, keys);
  }
  decoder.Expire(moment + InputDecoder::kCharacterDelay, keys);
  return keys;
}

std::vector<std::string> Reads(const std::vector<Arrival>& arrivals) {
  std::vector<std::string> reads;
  for (const Arrival& arrival : arrivals) {
    if (!arrival.bytes.empty()) {
      reads.push_back(arrival.bytes);
    }
  }
  return reads;
}

// Typed keys have a scan code, characters beyond ASCII none.
std::vector<KeyPress> WithScanCodes(const std::vector<KeyPress>& keys) {
  std::vector<KeyPress> typed;
  for (const KeyPress key : keys) {
    if (key.scanCode != 0) {
      typed.push_back(key);
    }
  }
  return typed;
}

void CheckTyped(const std::vector<Arrival>& arrivals, const TextDecoder& text, bool asciiAlways) {
  const std::vector<KeyPress> keys = Play(arrivals, text);
  const std::string all = AllBytes(arrivals);
  for (const KeyPress key : keys) {
    FUZZ_CHECK(lw::fuzz::InTable(KeyTables().allKeys, key), "key %d/%d", key.charCode,
               key.scanCode);
  }
  FUZZ_CHECK(keys.size() <= all.size(), "%zu keys from %zu bytes", keys.size(), all.size());
  FUZZ_CHECK(AtOnce(Reads(arrivals), text) == AtOnce({all}, text),
             "the keys depend on how one moment's bytes were read");
  if (asciiAlways && all.find('\x1b') == std::string::npos) {
    std::vector<KeyPress> ascii;
    for (const char byte : all) {
      if (static_cast<unsigned char>(byte) < 0x80) {
        ascii.push_back(keys::KeyForAscii(static_cast<std::uint8_t>(byte)));
      }
    }
    FUZZ_CHECK(WithScanCodes(keys) == ascii, "an ASCII byte was lost or changed beside bad bytes");
  }
}

// The arrivals as the body of a paste: the end mark taken out of them, the
// start mark before them, the end mark and a key after them.
std::vector<Arrival> AsPaste(const std::vector<Arrival>& arrivals) {
  std::string body = AllBytes(arrivals);
  for (std::size_t found; (found = body.find(kPasteEnd)) != std::string::npos;) {
    body.erase(found, kPasteEnd.size());
  }
  std::vector<Arrival> pasted = {{0ms, std::string(kPasteStart)}};
  std::size_t taken = 0;
  for (const Arrival& arrival : arrivals) {
    // Only the arrivals of bytes, none a second after the one before: a
    // paste that stalls for a second ends.
    const std::size_t length = std::min(arrival.bytes.size(), body.size() - taken);
    if (length != 0) {
      pasted.push_back({arrival.gap, body.substr(taken, length)});
      taken += length;
    }
  }
  pasted.push_back({0ms, body.substr(taken) + std::string(kPasteEnd) + "x"});
  return pasted;
}

void CheckPasted(const std::vector<Arrival>& arrivals, const TextDecoder& text, bool asciiAlways) {
  const std::vector<Arrival> pasted = AsPaste(arrivals);
  std::vector<KeyPress> keys = Play(pasted, text);
  FUZZ_CHECK(!keys.empty() && keys.back() == keys::KeyForAscii('x'),
             "the key after the paste did not arrive");
  keys.pop_back();
  for (const KeyPress key : keys) {
    FUZZ_CHECK(key == keys::kEnter || key.charCode >= 0x20, "a paste gave key %d/%d", key.charCode,
               key.scanCode);
  }
  const std::string all = AllBytes(pasted);
  FUZZ_CHECK(AtOnce(Reads(pasted), text) == AtOnce({all}, text),
             "the keys of a paste depend on how one moment's bytes were read");
  const std::string_view body = std::string_view(all).substr(
      kPasteStart.size(), all.size() - kPasteStart.size() - kPasteEnd.size() - 1);
  if (asciiAlways && body.find('\x1b') == std::string_view::npos) {
    std::vector<KeyPress> expected;
    for (std::size_t i = 0; i < body.size(); ++i) {
      const auto byte = static_cast<unsigned char>(body[i]);
      if (byte == '\r' || (byte == '\n' && (i == 0 || body[i - 1] != '\r'))) {
        expected.push_back(keys::kEnter);
      } else if (byte >= 0x20 && byte < 0x7F) {
        expected.push_back(keys::KeyForAscii(byte));
      }
    }
    FUZZ_CHECK(WithScanCodes(keys) == expected, "a pasted character or line end was lost");
  }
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
  const std::vector<Arrival> arrivals = ReadArrivals(data + 1, size - 1);
  CheckTyped(arrivals, text, asciiAlways);
  CheckPasted(arrivals, text, asciiAlways);
  return 0;
}
