// The file layer on the real file system: names, case, read-only files,
// entries in the way, other programs' locks.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "dos_files_temp_directory.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/linux/linux_record_file.h"
#include "platform/program_end.h"

namespace lw::platform {
namespace {

namespace fs = std::filesystem;
using Contents = std::map<std::string, std::string>;

using testing::FailureText;
using testing::kImage;
using testing::kRecords;

class LinuxFilesTest : public ::testing::Test {
 protected:
  void Save(const std::string& name = "-503Acme.lwr") { files.ReplaceFile(name, kImage); }
  // A store that searches the whole file and appends.
  void Store() { testing::SearchAndAppendRecord(files); }
  testing::TempDirectory directory;
  // Declared after `directory`, whose path it is built from; members are initialised in the order
  // of declaration.
  LinuxDosFileSystem files{directory.string()};
};

TEST_F(LinuxFilesTest, CreatesNamesInCapitalsWithOrdinaryAttributes) {
  Save();
  // Compares the whole listing, so a temporary file left beside the order would fail the test as
  // well.
  EXPECT_EQ(directory.Contents(), (Contents{{"-503ACME.LWR", kImage}}));
  const fs::perms perms = fs::status(directory.path() / "-503ACME.LWR").permissions();
  // The write bit matters for the next save: a file without it is refused as read-only, whoever
  // owns it.
  EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
}

TEST_F(LinuxFilesTest, NamesAbove127AreUnicodeCharacters) {
  Save("\x80\x81--0304.lwr");
  // Byte 80 becomes U+00C7 and byte 81 becomes U+00FC, each two bytes in UTF-8. The u-umlaut stays
  // small, while the letters of the extension turn into capitals.
  EXPECT_EQ(directory.Contents(), (Contents{{"\xC3\x87\xC3\xBC--0304.LWR", kImage}}));
  // 127 is a character of its own too (a house, U+2302), never a DEL byte.
  Save("0304A\x7Fme.lwr");
  EXPECT_EQ(directory.Read("0304A\xE2\x8C\x82ME.LWR"), kImage);
}

TEST_F(LinuxFilesTest, ReplacesAFileWhateverTheCaseOfItsName) {
  directory.Write("-503acme.Lwr", "old");
  Save();
  // The entry keeps the spelling it had on the disc, and no second one in capitals appears beside
  // it.
  EXPECT_EQ(directory.Contents(), (Contents{{"-503acme.Lwr", kImage}}));
}

// A second order to the same supplier on the same day takes the first
// one's name: the first is kept, where its bytes differ, and told of.
TEST_F(LinuxFilesTest, ReplacedOrderIsKeptWhereItsBytesDiffer) {
  testing::TempDirectory state;
  SystemFileCalls calls;
  // The copies go to a directory of their own, so the listing of the order directory shows nothing
  // but the order.
  LinuxDosFileSystem saves(directory.string(), calls, {state.string(), state.string(), ""});
  const std::string first(1842, 'f');
  directory.Write("-503acme.lwr", first);
  saves.ReplaceFile("-503Acme.lwr", first);  // the same bytes: nothing to keep
  EXPECT_TRUE(saves.EndNotes().empty());
  saves.ReplaceFile("-503Acme.lwr", kImage);
  // The second save put `first` aside and this one puts kImage aside, so two copies are kept and
  // the directory ends with `first` again.
  saves.ReplaceFile("-503Acme.lwr", first);
  EXPECT_EQ(directory.Contents(), (Contents{{"-503acme.lwr", first}}));

  const fs::path folder = state.path() / "ledgerwright" / "replaced";
  std::map<std::string, std::string> kept;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // Keyed by path, so the loop below builds `told` in sorted order, ready to be compared with
    // the sorted notes.
    kept[entry.path().string()] = testing::ReadWhole(entry.path());
    // The copies are open to their owner alone, whatever the permissions of the order they came
    // from.
    EXPECT_EQ(fs::status(entry).permissions(), fs::perms(0600));
  }
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms(0700));
  ASSERT_EQ(kept.size(), 2u);
  std::vector<std::string> told;
  for (const auto& [path, bytes] : kept) {
    // Named after the order file and the time, with "-2" for a second in the same second.
    EXPECT_TRUE(std::regex_match(fs::path(path).filename().string(),
                                 std::regex(R"(-503ACME\.LWR\.\d{8}-\d{6}(-2)?)")))
        << path;
    told.push_back("ledgerwright: the order that -503acme.lwr held before the save is kept in " +
                   path);
  }
  // Compared without regard to order, because this check is about which bytes were kept and not
  // which name holds them.
  std::multiset<std::string> bytesKept;
  for (const auto& [path, bytes] : kept) {
    bytesKept.insert(bytes);
  }
  EXPECT_EQ(bytesKept, (std::multiset<std::string>{first, kImage}));
  std::vector<std::string> notes = saves.EndNotes();
  std::sort(notes.begin(), notes.end());
  EXPECT_EQ(notes, told);
}

// A copy that cannot be kept anywhere does not stop the save; the end says so.
TEST_F(LinuxFilesTest, ReplacedOrderThatCannotBeKeptIsToldOf) {
  testing::TempDirectory state;
  // An ordinary file where a state directory is expected: creating anything beneath it fails with
  // "Not a directory", for root too.
  directory.Write("state-in-the-way", "a file");
  SystemFileCalls calls;
  const std::string nowhere = (directory.path() / "state-in-the-way").string();
  LinuxDosFileSystem saves(directory.string(), calls, {nowhere, nowhere, ""});
  directory.Write("-503ACME.LWR", "the earlier order");
  saves.ReplaceFile("-503Acme.lwr", kImage);
  EXPECT_EQ(directory.Read("-503ACME.LWR"), kImage);
  ASSERT_EQ(saves.EndNotes().size(), 1u);
  // Both places that were tried are named with their own errors, first the ledgerwright folder
  // under the one path, then the other path itself.
  EXPECT_EQ(saves.EndNotes()[0],
            "ledgerwright: the order that -503ACME.LWR held before the save could not be kept: " +
                nowhere + "/ledgerwright: Not a directory; " + nowhere + ": Not a directory");
}

TEST_F(LinuxFilesTest, FindsTheRecordFileWhateverTheCaseOfItsName) {
  directory.Write("Records.LDB", kRecords);
  Store();
  EXPECT_EQ(directory.Contents().size(), 1u);
  // kRecords holds two records of 1373 bytes, and the store appends a third.
  EXPECT_EQ(directory.Read("Records.LDB").size(), 3u * 1373);
}

TEST_F(LinuxFilesTest, CreatesTheRecordFileInCapitals) {
  Store();
  EXPECT_EQ(directory.Contents(), (Contents{{"RECORDS.LDB", std::string(1373, 'n')}}));
}

TEST_F(LinuxFilesTest, KeepsThePermissionsOfTheFileItReplaces) {
  directory.Write("-503ACME.LWR", "old");
  // Narrower than the mode a new file usually gets, so a replacement that took default permissions
  // would show.
  fs::permissions(directory.path() / "-503ACME.LWR",
                  fs::perms::owner_read | fs::perms::owner_write);
  Save();
  EXPECT_EQ(fs::status(directory.path() / "-503ACME.LWR").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LinuxFilesTest, FileWithoutWriteBitIsReadOnlyWhoeverRunsTheProgram) {
  directory.Write("-503ACME.LWR", "old");
  // Root passes the kernel's permission checks, so a failed open alone could not give this result
  // under root; the mode bits themselves have to be looked at.
  fs::permissions(directory.path() / "-503ACME.LWR", fs::perms(0444));
  EXPECT_EQ(FailureText([&] { Save(); }), "Path/File access error");
  EXPECT_EQ(directory.Contents(), (Contents{{"-503ACME.LWR", "old"}}));
}

TEST_F(LinuxFilesTest, ReadOnlyRecordFileIsSearchedAndRefusesTheWrite) {
  directory.Write("RECORDS.LDB", kRecords);
  fs::permissions(directory.path() / "RECORDS.LDB", fs::perms(0444));
  // Opening must succeed without write permission, since a search needs only reading; the refusal
  // comes at the write.
  const auto file = files.OpenRecordFile("records.ldb");
  std::vector<std::uint8_t> buffer(1373);
  // Offset 1373 is the start of the second record, which is filled with 'b'.
  EXPECT_EQ(file->Read(1373, buffer), 1373u);
  EXPECT_EQ(buffer.front(), 'b');
  // Offset 2 * 1373 is the end of the file, where the next record would go.
  EXPECT_EQ(FailureText([&] { file->Write(2 * 1373, buffer); }), "Path/File access error");
  EXPECT_EQ(directory.Read("RECORDS.LDB"), kRecords);
}

TEST_F(LinuxFilesTest, DirectoryInThePlaceOfTheFile) {
  // In small letters, so the directory is met through the search that ignores case and not by an
  // exact match.
  fs::create_directory(directory.path() / "-503acme.lwr");
  fs::create_directory(directory.path() / "RECORDS.LDB");
  EXPECT_EQ(FailureText([&] { Save(); }), "Path/File access error");
  EXPECT_EQ(FailureText([&] { Store(); }), "Path/File access error");
  EXPECT_EQ(directory.Contents().size(), 2u);
}

TEST_F(LinuxFilesTest, SymbolicLinkIsNotFollowedOutOfTheDirectory) {
  testing::TempDirectory elsewhere;
  elsewhere.Write("target", kRecords);
  // Were the link followed, the store would append a record to the target, which the last check
  // would notice.
  fs::create_symlink(elsewhere.path() / "target", directory.path() / "RECORDS.LDB");
  fs::create_symlink(elsewhere.path() / "target", directory.path() / "-503ACME.LWR");
  EXPECT_EQ(FailureText([&] { Store(); }), "Path/File access error");
  EXPECT_EQ(FailureText([&] { Save(); }), "Path/File access error");
  EXPECT_EQ(elsewhere.Read("target"), kRecords);
}

TEST_F(LinuxFilesTest, NameWithASlashNeverLeavesTheDirectory) {
  // The directory exists, so "0503A/me.lwr" would be a working path if the slash were let through.
  fs::create_directory(directory.path() / "0503A");
  EXPECT_EQ(FailureText([&] { Save("0503A/me.lwr"); }), "Path not found");
  // To Linux a backslash is an ordinary character in a name; it is refused because DOS separates
  // directories with it.
  EXPECT_EQ(FailureText([&] { Save("..\\..\\x.lwr"); }), "Path not found");
  EXPECT_TRUE(fs::is_empty(directory.path() / "0503A"));
}

TEST_F(LinuxFilesTest, MissingDirectoryIsPathNotFound) {
  // Constructed outside FailureText: a missing directory must not fail here, but at the first use
  // of a file.
  LinuxDosFileSystem gone((directory.path() / "gone").string());
  EXPECT_EQ(FailureText([&] { gone.ReplaceFile("-503Acme.lwr", kImage); }), "Path not found");
  EXPECT_EQ(FailureText([&] { gone.OpenRecordFile("records.ldb"); }), "Path not found");
}

// Another program holds a lock on the file for as long as the object lives.
class LockHolder {
 public:
  enum class Kind { kFlock, kFcntl };
  // The lock is taken in a child process, because fcntl locks belong to a process and would not
  // conflict with the test's own. The constructor returns only after the child has answered, so
  // the lock is in place, or known to have failed, before the test goes on.
  LockHolder(const fs::path& file, Kind kind) {
    // `ready` carries the child's answer to the parent; `release` carries no data, and only its
    // closing tells the child to end.
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) {
      return;
    }
    child_ = ::fork();
    if (child_ == 0) {
      ::close(release[1]);
      // Opened after the fork, so the child has an open file of its own for flock to be tied to.
      const int fd = ::open(file.c_str(), O_RDWR);
      // Zeroed, so start and length are 0, which for fcntl means the whole file, however far it
      // grows.
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      const bool locked =
          kind == Kind::kFlock ? ::flock(fd, LOCK_EX) == 0 : ::fcntl(fd, F_SETLK, &lock) == 0;
      const char answer = locked ? 'y' : 'n';
      (void)!::write(ready[1], &answer, 1);
      // Blocks until every write end of `release` is closed. The child closed its own copy above;
      // otherwise it would wait for itself.
      char ignored;
      (void)!::read(release[0], &ignored, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    // The parent has closed its write end, so a child that dies before answering gives end of file
    // and `locked_` stays false, where the read would otherwise hang.
    locked_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  // Closing the pipe lets the child exit, which drops its lock. Waiting for it means the lock is
  // gone by the time the destructor returns.
  ~LockHolder() {
    ::close(release_);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  bool locked() const { return locked_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

// Run once for each kind of lock: on Linux flock and fcntl locks do not see each other on a local
// file, so noticing one says nothing about the other.
class LockedFileTest : public LinuxFilesTest,
                       public ::testing::WithParamInterface<LockHolder::Kind> {};

TEST_P(LockedFileTest, FileHeldByAnotherProgramIsPermissionDenied) {
  directory.Write("-503ACME.LWR", "old");
  directory.Write("RECORDS.LDB", kRecords);
  const LockHolder save(directory.path() / "-503ACME.LWR", GetParam());
  // This holder's child inherits the write end of `save`'s release pipe, so `save`'s child can end
  // only after this one has. Destruction in reverse order sees to that; the other way round, the
  // wait would never return.
  const LockHolder records(directory.path() / "RECORDS.LDB", GetParam());
  ASSERT_TRUE(save.locked() && records.locked());
  EXPECT_EQ(FailureText([&] { Save(); }), "Permission denied");
  EXPECT_EQ(FailureText([&] { Store(); }), "Permission denied");
  EXPECT_EQ(directory.Contents(), (Contents{{"-503ACME.LWR", "old"}, {"RECORDS.LDB", kRecords}}));
}

INSTANTIATE_TEST_SUITE_P(Locks,
                         LockedFileTest,
                         ::testing::Values(LockHolder::Kind::kFlock, LockHolder::Kind::kFcntl));

TEST_F(LinuxFilesTest, LockIsGivenBackWhenTheStoreEnds) {
  directory.Write("RECORDS.LDB", kRecords);
  Store();
  // A flock left on an open descriptor would refuse this second store even within one process. Two
  // records and two stores make four.
  Store();
  EXPECT_EQ(directory.Read("RECORDS.LDB").size(), 4u * 1373);
}

TEST_F(LinuxFilesTest, RecordFileIsMappedAsItWasOpened) {
  std::string records;
  // Each round adds 100 records, 137300 bytes, of a new letter until the mapping threshold is
  // reached, so bytes mapped from the wrong place would show.
  for (char fill = 'a'; records.size() < LinuxRecordFile::kSmallestMapped; ++fill) {
    records += std::string(1373 * 100, fill);
  }
  directory.Write("RECORDS.LDB", records);
  {
    const auto file = files.OpenRecordFile("records.ldb");
    const std::span<const std::uint8_t> view = file->View();
    EXPECT_EQ(std::string(view.begin(), view.end()), records);
    EXPECT_EQ(file->View().data(), view.data());  // mapped once
    file->Close();
  }
  // A small file is read: a mapping would cost more.
  directory.Write("RECORDS.LDB", kRecords);
  EXPECT_TRUE(files.OpenRecordFile("records.ldb")->View().empty());
  directory.Write("RECORDS.LDB", records);
  // A file that may only be written cannot be mapped: the store reads, and fails as before.
  fs::permissions(directory.path() / "RECORDS.LDB", fs::perms(0222));
  // Root can open the file for reading in spite of its mode, so the check holds only for other
  // users.
  if (::geteuid() != 0) {
    const auto file = files.OpenRecordFile("records.ldb");
    EXPECT_TRUE(file->View().empty());
  }
}

}  // namespace
}  // namespace lw::platform
