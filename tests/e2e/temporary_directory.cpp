/*
 * Makes the directory with mkdtemp on construction and keeps the name for the destructor, which
 * deletes the tree and drops any error.
 */
#include "e2e/temporary_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace lw::e2e {

TemporaryDirectory::TemporaryDirectory(std::string_view purpose) {
  // mkdtemp rewrites the six X's in place, hence a writable string.
  std::string pattern = std::filesystem::temp_directory_path() /
                        ("ledgerwright-e2e-" + std::string(purpose) + "-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace lw::e2e
