/*
 * Reads a file byte for byte into a string; a failed open yields an empty one.
 */
#include "e2e/file_contents.h"

#include <fstream>
#include <iterator>

namespace lw::e2e {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace lw::e2e
