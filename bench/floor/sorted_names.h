#pragma once
// The names the batch floors read: every entry of a folder but those whose
// names begin with a dot, sorted bytewise, as the program sorts them.

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lw::bench {

inline std::vector<std::string> SortedNames(DIR* directory) {
  std::vector<std::string> names;
  for (const dirent* entry; (entry = ::readdir(directory)) != nullptr;) {
    if (entry->d_name[0] != '.') {
      names.emplace_back(entry->d_name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace lw::bench
