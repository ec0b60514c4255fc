#pragma once
// The rules of DOS file names and how such a name is kept on a Linux file
// system: a base of one to eight characters, an optional extension of up to
// three behind one full stop, letters a to z as capitals, code page 437
// characters from 127 up as their Unicode characters in UTF-8.

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_file_system.h"

namespace lw::platform {

// The error that DOS gives for `name` (code page 437), or nothing when the
// name is a valid name of a file in the current directory.
std::optional<DosError> CheckDosName(std::string_view name);

// The name as the file system keeps it: capitals, in UTF-8.
std::string StoredDosName(std::string_view name);

}  // namespace lw::platform
