/*
 * Checks a name against the DOS 8 + 3 rules and, separately, turns it into the form kept on disc.
 * StoredDosName refuses nothing itself, so a name goes through CheckDosName first.
 */
#include "platform/dos_file_name.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace lw::platform {
namespace {

constexpr std::string_view kRefusedCharacters = "\"+,:;<=>[]|*?";
constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

char Capital(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::optional<DosError> CheckDosName(std::string_view name) {
  const bool refused = std::any_of(name.begin(), name.end(), [](char c) {
    // Without the cast, codes from 128 up would be negative where char is signed and count as
    // control codes.
    return static_cast<unsigned char>(c) < 32 ||
           kRefusedCharacters.find(c) != std::string_view::npos;
  });
  if (name.empty() || refused) {
    return DosError::kBadFileName;
  }
  // A name is never taken as a path into another directory.
  if (name.find_first_of("/\\") != std::string_view::npos) {
    return DosError::kPathNotFound;
  }
  const std::size_t stop = name.find('.');
  const std::string_view base = name.substr(0, stop);
  // "ABC" and "ABC." both give an empty extension, which is allowed. "A.B.C" gives "B.C", short
  // enough, so only the search for a second stop refuses it.
  const std::string_view extension =
      stop == std::string_view::npos ? std::string_view{} : name.substr(stop + 1);
  if (base.empty() || base.size() > kBaseLength || extension.size() > kExtensionLength ||
      extension.find('.') != std::string_view::npos) {
    return DosError::kBadFileName;
  }
  return std::nullopt;
}

std::string StoredDosName(std::string_view name) {
  std::string stored;
  for (char c : name) {
    // Only a to z change; accented letters keep their case.
    const auto byte = static_cast<std::uint8_t>(Capital(c));
    // Bytes below 127 stay as they are; 127 is a character (a house) like those above it.
    AppendUtf8(stored, byte < 0x7F ? char32_t{byte} : Cp437ToUnicode(byte));
  }
  return stored;
}

}  // namespace lw::platform
