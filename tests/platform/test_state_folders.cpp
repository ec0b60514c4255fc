// Every test of the file layer keeps its copies of orders in folders of
// its own, never in the state or temporary folder of whoever runs the
// tests: $XDG_STATE_HOME and $TMPDIR point into a folder made for the test
// program and removed at its end.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class StateFoldersOfTheirOwn : public ::testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/lw-test-state-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      return;
    }
    root_ = pattern;
    std::filesystem::create_directory(root_ / "tmp");
    ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::filesystem::path root_;
};

// Registered before main runs the tests, as GoogleTest allows.
[[maybe_unused]] ::testing::Environment* const kStateFolders =
    ::testing::AddGlobalTestEnvironment(new StateFoldersOfTheirOwn);

}  // namespace
