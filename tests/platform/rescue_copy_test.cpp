// The rescue copy of an order that could not be saved, on the real file
// system: where it goes, its name, its contents, and where it goes when the
// state directory takes no file.

#include "platform/linux/rescue_copy.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "dos_files_temp_directory.h"

namespace lw::platform {
namespace {

namespace fs = std::filesystem;
using testing::kImage;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

class RescueCopyTest : public ::testing::Test {
 protected:
  RescueCopy Keep(std::string_view name = "-503Acme.lwr") {
    return KeepRescueCopy(calls, places, name, kImage);
  }
  testing::TempDirectory home;
  testing::TempDirectory temporary;
  SystemFileCalls calls;
  RescuePlaces places{(home.path() / "state").string(), temporary.string(), home.string()};
};

TEST_F(RescueCopyTest, GoesToTheStateDirectoryMadeForIt) {
  const RescueCopy copy = Keep();
  ASSERT_TRUE(copy.kept) << copy.reason;
  const fs::path directory = home.path() / "state" / "ledgerwright";
  EXPECT_EQ(fs::path(copy.place).parent_path(), directory);
  EXPECT_TRUE(std::regex_match(fs::path(copy.place).filename().string(),
                               std::regex(R"(-503ACME\.LWR\.\d{8}-\d{6})")))
      << copy.place;
  EXPECT_EQ(ReadFile(copy.place), kImage);
  EXPECT_EQ(ModeOf(directory), 0700u);
  EXPECT_EQ(ModeOf(home.path() / "state"), 0700u);
  EXPECT_EQ(ModeOf(copy.place), 0600u);
}

TEST_F(RescueCopyTest, NeverReplacesAFile) {
  const RescueCopy first = Keep();
  const RescueCopy second = Keep();
  const RescueCopy third = Keep();
  ASSERT_TRUE(first.kept && second.kept && third.kept);
  EXPECT_NE(first.place, second.place);
  EXPECT_NE(second.place, third.place);
  EXPECT_NE(first.place, third.place);
  EXPECT_EQ(ReadFile(first.place), kImage);
  EXPECT_EQ(ReadFile(third.place), kImage);
}

TEST_F(RescueCopyTest, NameThatCouldBeAPathStaysInTheDirectory) {
  const RescueCopy copy = Keep("0503A/me\x7F\x01.lwr");
  ASSERT_TRUE(copy.kept) << copy.reason;
  EXPECT_EQ(fs::path(copy.place).parent_path(), home.path() / "state" / "ledgerwright");
  EXPECT_EQ(fs::path(copy.place).filename().string().substr(0, 17), "0503A_ME\xE2\x8C\x82_.LWR.");
}

TEST_F(RescueCopyTest, GoesToTheTemporaryDirectoryWhenTheStateDirectoryTakesNone) {
  // The state directory's place is taken by a file.
  std::ofstream(home.path() / "state") << "in the way";
  const RescueCopy copy = Keep();
  ASSERT_TRUE(copy.kept) << copy.reason;
  EXPECT_EQ(fs::path(copy.place).parent_path(), temporary.path());
  EXPECT_EQ(fs::path(copy.place).filename().string().substr(0, 26), "ledgerwright--503ACME.LWR.");
  EXPECT_EQ(ReadFile(copy.place), kImage);
}

TEST_F(RescueCopyTest, SaysWhyWhenNeitherPlaceTakesIt) {
  std::ofstream(home.path() / "state") << "in the way";
  places.temporaryDirectory = (home.path() / "missing").string();
  const RescueCopy copy = Keep();
  EXPECT_FALSE(copy.kept);
  EXPECT_EQ(copy.reason, (home.path() / "state" / "ledgerwright").string() + ": Not a directory; " +
                             (home.path() / "missing").string() + ": No such file or directory");
}

TEST(RescueFileNameTest, IsTheStoredNameWithTheDateAndTime) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 23;
  time.tm_hour = 15;
  time.tm_min = 45;
  time.tm_sec = 1;
  EXPECT_EQ(RescueFileName("-503Acme.lwr", time), "-503ACME.LWR.20261223-154501");
}

// Sets environment variables for the life of the object.
class ScopedEnvironment {
 public:
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const char* value) {
    if (!saved_.contains(name)) {
      const char* before = std::getenv(name.c_str());
      saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
    }
    if (value) {
      ::setenv(name.c_str(), value, 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(RescuePlacesTest, ComeFromTheEnvironment) {
  ScopedEnvironment environment;
  environment.Set("XDG_STATE_HOME", "/somewhere/state");
  environment.Set("TMPDIR", "relative/is/ignored");
  RescuePlaces places = RescuePlacesFromEnvironment();
  EXPECT_EQ(places.stateDirectory, "/somewhere/state");
  EXPECT_EQ(places.temporaryDirectory, "/tmp");
  environment.Set("XDG_STATE_HOME", "relative/is/ignored");
  environment.Set("HOME", "/home/someone");
  environment.Set("TMPDIR", "/var/tmp");
  places = RescuePlacesFromEnvironment();
  EXPECT_EQ(places.stateDirectory, "/home/someone/.local/state");
  EXPECT_EQ(places.temporaryDirectory, "/var/tmp");
}

}  // namespace
}  // namespace lw::platform
