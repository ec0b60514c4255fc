/*
 * Stores the given bytes as a new file, first in the program's directory under the state directory
 * and, if a step there fails, directly in the temporary directory. The environment functions
 * choose the two places, RescueFileName builds the name, and KeepRescueCopy runs the attempts in
 * that order. The helpers hand failures back as errno values, which become text only once an
 * attempt has failed.
 */
#include "platform/linux/rescue_copy.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos_file_name.h"
#include "platform/linux/file_descriptor.h"
#include "platform/linux/signal_block.h"

namespace lw::platform {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::string_view kProgramDirectory = "ledgerwright";

// A relative path counts as unset, since what it names would depend on the working directory. The
// empty string stands for no value, and callers test for it.
std::string AbsoluteFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeDirectory() {
  std::string home = AbsoluteFromEnvironment("HOME");
  if (!home.empty()) {
    return home;
  }
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, leaving found null, so both are tested.
  // The strings of entry lie in buffer, so pw_dir is copied into home before buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    home = found->pw_dir;
  }
  return home;
}

std::string Describe(const std::string& place, int error) {
  return place + ": " + std::strerror(error);
}

// Makes `path` and every directory above it that is missing, with mode 0700.
int MakeDirectories(FileCalls& calls, const std::string& path) {
  // The search starts at 1 to step over the root's slash: "/a/b" makes "/a", then "/a/b" once no
  // slash is left.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string upTo = path.substr(0, slash);
    // EEXIST is the usual case for the upper directories. It also comes back for a plain file at
    // the end of the path, which O_DIRECTORY in WriteNewFile then refuses.
    if (calls.MakeDirectoryAt(AT_FDCWD, upTo.c_str(), 0700) < 0 && errno != EEXIST) {
      return errno;
    }
    if (slash == std::string::npos) {
      return 0;
    }
  }
}

// Writes `contents` to a new file in `directory` named `base`, or `base`
// and "-2", "-3" ... where that is taken. Returns 0 or the error; `place`
// gets the file's full name.
int WriteNewFile(FileCalls& calls,
                 const std::string& directoryPath,
                 const std::string& base,
                 std::string_view contents,
                 std::string& place) {
  // Held open so that creating, removing and syncing act on this same directory, even if its path
  // is renamed meanwhile.
  const FileDescriptor directory(
      calls, calls.OpenAt(AT_FDCWD, directoryPath.c_str(), O_RDONLY | O_DIRECTORY, 0));
  if (directory.get() < 0) {
    return errno;
  }
  std::string name;
  int fd = -1;
  for (int attempt = 1; fd < 0 && attempt <= kNameAttempts; ++attempt) {
    name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    fd = calls.OpenAt(directory.get(), name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK, 0600);
    // Only a taken name leads to the next attempt, the last being base with "-100"; another error
    // ends the search at once.
    if (fd < 0 && errno != EEXIST) {
      return errno;
    }
  }
  if (fd < 0) {
    return EEXIST;
  }
  FileDescriptor file(calls, fd);
  int error = WriteWholeAt(calls, file.get(), contents.data(), contents.size(), 0);
  if (error == 0 && calls.SyncData(file.get()) < 0) {
    error = errno;
  }
  if (error != 0) {
    // The cause is already in error, as closing and unlinking may overwrite errno. Removing the
    // name keeps a partly written copy from passing for a whole one.
    file.Close();
    calls.UnlinkAt(directory.get(), name.c_str());
    return error;
  }
  file.Close();
  // Syncing the file does not cover its directory entry, so the directory is synced too. A failure
  // here does not undo the copy.
  calls.SyncAll(directory.get());
  place = directoryPath + "/" + name;
  return 0;
}

}  // namespace

RescuePlaces RescuePlacesFromEnvironment() {
  RescuePlaces places;
  places.stateDirectory = AbsoluteFromEnvironment("XDG_STATE_HOME");
  if (places.stateDirectory.empty()) {
    const std::string home = HomeDirectory();
    if (!home.empty()) {
      places.stateDirectory = home + "/.local/state";
    }
  }
  places.temporaryDirectory = AbsoluteFromEnvironment("TMPDIR");
  if (places.temporaryDirectory.empty()) {
    places.temporaryDirectory = "/tmp";
  }
  return places;
}

std::string RescueFileName(std::string_view name, const std::tm& time) {
  std::string stored = StoredDosName(name);
  for (char& c : stored) {
    // The cast matters where char is signed: bytes from 128 up would be negative, compare below 32
    // and be replaced.
    if (c == '/' || (static_cast<unsigned char>(c) < 32)) {
      c = '_';
    }
  }
  char stamp[32];
  std::strftime(stamp, sizeof stamp, ".%Y%m%d-%H%M%S", &time);
  return stored + stamp;
}

RescueCopy KeepRescueCopy(FileCalls& calls,
                          const RescuePlaces& places,
                          std::string_view name,
                          std::string_view contents) {
  // Declared first and so destroyed last: a signal that arrives during either attempt takes effect
  // only after the outcome is settled.
  const SignalBlock holdEndingSignals(SignalBlock::EndingSignals(),
                                      SignalBlock::Raised::kDelivered);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  const std::string base = RescueFileName(name, local);

  RescueCopy copy;
  std::string reasons;
  if (places.stateDirectory.empty()) {
    reasons = "no home directory";
  } else {
    std::string directory = places.stateDirectory;
    while (directory.size() > 1 && directory.back() == '/') {
      directory.pop_back();
    }
    directory += "/";
    directory += kProgramDirectory;
    int error = MakeDirectories(calls, directory);
    if (error == 0) {
      error = WriteNewFile(calls, directory, base, contents, copy.place);
    }
    if (error == 0) {
      copy.kept = true;
      return copy;
    }
    reasons = Describe(directory, error);
  }
  std::string temporary = places.temporaryDirectory;
  while (temporary.size() > 1 && temporary.back() == '/') {
    temporary.pop_back();
  }
  // The temporary directory is not made when missing. The program's name goes into the file name,
  // as no directory of its own sets the copy apart here.
  const int error = WriteNewFile(calls, temporary, std::string(kProgramDirectory) + "-" + base,
                                 contents, copy.place);
  if (error == 0) {
    copy.kept = true;
    return copy;
  }
  // Both causes are given, for example "no home directory; /tmp: No space left on device".
  copy.reason = reasons + "; " + Describe(temporary, error);
  return copy;
}

}  // namespace lw::platform
