// Files read as they are, for the commands that take saved orders back,
// through the same file calls as the rest of the file layer: each failing
// call told in the system's own words with no descriptor left open, and the
// kinds of a directory's entries, links counted as what they name.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <variant>

#include "dos_files_faulty_calls.h"
#include "dos_files_temp_directory.h"
#include "platform/linux/linux_read_only_files.h"

namespace lw::platform {
namespace {

namespace fs = std::filesystem;
using testing::Call;

TEST(ReadOnlyFilesTest, EachFailingCallIsToldInTheSystemsWordsAndClosesWhatItOpened) {
  struct Case {
    Call call;
    int error;
    bool listing;  // the directory listed, else a file's start read
  };
  for (const Case& c : {Case{Call::kOpenAt, ENOENT, false}, Case{Call::kOpenAt, EACCES, false},
                        Case{Call::kFileStatus, EIO, false}, Case{Call::kReadAt, EIO, false},
                        Case{Call::kOpenAt, EACCES, true}, Case{Call::kListDirectory, EIO, true}}) {
    SCOPED_TRACE(std::strerror(c.error));
    testing::TempDirectory directory;
    directory.Write("2312ACME.LWR", std::string(1842, 'o'));
    testing::FaultyFileCalls calls;
    LinuxReadOnlyFiles files(calls);
    calls.Fail(c.call, c.error);
    const std::string reason =
        c.listing ? std::get<FileProblem>(files.ListDirectory(directory.string())).reason
                  : std::get<FileProblem>(
                        files.ReadFileStart((directory.path() / "2312ACME.LWR").string(), 2000))
                        .reason;
    EXPECT_EQ(reason, std::strerror(c.error));
    EXPECT_EQ(calls.opened, calls.Count(Call::kClose));
    EXPECT_EQ(calls.inheritable, 0);
  }
}

TEST(ReadOnlyFilesTest, ReadsAFilesStartAndRefusesWhatIsNoFile) {
  testing::TempDirectory directory;
  directory.Write("2312ACME.LWR", std::string(1842, 'o'));
  ASSERT_EQ(::mkfifo((directory.path() / "PIPE").c_str(), 0600), 0);
  LinuxReadOnlyFiles files;
  const auto start = files.ReadFileStart((directory.path() / "2312ACME.LWR").string(), 100);
  ASSERT_TRUE(std::holds_alternative<FileStart>(start));
  EXPECT_EQ(std::get<FileStart>(start).bytes, std::string(100, 'o'));
  EXPECT_EQ(std::get<FileStart>(start).size, 1842u);
  // A pipe named by mistake neither hangs nor is read.
  EXPECT_EQ(
      std::get<FileProblem>(files.ReadFileStart((directory.path() / "PIPE").string(), 100)).reason,
      "Not a regular file");
  EXPECT_EQ(std::get<FileProblem>(files.ReadFileStart(directory.string(), 100)).reason,
            std::strerror(EISDIR));
}

// A file a listing found regular is read at once and looked at only when it
// gives all that was asked for: a short one in two calls but its close, a
// long one, a pipe or a directory put in its place told as by ReadFileStart.
TEST(ReadOnlyFilesTest, AListedFileIsReadAtOnceAndLookedAtOnlyWhenItGivesAll) {
  testing::TempDirectory directory;
  directory.Write("2312ACME.LWR", std::string(1842, 'o'));
  directory.Write("LONG.LWR", std::string(5000, 'o'));
  ASSERT_EQ(::mkfifo((directory.path() / "PIPE").c_str(), 0600), 0);
  testing::FaultyFileCalls calls;
  LinuxReadOnlyFiles files(calls);
  const auto start = files.ReadListedFileStart((directory.path() / "2312ACME.LWR").string(), 1843);
  ASSERT_TRUE(std::holds_alternative<FileStart>(start));
  EXPECT_EQ(std::get<FileStart>(start).bytes, std::string(1842, 'o'));
  EXPECT_EQ(std::get<FileStart>(start).size, 1842u);
  EXPECT_EQ(calls.Count(Call::kFileStatus), 0);
  const auto longer = files.ReadListedFileStart((directory.path() / "LONG.LWR").string(), 1843);
  ASSERT_TRUE(std::holds_alternative<FileStart>(longer));
  EXPECT_EQ(std::get<FileStart>(longer).bytes.size(), 1843u);
  EXPECT_EQ(std::get<FileStart>(longer).size, 5000u);
  // A pipe is not waited for.
  EXPECT_EQ(
      std::get<FileProblem>(files.ReadListedFileStart((directory.path() / "PIPE").string(), 1843))
          .reason,
      "Not a regular file");
  EXPECT_EQ(std::get<FileProblem>(files.ReadListedFileStart(directory.string(), 1843)).reason,
            std::strerror(EISDIR));
  EXPECT_EQ(calls.opened, calls.Count(Call::kClose));
}

// One room read into file after file holds each file's own bytes and
// length: a long file's bytes are never left behind a shorter one's.
TEST(ReadOnlyFilesTest, ListedFilesReadIntoOneRoomEachGiveTheirOwnBytes) {
  testing::TempDirectory directory;
  directory.Write("LONG.LWR", std::string(5000, 'l'));
  directory.Write("SHORT.LWR", "short");
  directory.Write("EMPTY.LWR", "");
  LinuxReadOnlyFiles files;
  FileStart room;
  const std::pair<std::string, std::string> cases[] = {
      {"LONG.LWR", std::string(1843, 'l')}, {"SHORT.LWR", "short"}, {"EMPTY.LWR", ""}};
  for (const auto& [name, bytes] : cases) {
    ASSERT_FALSE(files.ReadListedFileStartInto((directory.path() / name).string(), 1843, room))
        << name;
    EXPECT_EQ(room.bytes, bytes) << name;
    EXPECT_EQ(room.size, name == "LONG.LWR" ? 5000u : bytes.size()) << name;
  }
  EXPECT_EQ(
      files.ReadListedFileStartInto((directory.path() / "NONE.LWR").string(), 1843, room)->reason,
      std::strerror(ENOENT));
}

TEST(ReadOnlyFilesTest, ListsEachEntryWithItsKindALinkAsWhatItNames) {
  testing::TempDirectory directory;
  directory.Write("2312ACME.LWR", "o");
  fs::create_directory(directory.path() / "FOLDER");
  fs::create_symlink("2312ACME.LWR", directory.path() / "LINK.LWR");
  fs::create_directory_symlink("FOLDER", directory.path() / "LINKED");
  fs::create_symlink("MISSING", directory.path() / "DANGLING");
  ASSERT_EQ(::mkfifo((directory.path() / "PIPE").c_str(), 0600), 0);
  LinuxReadOnlyFiles files;
  const auto listing = files.ListDirectory(directory.string());
  ASSERT_TRUE(std::holds_alternative<std::vector<DirectoryEntry>>(listing));
  std::map<std::string, EntryKind> kinds;
  for (const DirectoryEntry& entry : std::get<std::vector<DirectoryEntry>>(listing)) {
    kinds[entry.name] = entry.kind;
  }
  EXPECT_EQ(kinds, (std::map<std::string, EntryKind>{{"2312ACME.LWR", EntryKind::kFile},
                                                     {"FOLDER", EntryKind::kDirectory},
                                                     {"LINK.LWR", EntryKind::kFile},
                                                     {"LINKED", EntryKind::kDirectory},
                                                     {"DANGLING", EntryKind::kOther},
                                                     {"PIPE", EntryKind::kOther}}));
}

}  // namespace
}  // namespace lw::platform
