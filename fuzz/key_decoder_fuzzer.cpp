// Terminal input into the key decoder. The fuzzer's bytes are read as what
// the terminal delivers: characters (any 32-bit value, so invalid and
// unassigned code points too), key codes (those of the learned key table and
// any others) and the end of what is queued. Checked after each input: the
// keys that come out are keys of the table, at most one per input plus a held
// Esc, a held Esc is never lost, and an Esc is held exactly while the last
// input was one.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/pc_key_table.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/pc_key_codes.h"
#include "platform/terminal/terminal_keys.h"

namespace {

using lw::platform::KeyCodeMap;
using lw::platform::KeyPress;
using lw::platform::TerminalInput;

// Reads the fuzzer's bytes as terminal input, never past their end.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size, const KeyCodeMap& keyCodes)
      : data_(data), size_(size) {
    for (const auto& [code, key] : keyCodes) {
      codes_.push_back(code);
    }
  }

  std::optional<TerminalInput> Next() {
    std::uint8_t kind = 0;
    if (!Take(&kind, 1)) {
      return std::nullopt;
    }
    switch (kind % 5) {
      case 0:
        return TerminalInput::NothingQueued();
      case 1: {  // a key code of the table
        std::uint8_t index = 0;
        if (!Take(&index, 1)) {
          return std::nullopt;
        }
        return TerminalInput::KeyCode(codes_[index % codes_.size()]);
      }
      case 2: {  // any key code
        std::int32_t code = 0;
        if (!Take(&code, sizeof code)) {
          return std::nullopt;
        }
        return TerminalInput::KeyCode(code);
      }
      case 3: {  // a character of the first 256, control characters and Esc included
        std::uint8_t character = 0;
        if (!Take(&character, 1)) {
          return std::nullopt;
        }
        return TerminalInput::Character(character);
      }
      default: {  // any 32-bit value as a character
        std::uint32_t character = 0;
        if (!Take(&character, sizeof character)) {
          return std::nullopt;
        }
        return TerminalInput::Character(static_cast<char32_t>(character));
      }
    }
  }

 private:
  bool Take(void* into, std::size_t count) {
    if (size_ - at_ < count) {
      at_ = size_;
      return false;
    }
    std::memcpy(into, data_ + at_, count);
    at_ += count;
    return true;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  std::vector<int> codes_;
};

bool IsEsc(TerminalInput input) {
  return input.kind == TerminalInput::Kind::kCharacter && input.value == 27;
}

struct Tables {
  KeyCodeMap keyCodes;
  std::vector<KeyPress> allKeys;
};

const Tables& KeyTables() {
  static const Tables tables = [] {
    lw::fuzz::XtermLikeEntry entry;
    Tables made{lw::platform::LearnTerminalKeys(entry), {}};
    made.allKeys = lw::fuzz::AllPcKeys(made.keyCodes);
    return made;
  }();
  return tables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Tables& tables = KeyTables();
  lw::platform::KeyDecoder decoder(tables.keyCodes);
  InputReader reader(data, size, tables.keyCodes);
  while (const auto input = reader.Next()) {
    const bool heldEsc = decoder.HoldsEsc();
    const std::vector<KeyPress> keys = decoder.Feed(*input);
    for (const KeyPress key : keys) {
      FUZZ_CHECK(lw::fuzz::InTable(tables.allKeys, key), "key %d/%d (input kind %d value %d)",
                 key.charCode, key.scanCode, static_cast<int>(input->kind), input->value);
    }
    FUZZ_CHECK(keys.size() <= (heldEsc ? 2u : 1u), "%zu keys from one input", keys.size());
    if (heldEsc) {
      // Either the Esc and the input make one Alt key, or the Esc comes first.
      FUZZ_CHECK(!keys.empty(), "a held Esc was lost (input kind %d value %d)",
                 static_cast<int>(input->kind), input->value);
      FUZZ_CHECK(keys.size() == 1 || keys.front() == lw::platform::pc_keys::kEsc,
                 "two keys, the first not Esc");
    }
    if (IsEsc(*input)) {
      FUZZ_CHECK(keys.size() <= 1, "an Esc gave more than the Esc held before it");
    }
    FUZZ_CHECK(decoder.HoldsEsc() == IsEsc(*input), "holds an Esc after input kind %d value %d",
               static_cast<int>(input->kind), input->value);
  }
  // The end of the input: whatever is held comes out.
  const bool heldEsc = decoder.HoldsEsc();
  const std::vector<KeyPress> last = decoder.Feed(TerminalInput::NothingQueued());
  FUZZ_CHECK(last.size() == (heldEsc ? 1u : 0u), "%zu keys at the end", last.size());
  FUZZ_CHECK(!decoder.HoldsEsc(), "still holds an Esc when nothing is queued");
  return 0;
}
