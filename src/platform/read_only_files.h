#pragma once
// Files read as they are, for the commands that take saved orders back: the
// first bytes of a file and its length, and the entries of a directory.
// Failures come back in the system's own words ("No such file or directory").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lw::platform {

// Why a file or directory could not be read, as the system says it.
struct FileProblem {
  std::string reason;
};

struct FileStart {
  std::string bytes;       // the file's first bytes, at most as many as asked for
  std::uint64_t size = 0;  // the length of the whole file
};

enum class EntryKind : std::uint8_t { kFile, kDirectory, kOther };

struct DirectoryEntry {
  std::string name;
  EntryKind kind = EntryKind::kOther;  // a symbolic link counts as what it names
};

class ReadOnlyFiles {
 public:
  virtual ~ReadOnlyFiles() = default;
  // The first `limit` bytes of the regular file at `path` and its length.
  // A directory, a device or a pipe is a problem, not a file.
  virtual std::variant<FileStart, FileProblem> ReadFileStart(std::string_view path,
                                                             std::size_t limit) = 0;
  // The same for a file that a listing of its directory found to be a
  // regular file: it is read at once, and looked at (its kind and length)
  // only when it gives all `limit` bytes, so that a whole folder of short
  // files is read with no more calls than it takes. A file put in its place
  // since the listing is still never waited for: a pipe or a device gives
  // what it has at once, or its kind's problem.
  virtual std::variant<FileStart, FileProblem> ReadListedFileStart(std::string_view path,
                                                                   std::size_t limit) {
    return ReadFileStart(path, limit);
  }
  // The same into `start`, whose room is kept from call to call: the batch
  // modes read every file of a folder into one buffer. Gives the problem, or
  // nothing.
  virtual std::optional<FileProblem> ReadListedFileStartInto(std::string_view path,
                                                             std::size_t limit,
                                                             FileStart& start) {
    auto read = ReadListedFileStart(path, limit);
    if (auto* problem = std::get_if<FileProblem>(&read)) {
      return std::move(*problem);
    }
    start = std::move(std::get<FileStart>(read));
    return std::nullopt;
  }
  // The entries of `directory` in no particular order, "." and ".." left out.
  virtual std::variant<std::vector<DirectoryEntry>, FileProblem> ListDirectory(
      std::string_view directory) = 0;
};

}  // namespace lw::platform
