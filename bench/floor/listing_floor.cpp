// The floor of the command-line modes: what any of them must do at least.
// Lists the folder, sorts the names, reads every file once (into one buffer
// of 64 KiB) and prints how many files and bytes it read.
//
// Usage: listing_floor [FOLDER]

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "floor/sorted_names.h"

int main(int argc, char** argv) {
  const char* folder = argc > 1 ? argv[1] : ".";
  DIR* directory = ::opendir(folder);
  if (directory == nullptr) {
    std::perror(folder);
    return 1;
  }
  const std::vector<std::string> names = lw::bench::SortedNames(directory);
  static char buffer[65536];
  std::size_t bytes = 0;
  for (const std::string& name : names) {
    const int fd = ::openat(::dirfd(directory), name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        bytes += static_cast<std::size_t>(got);
      }
      ::close(fd);
    }
  }
  ::closedir(directory);
  std::printf("%zu files, %zu bytes\n", names.size(), bytes);
  return 0;
}
