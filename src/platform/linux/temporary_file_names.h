#pragma once
// The names of the files a save writes before they take an order file's
// place: ".lw<pid>-<random>.tmp", a name no DOS name can take (it begins
// with a full stop), unpredictable, and telling which process made it.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/file_calls.h"

namespace lw::platform {

// A number no other process can foresee.
std::uint64_t UnpredictableNumber();

// A fresh name for this process.
std::string NewTemporaryFileName();

// The process that made the file `name`, or nothing when `name` is no such
// name (names of earlier versions, ".lw<pid>-<count>.tmp", included).
std::optional<pid_t> TemporaryFileOwner(std::string_view name);

// Removes those of `names` in `directory` that a save which is no longer
// running left behind: made by a process that is gone, or by this process's
// number but not by this process (a program that always runs as the same
// number, such as PID 1 in a container, comes back as it). A file that a
// running save holds (it keeps a lock on it) is left alone. Best effort: a
// file that cannot be removed stays.
void RemoveStaleTemporaryFiles(FileCalls& calls,
                               int directory,
                               const std::vector<ListedName>& names);

}  // namespace lw::platform
