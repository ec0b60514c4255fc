#include "platform/linux/dos_name_lookup.h"

#include <cerrno>
#include <cstdint>
#include <vector>

namespace lw::platform {

std::optional<FoundEntry> FindDosEntry(FileCalls& calls,
                                       int directory,
                                       const std::string& wanted,
                                       FileWork work,
                                       FileStep step) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (wanted[i] >= 'A' && wanted[i] <= 'Z') {
      letters.push_back(i);
    }
  }
  // Spelling k has a small letter where bit (letters - 1 - j) of k is set,
  // j counted from the first letter: counting k up visits the spellings in
  // name order, since a capital sorts before its small letter.
  const std::uint32_t spellings = std::uint32_t{1} << letters.size();
  FoundEntry found;
  for (std::uint32_t k = 0; k < spellings; ++k) {
    found.name = wanted;
    for (std::size_t j = 0; j < letters.size(); ++j) {
      if ((k >> (letters.size() - 1 - j)) & 1) {
        found.name[letters[j]] = static_cast<char>(found.name[letters[j]] - 'A' + 'a');
      }
    }
    if (calls.StatusAt(directory, found.name.c_str(), &found.status) == 0) {
      return found;
    }
    if (errno != ENOENT) {
      FailWithErrno(errno, work, FilePhase::kOpen, step);
    }
  }
  return std::nullopt;
}

}  // namespace lw::platform
