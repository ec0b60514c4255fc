#pragma once
// The bytes of a file the program under test wrote (empty when there is none).

#include <filesystem>
#include <string>

namespace lw::e2e {

std::string ReadFile(const std::filesystem::path& path);

}  // namespace lw::e2e
