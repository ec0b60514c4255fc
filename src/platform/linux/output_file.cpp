/*
 * Gathers output in a working file and hands it over only at Commit(). Open() checks the
 * destination, holds its directory open and creates the working file there; Write() then appends
 * to it. For a named destination Commit() puts the file under that name, while for "-" the file
 * lies in the temporary directory and is copied to standard output, which gets no byte before
 * then. Errors come back as text, and an empty string means success.
 */
#include "platform/linux/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/linux/file_descriptor.h"
#include "platform/linux/replacement_file.h"

namespace lw::platform {
namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as any program's new file

struct PlaceOf {
  std::string directory;
  std::string name;  // empty for standard output
};

// "out.txt" gives "." and "out.txt", "/out.txt" gives "/" and "out.txt". "docs/" gives "docs" and
// an empty name, which Open() refuses as a directory.
PlaceOf SplitPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    return {".", std::string(path)};
  }
  return {slash == 0 ? "/" : std::string(path.substr(0, slash)),
          std::string(path.substr(slash + 1))};
}

std::string TemporaryDirectory() {
  const char* set = std::getenv("TMPDIR");
  return set != nullptr && *set != '\0' ? set : "/tmp";
}

// Zero is handled apart because strerror(0) gives a text too, which a caller would take for a
// failure.
std::string Reason(int error) {
  return error == 0 ? std::string() : std::strerror(error);
}

class LinuxOutputFile final : public OutputFile {
 public:
  LinuxOutputFile(FileCalls& calls, FileDescriptor directory, PlaceOf place, bool replacing)
      : calls_(calls),
        directory_(std::move(directory)),
        place_(std::move(place)),
        replacing_(replacing),
        file_(calls, directory_.get()) {}

  // Standard output's file is read back by its name.
  int Create(bool byName) { return file_.Create(kNewFileMode, byName || place_.name.empty()); }

  std::string WritingPath() const override { return place_.directory + "/" + file_.name(); }

  std::string Write(std::string_view bytes) override {
    // The offset moves on only after a whole success, so bytes left by a failed write are not
    // counted in `written_`.
    const int error = WriteWholeAt(calls_, file_.fd(), bytes.data(), bytes.size(), written_);
    if (error == 0) {
      written_ += static_cast<off_t>(bytes.size());
    }
    return Reason(error);
  }

  std::string Commit() override {
    return Reason(place_.name.empty() ? CopyToStandardOutput() : PutInPlace());
  }

 private:
  int PutInPlace() {
    // The contents reach the disc before the name does; the other way round, a crash could leave
    // the name on an incomplete file.
    if (calls_.SyncAll(file_.fd()) < 0) {
      return errno;
    }
    if (const int error = file_.Commit(place_.name, replacing_); error != 0) {
      return error;
    }
    // The new name on the disc too.
    calls_.SyncAll(directory_.get());
    return 0;
  }

  int CopyToStandardOutput() {
    // A second descriptor, opened by name for reading; this is why Create() asks for a named file
    // whenever the place has no name.
    const int fd = calls_.OpenAt(directory_.get(), file_.name().c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
      return errno;
    }
    const FileDescriptor reading(calls_, fd);
    char buffer[1 << 16];
    for (off_t offset = 0;;) {
      const ssize_t got = calls_.ReadAt(fd, buffer, sizeof buffer, offset);
      if (got <= 0) {
        return got < 0 ? errno : 0;
      }
      offset += got;
      // A pipe may take only part: of 65536 bytes with 4096 taken, the next call starts at 4096
      // with 61440 left. An interrupted call adds nothing and is repeated.
      for (ssize_t sent = 0; sent < got;) {
        const ssize_t wrote =
            ::write(STDOUT_FILENO, buffer + sent, static_cast<std::size_t>(got - sent));
        if (wrote < 0 && errno != EINTR) {
          return errno;
        }
        sent += wrote > 0 ? wrote : 0;
      }
    }
  }

  FileCalls& calls_;
  FileDescriptor directory_;
  PlaceOf place_;
  bool replacing_;
  // Declared after `directory_`, whose descriptor it is built with: members are initialized in
  // this order and destroyed in reverse, so the directory outlives it.
  ReplacementFile file_;
  off_t written_ = 0;
};

}  // namespace

std::variant<std::unique_ptr<OutputFile>, OutputProblem> LinuxOutputFiles::Open(
    std::string_view path,
    bool byName) {
  const bool toStandardOutput = path == "-";
  if (toStandardOutput && ::isatty(STDOUT_FILENO) == 1) {
    return OutputProblem{"standard output is a terminal (redirect it, or give a file name)", true};
  }
  PlaceOf place = toStandardOutput ? PlaceOf{TemporaryDirectory(), ""} : SplitPath(path);
  if (!toStandardOutput && (place.name.empty() || place.name == "." || place.name == "..")) {
    return OutputProblem{"it is a directory", true};
  }
  const int directory =
      calls_.OpenAt(AT_FDCWD, place.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (directory < 0) {
    return OutputProblem{Reason(errno)};
  }
  FileDescriptor directoryFd(calls_, directory);
  bool replacing = false;
  if (!toStandardOutput) {
    struct stat status {};
    if (calls_.StatusAt(directory, place.name.c_str(), &status) == 0) {
      // Renaming over a directory, a device or a pipe would put a file in
      // its place, or fail after all the work.
      if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        return OutputProblem{S_ISDIR(status.st_mode) ? "it is a directory" : "it is not a file",
                             true};
      }
      // Commit() passes this on; it stays false when the name was not found.
      replacing = true;
    } else if (errno != ENOENT) {
      return OutputProblem{Reason(errno)};
    }
  }
  auto output = std::make_unique<LinuxOutputFile>(calls_, std::move(directoryFd), std::move(place),
                                                  replacing);
  if (const int error = output->Create(byName); error != 0) {
    return OutputProblem{Reason(error)};
  }
  return std::unique_ptr<OutputFile>(std::move(output));
}

}  // namespace lw::platform
