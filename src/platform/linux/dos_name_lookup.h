#pragma once
// Finding the file that holds a DOS name in a Linux directory, whatever the
// case of its letters, without listing the directory: the name is looked
// up as it is stored (in capitals), then in each of its other spellings, so
// that the cost of a lookup does not grow with the directory (a name of up
// to eleven letters has at most 2,048 spellings), and a file another
// program made a moment ago is found as surely as an old one.

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/linux/dos_error_from_errno.h"
#include "platform/linux/file_calls.h"

namespace lw::platform {

struct FoundEntry {
  std::string name;  // as the directory spells it
  struct stat status {};
};

// The entry of `directory` that holds the stored DOS name `wanted`: the one
// spelt in capitals, or else the first in name order. A symbolic link is
// not followed. A lookup that fails for another reason than a missing name
// fails the `work` at `step`.
std::optional<FoundEntry> FindDosEntry(FileCalls& calls,
                                       int directory,
                                       const std::string& wanted,
                                       FileWork work,
                                       FileStep step);

}  // namespace lw::platform
