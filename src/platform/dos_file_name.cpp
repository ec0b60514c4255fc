#include "platform/dos_file_name.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace lw::platform {
namespace {

constexpr std::string_view kRefusedCharacters = "\"+,:;<=>[]|*?";
constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// Unicode characters of code page 437 bytes 128 to 255.
constexpr std::array<char16_t, 128> kHighCp437{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

char Capital(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

std::optional<DosError> CheckDosName(std::string_view name) {
  const bool refused = std::any_of(name.begin(), name.end(), [](char c) {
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
    const auto byte = static_cast<std::uint8_t>(Capital(c));
    AppendUtf8(stored, byte < 0x80 ? byte : kHighCp437[byte - 0x80]);
  }
  return stored;
}

bool SameDosName(std::string_view stored, std::string_view wanted) {
  // Bytes of a multi-byte UTF-8 character are never ASCII letters, so
  // folding a to z byte by byte compares the names as DOS does.
  return stored.size() == wanted.size() &&
         std::equal(stored.begin(), stored.end(), wanted.begin(),
                    [](char a, char b) { return Capital(a) == Capital(b); });
}

}  // namespace lw::platform
