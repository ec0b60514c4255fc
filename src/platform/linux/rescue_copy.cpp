/*
 * Writes an order to a new file in the first of two places that takes it. Both public keepers go
 * through KeepCopy and differ only in the CopyKind they pass. KeepCopy tries the state folder
 * under a numbered name, then the temporary directory under a random one; WriteNewFile does the
 * writing, flushing and naming for both. Errors travel as errno values and become text in
 * KeepCopy, where the reason from the first place is joined to that of the second if neither takes
 * the copy.
 */
#include "platform/linux/rescue_copy.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/dos_file_name.h"
#include "platform/linux/file_descriptor.h"
#include "platform/linux/signal_block.h"
#include "platform/linux/state_folder.h"
#include "platform/linux/temporary_file_names.h"
#include "platform/posix/ending_signals.h"

namespace lw::platform {
namespace {

constexpr int kNameAttempts = 100;

// What sets the two kinds of copy apart.
struct CopyKind {
  std::string_view stateSubfolder;   // below the program's state folder
  std::string_view temporaryPrefix;  // before the name in the temporary directory
};
constexpr CopyKind kRescue{"", "ledgerwright-"};
constexpr CopyKind kReplaced{"replaced", "ledgerwright-replaced-"};

// The name a copy takes at its `attempt`-th try (from 1).
using NameFor = std::function<std::string(int attempt)>;

// A relative path counts as unset, since it would mean another place in each working directory.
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
  // The entry's strings lie in `buffer`, so the path is copied into `home` before the buffer goes.
  // A user without an entry, or with a relative directory there, gets an empty string.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    home = found->pw_dir;
  }
  return home;
}

std::string Describe(const std::string& place, int error) {
  return place + ": " + std::strerror(error);
}

// Gives the unnamed file `fd` in `folder` the first free name; returns 0 or the error.
int LinkUnderFreeName(FileCalls& calls,
                      int fd,
                      int folder,
                      const NameFor& nameFor,
                      std::string& name) {
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    name = nameFor(attempt);
    if (calls.LinkOpenFile(fd, folder, name.c_str()) == 0) {
      return 0;
    }
    // Only a taken name is worth another attempt. `name` is left holding the last one tried, which
    // is the file's name on success.
    if (errno != EEXIST) {
      return errno;
    }
  }
  return EEXIST;
}

// Writes `contents` to a new file in `folder` under the first free name of
// `nameFor`, unnamed until it is whole where the file system allows (unless
// `named`). Returns 0 or the error; `name` gets the file's name.
int WriteNewFile(FileCalls& calls,
                 int folder,
                 const NameFor& nameFor,
                 std::string_view contents,
                 std::string& name,
                 bool named = false) {
  int fd = -1;
  if (!named) {
    // O_TMPFILE is given a directory, here the folder itself as ".", and makes a file in its file
    // system without an entry. Errors that do not mean a lack of such files end the attempt at
    // once.
    fd = calls.OpenAt(folder, ".", O_WRONLY | O_TMPFILE | O_NONBLOCK, 0600);
    if (fd < 0 && !NoUnnamedFiles(errno)) {
      return errno;
    }
  }
  // Remembered because it decides later whether the file still needs a name and whether a failure
  // leaves one to remove.
  const bool unnamed = fd >= 0;
  // Skipped when the unnamed file was made, as fd is then valid. O_EXCL makes the creation fail on
  // a taken name, so an existing file is never opened or overwritten.
  for (int attempt = 1; fd < 0 && attempt <= kNameAttempts; ++attempt) {
    name = nameFor(attempt);
    fd = calls.OpenAt(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK,
                      0600);
    if (fd < 0 && errno != EEXIST) {
      return errno;
    }
  }
  if (fd < 0) {
    return EEXIST;
  }
  FileDescriptor file(calls, fd);
  int error = WriteWholeAt(calls, file.get(), contents.data(), contents.size(), 0);
  // The data is flushed before an unnamed file gets its name, so that the name does not appear on
  // contents that are still incomplete on the disc.
  if (error == 0 && calls.SyncData(file.get()) < 0) {
    error = errno;
  }
  if (error == 0 && unnamed) {
    error = LinkUnderFreeName(calls, file.get(), folder, nameFor, name);
    if (error == ENOENT) {
      // The unnamed file cannot be linked in here (no /proc): again under a name.
      file.Close();
      // This happens once at most: with `named` true no unnamed file is tried, so the second run
      // cannot come back here. The contents are written again from the start.
      return WriteNewFile(calls, folder, nameFor, contents, name, true);
    }
    if (error != 0) {
      return error;
    }
  }
  if (error != 0) {
    file.Close();
    // An unnamed file vanishes with its last descriptor; one under a name has to be unlinked, or a
    // partial copy would stay.
    if (!unnamed) {
      calls.UnlinkAt(folder, name.c_str());
    }
    return error;
  }
  file.Close();
  // The new name is an entry of the folder, which is flushed apart from the file's own data.
  calls.SyncAll(folder);
  return 0;
}

RescueCopy KeepCopy(FileCalls& calls,
                    const RescuePlaces& places,
                    const CopyKind& kind,
                    std::string_view name,
                    std::string_view contents) {
  // Held until the function returns, so that a signal to end the process waits until the copy is
  // whole or both places have failed.
  const SignalBlock holdEndingSignals(EndingSignalsFromOutside(), SignalBlock::Raised::kDelivered);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  const std::string base = RescueFileName(name, local);

  RescueCopy copy;
  std::string created;
  std::string reasons;
  const OpenedFolder state =
      OpenStateFolder(calls, {places.stateDirectory, places.homeDirectory}, kind.stateSubfolder);
  if (state.folder) {
    // The first attempt takes the plain name and the last one ends in "-100"; if that is taken
    // too, the temporary directory is tried.
    const NameFor numbered = [&](int attempt) {
      return attempt == 1 ? base : base + "-" + std::to_string(attempt);
    };
    const int error = WriteNewFile(calls, state.folder->get(), numbered, contents, created);
    if (error == 0) {
      copy.kept = true;
      copy.place = state.path + "/" + created;
      return copy;
    }
    reasons = Describe(state.path, error);
  } else {
    reasons = state.problem;
  }

  std::string temporary = places.temporaryDirectory;
  // "/tmp//" becomes "/tmp", so that the place told to the user has no doubled slash; the size
  // test keeps "/" from becoming empty.
  while (temporary.size() > 1 && temporary.back() == '/') {
    temporary.pop_back();
  }
  // Others may write here: a name no one can take in advance.
  const std::string prefix = std::string(kind.temporaryPrefix) + base + "-";
  // The attempt number is ignored, as each call draws a new random part. 16 hexadecimal digits and
  // the closing null fill the 17 characters.
  const NameFor unpredictable = [&](int) {
    char random[17];
    std::snprintf(random, sizeof random, "%016llx",
                  static_cast<unsigned long long>(UnpredictableNumber()));
    return prefix + random;
  };
  const FileDescriptor folder(calls,
                              calls.OpenAt(AT_FDCWD, temporary.c_str(), O_RDONLY | O_DIRECTORY, 0));
  const int error = folder.get() < 0
                        ? errno
                        : WriteNewFile(calls, folder.get(), unpredictable, contents, created);
  if (error == 0) {
    copy.kept = true;
    copy.place = temporary + "/" + created;
    return copy;
  }
  copy.reason = reasons + "; " + Describe(temporary, error);
  return copy;
}

}  // namespace

RescuePlaces RescuePlacesFromEnvironment() {
  RescuePlaces places;
  places.homeDirectory = HomeDirectory();
  places.stateDirectory = AbsoluteFromEnvironment("XDG_STATE_HOME");
  // A home of "/" gives "/.local/state", not "//.local/state". Without a home directory either,
  // the state directory stays empty.
  if (places.stateDirectory.empty() && !places.homeDirectory.empty()) {
    places.stateDirectory =
        (places.homeDirectory == "/" ? std::string() : places.homeDirectory) + "/.local/state";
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
    // Without the cast, a byte above 127 would be negative where char is signed, and so pass for a
    // control character: 0xC3 would be -61, below 32, and become "_".
    if (c == '/' || (static_cast<unsigned char>(c) < 32)) {
      c = '_';
    }
  }
  char stamp[32];
  // The local time 23 December 2026, 15:45:01 gives ".20261223-154501", 16 characters.
  std::strftime(stamp, sizeof stamp, ".%Y%m%d-%H%M%S", &time);
  return stored + stamp;
}

RescueCopy KeepRescueCopy(FileCalls& calls,
                          const RescuePlaces& places,
                          std::string_view name,
                          std::string_view contents) {
  return KeepCopy(calls, places, kRescue, name, contents);
}

RescueCopy KeepReplacedCopy(FileCalls& calls,
                            const RescuePlaces& places,
                            std::string_view name,
                            std::string_view contents) {
  return KeepCopy(calls, places, kReplaced, name, contents);
}

}  // namespace lw::platform
