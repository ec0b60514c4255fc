#pragma once
// A directory of its own for a test, removed with everything in it.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <cstdint>
#include <vector>

#include "platform/dos_file_system.h"
#include "platform/program_end.h"

namespace lw::platform::testing {

class TempDirectory {
 public:
  TempDirectory() {
    char pattern[] = "/tmp/lw-files-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Every entry with its contents: what a test compares before and after.
  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      const std::string name = entry.path().filename().string();
      contents[name] = entry.is_regular_file() ? Read(name) : "<not a file>";
    }
    return contents;
  }

 private:
  std::filesystem::path path_;
};

// The bytes of the file at `path`.
inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The text of the failure that `work` ends with, or "no failure".
template <typename Work>
std::string FailureText(Work work) {
  try {
    work();
  } catch (const FileFailure& failure) {
    return failure.errorText;
  }
  return "no failure";
}

// An order text image, and a record file of two records.
inline const std::string kImage(1842, 'n');
inline const std::string kRecords = std::string(1373, 'a') + std::string(1373, 'b');

// A store as the record file sees it: the whole file searched, then a record appended.
inline void SearchAndAppendRecord(DosFileSystem& files) {
  const auto file = files.OpenRecordFile("records.ldb");
  std::vector<std::uint8_t> buffer(1373);
  const std::uint64_t length = file->Length();
  for (std::uint64_t offset = 0; offset < length; offset += 1373) {
    file->Read(offset, buffer);
  }
  file->Write(length, std::vector<std::uint8_t>(1373, 'n'));
  file->Close();
}

}  // namespace lw::platform::testing
