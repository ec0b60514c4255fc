/*
 * Makes file names that carry their maker's process number, and reads that number back to tell
 * which leftovers may go. RemoveStaleTemporaryFiles puts each listed name through
 * TemporaryFileOwner and unlinks those whose process is gone or has this one's number, unless a
 * lock shows the file in use. The format in NewTemporaryFileName and the parsing in
 * TemporaryFileOwner must change together.
 */
#include "platform/linux/temporary_file_names.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "platform/linux/file_descriptor.h"

namespace lw::platform {
namespace {

constexpr std::string_view kPrefix = ".lw";
constexpr std::string_view kSuffix = ".tmp";

bool IsHexDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Signal 0 sends nothing and only asks. EPERM means the process exists under another user, so
// ESRCH alone counts as gone.
bool IsGone(pid_t process) {
  return ::kill(process, 0) < 0 && errno == ESRCH;
}

}  // namespace

std::uint64_t UnpredictableNumber() {
  std::uint64_t number = 0;
  if (::getrandom(&number, sizeof number, GRND_NONBLOCK) == sizeof number) {
    return number;
  }
  // No entropy pool yet (early boot): the clock, mixed with the stack's place.
  const auto ticks =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (ticks ^ reinterpret_cast<std::uintptr_t>(&number)) * 0x9E3779B97F4A7C15ull;
}

std::string NewTemporaryFileName() {
  char name[64];
  std::snprintf(name, sizeof name, ".lw%ld-%016llx.tmp", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(UnpredictableNumber()));
  return name;
}

std::optional<pid_t> TemporaryFileOwner(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return std::nullopt;
  }
  // ".lw412-00ff.tmp" leaves "412-00ff". Prefix and suffix cannot overlap, so the length does not
  // fall below zero.
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || !IsHexDigits(name.substr(dash + 1))) {
    return std::nullopt;
  }
  long process = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, process);
  // The digits must reach the dash, so "12x-ab" is refused. So is 0, which kill() would take for
  // the caller's own process group.
  if (error != std::errc{} || end != name.data() + dash || process <= 0) {
    return std::nullopt;
  }
  return static_cast<pid_t>(process);
}

void RemoveStaleTemporaryFiles(FileCalls& calls,
                               int directory,
                               const std::vector<ListedName>& names) {
  const pid_t self = ::getpid();
  for (const ListedName& entry : names) {
    const std::string& name = entry.name;
    const std::optional<pid_t> owner = TemporaryFileOwner(name);
    if (!owner || (*owner != self && !IsGone(*owner))) {
      continue;
    }
    // A save that is still writing it holds a lock on it (the number may be
    // another PID namespace's).
    const FileDescriptor file(
        calls, calls.OpenAt(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    // Only a lock held elsewhere spares the file; one that cannot be opened is still unlinked.
    // O_NONBLOCK keeps a FIFO of such a name from hanging the open.
    if (file.get() >= 0 && calls.LockWhole(file.get(), LOCK_EX) < 0 && errno == EWOULDBLOCK) {
      continue;
    }
    calls.UnlinkAt(directory, name.c_str());
  }
}

}  // namespace lw::platform
