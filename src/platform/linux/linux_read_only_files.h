#pragma once
// Reading files and directories, through the file calls that the rest of
// the Linux file layer makes (file_calls.h), so that tests can make any of
// them fail.

#include "platform/linux/file_calls.h"
#include "platform/read_only_files.h"

namespace lw::platform {

class LinuxReadOnlyFiles final : public ReadOnlyFiles {
 public:
  // Through the kernel's calls, or through `calls`.
  LinuxReadOnlyFiles() : calls_(systemCalls_) {}
  explicit LinuxReadOnlyFiles(FileCalls& calls) : calls_(calls) {}
  LinuxReadOnlyFiles(const LinuxReadOnlyFiles&) = delete;
  LinuxReadOnlyFiles& operator=(const LinuxReadOnlyFiles&) = delete;

  std::variant<FileStart, FileProblem> ReadFileStart(std::string_view path,
                                                     std::size_t limit) override;
  std::variant<FileStart, FileProblem> ReadListedFileStart(std::string_view path,
                                                           std::size_t limit) override;
  std::optional<FileProblem> ReadListedFileStartInto(std::string_view path,
                                                     std::size_t limit,
                                                     FileStart& start) override;
  std::variant<std::vector<DirectoryEntry>, FileProblem> ListDirectory(
      std::string_view directory) override;

 private:
  SystemFileCalls systemCalls_;
  FileCalls& calls_;
};

// Whether standard output goes to a terminal.
bool StandardOutputIsTerminal();

}  // namespace lw::platform
