// Preloaded into the real binary by the interrupted-save tests
// (LD_PRELOAD): each call with which a save writes, flushes, links or
// renames its file first touches the file named by LW_SLOW_FILE_CALLS_MARK
// (so that a test knows the save has begun) and then waits
// LW_SLOW_FILE_CALLS_MS milliseconds, so that a signal or a kill can fall
// into every step of the save. With LW_SLOW_FILE_CALLS_CHUNK set, a write
// stores at most that many bytes (a short write, as the kernel may make
// one), so that a kill can fall between the parts of one image too.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

void Pause() {
  if (const char* mark = std::getenv("LW_SLOW_FILE_CALLS_MARK")) {
    const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
    }
  }
  const char* value = std::getenv("LW_SLOW_FILE_CALLS_MS");
  const long milliseconds = value != nullptr ? std::atol(value) : 0;
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// The bytes a write may store of `count`.
size_t Chunk(size_t count) {
  const char* value = std::getenv("LW_SLOW_FILE_CALLS_CHUNK");
  const long chunk = value != nullptr ? std::atol(value) : 0;
  return chunk > 0 && count > static_cast<size_t>(chunk) ? static_cast<size_t>(chunk) : count;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  Pause();
  return next(fd, bytes, Chunk(count), offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t offset) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  Pause();
  return next(fd, bytes, Chunk(count), offset);
}

int fdatasync(int fd) {
  static const auto next = Next<int (*)(int)>("fdatasync");
  Pause();
  return next(fd);
}

int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  Pause();
  return next(fd);
}

int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags) {
  static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  Pause();
  return next(fromDirectory, from, toDirectory, to, flags);
}

int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) {
  static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
  Pause();
  return next(fromDirectory, from, toDirectory, to);
}

}  // extern "C"
