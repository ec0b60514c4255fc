#pragma once
// Reading files and directories through the kernel's calls.

#include "platform/read_only_files.h"

namespace lw::platform {

class LinuxReadOnlyFiles final : public ReadOnlyFiles {
 public:
  std::variant<FileStart, FileProblem> ReadFileStart(std::string_view path,
                                                     std::size_t limit) override;
  std::variant<std::vector<DirectoryEntry>, FileProblem> ListDirectory(
      std::string_view directory) override;
};

// Whether standard output goes to a terminal.
bool StandardOutputIsTerminal();

}  // namespace lw::platform
