// The rescue copy of an order that could not be saved, on the real file
// system: where it goes, its name, its contents, and where it goes when the
// state directory takes no file.

#include "platform/linux/rescue_copy.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "dos_files_temp_directory.h"

namespace lw::platform {
namespace {

namespace fs = std::filesystem;
using testing::kImage;

// Reads in binary mode so that the bytes compare exactly with the image. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

mode_t ModeOf(const fs::path& path) {
  // Zeroed first, so a failed stat gives mode 0, which matches neither of the modes the tests
  // expect.
  struct stat status {};
  ::stat(path.c_str(), &status);
  // The mask drops the file type bits but keeps the set-id and sticky bits, so a match with 0700
  // also shows that none of those is set.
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
  // The time of the copy is not fixed here, so only its form is checked. The whole name must
  // match, so a first copy may carry nothing after the time.
  EXPECT_TRUE(std::regex_match(fs::path(copy.place).filename().string(),
                               std::regex(R"(-503ACME\.LWR\.\d{8}-\d{6})")))
      << copy.place;
  EXPECT_EQ(ReadFile(copy.place), kImage);
  EXPECT_EQ(ModeOf(directory), 0700u);
  EXPECT_EQ(ModeOf(home.path() / "state"), 0700u);
  EXPECT_EQ(ModeOf(copy.place), 0600u);
}

// Copies made this quickly will usually fall in the same second, so the time in the name cannot be
// relied on to tell them apart.
TEST_F(RescueCopyTest, NeverReplacesAFile) {
  const RescueCopy first = Keep();
  const RescueCopy second = Keep();
  const RescueCopy third = Keep();
  ASSERT_TRUE(first.kept && second.kept && third.kept);
  EXPECT_NE(first.place, second.place);
  EXPECT_NE(second.place, third.place);
  EXPECT_NE(first.place, third.place);
  // Read only after all three copies are made, so a later copy written over the first would show.
  EXPECT_EQ(ReadFile(first.place), kImage);
  EXPECT_EQ(ReadFile(third.place), kImage);
}

TEST_F(RescueCopyTest, NameThatCouldBeAPathStaysInTheDirectory) {
  const RescueCopy copy = Keep("0503A/me\x7F\x01.lwr");
  ASSERT_TRUE(copy.kept) << copy.reason;
  EXPECT_EQ(fs::path(copy.place).parent_path(), home.path() / "state" / "ledgerwright");
  // The slash and the code 1 each become an underscore, and 0x7F becomes the three UTF-8 bytes of
  // its house glyph. That makes 8 + 3 + 1 bytes, and ".LWR." brings the prefix to 17.
  EXPECT_EQ(fs::path(copy.place).filename().string().substr(0, 17), "0503A_ME\xE2\x8C\x82_.LWR.");
}

TEST_F(RescueCopyTest, GoesToTheTemporaryDirectoryWhenTheStateDirectoryTakesNone) {
  // The state directory's place is taken by a file.
  std::ofstream(home.path() / "state") << "in the way";
  const RescueCopy copy = Keep();
  ASSERT_TRUE(copy.kept) << copy.reason;
  EXPECT_EQ(fs::path(copy.place).parent_path(), temporary.path());
  // In the shared directory the program's name goes in front instead of naming a subdirectory: 13
  // characters of "ledgerwright-" and 13 of "-503ACME.LWR." make the 26 compared.
  EXPECT_EQ(fs::path(copy.place).filename().string().substr(0, 26), "ledgerwright--503ACME.LWR.");
  EXPECT_EQ(ReadFile(copy.place), kImage);
}

TEST_F(RescueCopyTest, SaysWhyWhenNeitherPlaceTakesIt) {
  std::ofstream(home.path() / "state") << "in the way";
  // Unlike the state directory, a missing temporary directory is not created, so this second place
  // fails too.
  places.temporaryDirectory = (home.path() / "missing").string();
  const RescueCopy copy = Keep();
  EXPECT_FALSE(copy.kept);
  // Both failures are reported in the order tried. The first is "Not a directory" because a plain
  // file stands where the parent should be.
  EXPECT_EQ(copy.reason, (home.path() / "state" / "ledgerwright").string() + ": Not a directory; " +
                             (home.path() / "missing").string() + ": No such file or directory");
}

// A state folder that is not the user's own is never used, nor made use
// of through a link: the copy goes to the temporary folder, and nothing is
// written where the folder or the link leads.
TEST_F(RescueCopyTest, StateFolderThatIsNotTheUsersOwnIsPassedOver) {
  struct Case {
    const char* what;
    std::string_view kind;  // "rescue" or "replaced"
    std::function<void(const fs::path& program, const fs::path& elsewhere)> make;
    bool needsRoot = false;
  };
  const auto ownFolder = [](const fs::path& program, fs::perms perms) {
    fs::create_directories(program);
    fs::permissions(program, perms);
  };
  const std::vector<Case> cases = {
      {"a link to another folder", "rescue",
       [](const fs::path& program, const fs::path& elsewhere) {
         fs::create_directories(program.parent_path());
         fs::create_directory_symlink(elsewhere, program);
       }},
      {"the replaced orders' folder a link", "replaced",
       [&](const fs::path& program, const fs::path& elsewhere) {
         ownFolder(program, fs::perms(0700));
         fs::create_directory_symlink(elsewhere, program / "replaced");
       }},
      {"writable by others", "rescue",
       [&](const fs::path& program, const fs::path&) { ownFolder(program, fs::perms(0777)); }},
      {"writable by its group", "replaced",
       [&](const fs::path& program, const fs::path&) { ownFolder(program, fs::perms(0770)); }},
      {"the replaced orders' folder writable by others", "replaced",
       [&](const fs::path& program, const fs::path&) {
         ownFolder(program / "replaced", fs::perms(0700));
         fs::permissions(program / "replaced", fs::perms(0733));
       }},
      {"another user's", "rescue",
       [&](const fs::path& program, const fs::path&) {
         ownFolder(program, fs::perms(0700));
         ASSERT_EQ(::chown(program.c_str(), 65534, 65534), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) {
      continue;  // giving a folder to another user needs root (CI runs the tests as root)
    }
    testing::TempDirectory base;
    testing::TempDirectory elsewhere;
    testing::TempDirectory temporaryFolder;
    const fs::path program = base.path() / "state" / "ledgerwright";
    c.make(program, elsewhere.path());
    const RescuePlaces at{(base.path() / "state").string(), temporaryFolder.string(), ""};
    const RescueCopy copy = c.kind == "rescue"
                                ? KeepRescueCopy(calls, at, "-503Acme.lwr", kImage)
                                : KeepReplacedCopy(calls, at, "-503Acme.lwr", kImage);
    ASSERT_TRUE(copy.kept) << copy.reason;
    EXPECT_EQ(fs::path(copy.place).parent_path(), temporaryFolder.path());
    EXPECT_EQ(ReadFile(copy.place), kImage);
    EXPECT_TRUE(elsewhere.Contents().empty());
    for (const auto& entry : fs::recursive_directory_iterator(base.path())) {
      EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    }
  }
}

TEST_F(RescueCopyTest, SaysWhyAStateFolderIsPassedOver) {
  testing::TempDirectory elsewhere;
  fs::create_directories(home.path() / "state");
  fs::create_directory_symlink(elsewhere.path(), home.path() / "state" / "ledgerwright");
  places.temporaryDirectory = (home.path() / "missing").string();
  EXPECT_EQ(Keep().reason, (home.path() / "state" / "ledgerwright").string() +
                               ": a symbolic link, not a folder of its own; " +
                               (home.path() / "missing").string() + ": No such file or directory");
}

// The state folder is made where it is missing, but never the home
// directory, nor a folder above a state directory outside it.
TEST_F(RescueCopyTest, NeverMakesTheHomeDirectory) {
  const fs::path gone = home.path() / "gone";
  for (const RescuePlaces& at :
       {RescuePlaces{(gone / ".local" / "state").string(), temporary.string(), gone.string()},
        RescuePlaces{(gone / "state").string(), temporary.string(), ""}}) {
    const RescueCopy copy = KeepRescueCopy(calls, at, "-503Acme.lwr", kImage);
    ASSERT_TRUE(copy.kept) << copy.reason;
    EXPECT_EQ(fs::path(copy.place).parent_path(), temporary.path());
    EXPECT_FALSE(fs::exists(gone));
  }
  // Below an existing home directory, the missing folders are made.
  const RescueCopy copy = KeepRescueCopy(
      calls, {(home.path() / ".local" / "state").string(), temporary.string(), home.string()},
      "-503Acme.lwr", kImage);
  EXPECT_EQ(fs::path(copy.place).parent_path(), home.path() / ".local" / "state" / "ledgerwright");
  EXPECT_EQ(ModeOf(home.path() / ".local"), 0700u);
}

// Another user takes in advance, in the shared temporary folder, every name
// a copy could have had under the old naming (the order's name and the time
// to the second, and "-2" to "-100", for this second and the next), one of
// them a link to a file of the user's: the copy is kept all the same, under
// a name no one could foresee, and nothing taken is touched.
TEST_F(RescueCopyTest, NamesTakenInTheTemporaryFolderInAdvanceDoNotStopTheCopy) {
  std::ofstream(home.path() / "state") << "in the way";
  const std::string victim = (home.path() / "victim").string();
  std::ofstream(victim) << "the user's own file";
  const std::time_t now = std::time(nullptr);
  std::map<std::string, std::string> taken;
  for (const std::time_t second : {now, now + 1}) {
    std::tm local{};
    ::localtime_r(&second, &local);
    const std::string base = "ledgerwright-" + RescueFileName("-503Acme.lwr", local);
    for (int attempt = 1; attempt <= 100; ++attempt) {
      const std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
      temporary.Write(name, "taken");
      taken[name] = "taken";
    }
    fs::remove(temporary.path() / base);
    fs::create_symlink(victim, temporary.path() / base);
    taken[base] = "<not a file>";
  }
  const RescueCopy copy = Keep();
  ASSERT_TRUE(copy.kept) << copy.reason;
  EXPECT_EQ(fs::path(copy.place).parent_path(), temporary.path());
  EXPECT_FALSE(taken.contains(fs::path(copy.place).filename().string()));
  EXPECT_EQ(ReadFile(copy.place), kImage);
  EXPECT_EQ(ReadFile(victim), "the user's own file");
  auto left = temporary.Contents();
  left.erase(fs::path(copy.place).filename().string());
  for (auto& [name, bytes] : left) {
    if (fs::is_symlink(temporary.path() / name)) {
      bytes = "<not a file>";
    }
  }
  EXPECT_EQ(left, taken);
}

TEST(RescueFileNameTest, IsTheStoredNameWithTheDateAndTime) {
  std::tm time{};
  // The tm fields count years from 1900 and months from 0, so month 11 is December and gives "12".
  // The single-digit second checks the padding to "01".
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
    // Only the first Set of a name records its value. A second Set, as for TMPDIR below, would
    // otherwise save the test's own value and restore that.
    if (!saved_.contains(name)) {
      const char* before = std::getenv(name.c_str());
      // Copied into a string, because the pointer from getenv may not outlive the setenv that
      // follows.
      saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
    }
    if (value) {
      ::setenv(name.c_str(), value, 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

 private:
  // An empty optional means the variable was not set at all, which differs from being set to an
  // empty string.
  std::map<std::string, std::optional<std::string>> saved_;
};

// Relative paths count as not set: TMPDIR then falls back to /tmp, and XDG_STATE_HOME to
// .local/state under HOME.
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
