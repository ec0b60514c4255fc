// Every step of the file layer failing with the errors Linux reports: the
// message text and place, and the files left as they were.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_files_faulty_calls.h"
#include "dos_files_temp_directory.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/program_end.h"

namespace lw::platform {
namespace {

using testing::Call;

struct Fault {
  Call call;
  int error;
  int occurrence = 1;
  std::string text = {};
  std::uint16_t offset = 0;           // the step's address within its segment
  std::size_t shortWrite = SIZE_MAX;  // a write before the failing one stores this much
  bool inPlaceOpenFails = false;      // the in-place rewrite's open fails with the same error
};

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
  return out << "call " << static_cast<int>(fault.call) << " #" << fault.occurrence << " "
             << std::strerror(fault.error);
}

// Runs `work` and returns the failure it ends with.
template <typename Work>
FileFailure FailureOf(Work work) {
  try {
    work();
  } catch (const FileFailure& failure) {
    return failure;
  }
  ADD_FAILURE() << "the operation returned";
  return {};
}

const std::string kImage(1842, 'n');
const std::string kOldImage = "the earlier save";

class ReplaceFaultTest : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override { directory.Write("-503ACME.LWR", kOldImage); }
  // The copies kept of the old file.
  std::map<std::string, std::string> Kept() const {
    const std::filesystem::path folder = state.path() / "ledgerwright" / "replaced";
    std::map<std::string, std::string> kept;
    if (std::filesystem::is_directory(folder)) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        kept[entry.path().filename()] = testing::ReadWhole(entry.path());
      }
    }
    return kept;
  }
  testing::TempDirectory directory;
  testing::TempDirectory state;
  testing::FaultyFileCalls calls;
  LinuxDosFileSystem files{directory.string(), calls, {state.string(), state.string(), ""}};
};

TEST_P(ReplaceFaultTest, FailsWithTheErrorAndLeavesTheEarlierFile) {
  const Fault& fault = GetParam();
  const auto before = directory.Contents();
  if (fault.shortWrite != SIZE_MAX) {
    calls.ShortWrite(fault.shortWrite);
  }
  calls.Fail(fault.call, fault.error, fault.occurrence);
  if (fault.inPlaceOpenFails) {
    // Opened to be checked, to be read, and then to be rewritten.
    calls.FailOpenOf("-503ACME.LWR", fault.error, 3);
  }
  const FileFailure failure = FailureOf([&] { files.ReplaceFile("-503Acme.lwr", kImage); });
  EXPECT_EQ(failure.errorText, fault.text);
  EXPECT_EQ(failure.segment, 0x0001);
  EXPECT_EQ(failure.offset, fault.offset);
  EXPECT_EQ(directory.Contents(), before);
  // The old file is untouched: no copy of it is left, and none is told of.
  EXPECT_TRUE(Kept().empty());
  EXPECT_TRUE(files.EndNotes().empty());
}

INSTANTIATE_TEST_SUITE_P(Steps,
                         ReplaceFaultTest,
                         ::testing::Values(
                             // The directory.
                             Fault{Call::kOpenAt, ENOENT, 1, "Path not found", 3},
                             Fault{Call::kOpenAt, EMFILE, 1, "Too many files", 3},
                             Fault{Call::kStatusAt, EIO, 1, "Device I/O error", 3},  // the name
                             // The file it replaces.
                             Fault{Call::kStatusAt, EUCLEAN, 1, "Disk-media error", 3},
                             Fault{Call::kOpenAt, EACCES, 2, "Path/File access error", 3},
                             Fault{Call::kOpenAt, EPERM, 2, "Path/File access error", 3},
                             Fault{Call::kOpenAt, EROFS, 2, "Permission denied", 3},
                             Fault{Call::kOpenAt, ETXTBSY, 2, "Permission denied", 3},
                             Fault{Call::kOpenAt, ENOMEDIUM, 2, "Disk not ready", 3},
                             Fault{Call::kOpenAt, ENFILE, 2, "Too many files", 3},
                             Fault{Call::kRecordLock, EIO, 1, "Device I/O error", 3},
                             Fault{Call::kLockWhole, EWOULDBLOCK, 1, "Permission denied", 3},
                             Fault{Call::kGetAttribute, EIO, 1, "Device I/O error", 3, SIZE_MAX,
                                   true},  // the in-place rewrite's own open fails
                             // The new file (after the old one was opened and read).
                             Fault{Call::kOpenAt, EMFILE, 4, "Too many files", 3},
                             Fault{Call::kOpenAt, ENXIO, 4, "Disk not ready", 3},
                             Fault{Call::kOpenAt, EMEDIUMTYPE, 4, "Disk-media error", 3},
                             // Its contents.
                             Fault{Call::kWriteAt, EFBIG, 1, "Disk full", 5},
                             Fault{Call::kWriteAt, EIO, 1, "Device I/O error", 5},
                             Fault{Call::kSyncData, EIO, 1, "Device I/O error", 7},
                             // The new file in the old one's place.
                             Fault{Call::kRenameAt, EIO, 1, "Device I/O error", 9},
                             Fault{Call::kRenameAt, EISDIR, 1, "Path/File access error", 9},
                             Fault{Call::kRenameAt, EBUSY, 1, "Permission denied", 9}));

// Where no new file can take the old one's place but the old file may be
// written, it is rewritten in place, as a plain rewrite does: same inode,
// the new contents, nothing else left in the directory.
class InPlaceTest : public ReplaceFaultTest {
 protected:
  ino_t OldInode() const {
    struct stat status {};
    ::stat((directory.path() / "-503ACME.LWR").c_str(), &status);
    return status.st_ino;
  }
};

TEST_P(InPlaceTest, RewritesTheOldFileInPlace) {
  const Fault& fault = GetParam();
  const ino_t inode = OldInode();
  if (fault.shortWrite != SIZE_MAX) {
    calls.ShortWrite(fault.shortWrite);
  }
  calls.Fail(fault.call, fault.error, fault.occurrence);
  files.ReplaceFile("-503Acme.lwr", kImage);
  EXPECT_EQ(directory.Contents(), (std::map<std::string, std::string>{{"-503ACME.LWR", kImage}}));
  EXPECT_EQ(OldInode(), inode);
  // The old order was kept before it was rewritten.
  ASSERT_EQ(Kept().size(), 1u);
  EXPECT_EQ(Kept().begin()->second, kOldImage);
}

INSTANTIATE_TEST_SUITE_P(
    Steps,
    InPlaceTest,
    ::testing::Values(
        // The new file cannot be made in the directory.
        Fault{Call::kOpenAt, ENOSPC, 4},
        Fault{Call::kOpenAt, EDQUOT, 4},
        Fault{Call::kOpenAt, EACCES, 4},
        Fault{Call::kOpenAt, EPERM, 4},
        Fault{Call::kOpenAt, EROFS, 4},
        // The old file's attributes cannot be read or given to the new one.
        Fault{Call::kGetAttribute, EIO, 1},
        Fault{Call::kChangeMode, EPERM, 1},
        // No room for a second copy.
        Fault{Call::kWriteAt, ENOSPC, 1},
        Fault{Call::kWriteAt, EDQUOT, 1},
        Fault{Call::kWriteAt, ENOSPC, 2, "", 0, 1000},
        Fault{Call::kWriteAt, EIO, 9, "", 0, 0},  // the write stores nothing
        Fault{Call::kSyncData, ENOSPC, 1},
        // The rename refused (a sticky directory), or no entry for the new name.
        Fault{Call::kRenameAt, EPERM, 1},
        Fault{Call::kRenameAt, EACCES, 1},
        Fault{Call::kRenameAt, ENOSPC, 1},
        Fault{Call::kLinkOpenFile, EMLINK, 2}));  // the first names the kept copy

// The same setbacks without an old file: the save fails, for the step that failed.
TEST(NewFileFaultTest, FailsWhereThereIsNoOldFileToRewrite) {
  struct Case {
    int error;
    std::string text;
  };
  for (const Case& c : {Case{ENOSPC, "Too many files"}, Case{EACCES, "Path/File access error"},
                        Case{EPERM, "Path/File access error"}}) {
    testing::TempDirectory directory;
    testing::FaultyFileCalls calls;
    calls.FailOpensWith(O_CREAT | O_TMPFILE, c.error);
    const FileFailure failure = FailureOf(
        [&] { LinuxDosFileSystem(directory.string(), calls).ReplaceFile("NEW.LWR", kImage); });
    EXPECT_EQ(failure.errorText, c.text) << std::strerror(c.error);
    EXPECT_EQ(failure.offset, 3);
    EXPECT_TRUE(directory.Contents().empty());
  }
  testing::TempDirectory directory;
  testing::FaultyFileCalls calls;
  calls.Fail(Call::kWriteAt, ENOSPC);
  const FileFailure failure = FailureOf(
      [&] { LinuxDosFileSystem(directory.string(), calls).ReplaceFile("NEW.LWR", kImage); });
  EXPECT_EQ(failure.errorText, "Disk full");
  EXPECT_EQ(failure.offset, 5);
  EXPECT_TRUE(directory.Contents().empty());
}

// A failure of the in-place rewrite itself is the failure of that step; the
// old bytes are put back, and the copy kept before the rewrite stays. (The
// first write and flush are the kept copy's.)
TEST(InPlaceFaultTest, FailureOfTheRewriteIsThatStepsFailure) {
  struct Case {
    Call call;
    int occurrence;
    std::string text;
    std::uint16_t offset;
  };
  for (const Case& c :
       {Case{Call::kWriteAt, 2, "Disk full", 5}, Case{Call::kSyncData, 2, "Device I/O error", 7}}) {
    testing::TempDirectory directory;
    testing::TempDirectory state;
    directory.Write("-503ACME.LWR", kOldImage);
    testing::FaultyFileCalls calls;
    calls.FailOpensWith(O_CREAT | O_TMPFILE, EACCES);  // the new file, not the copy's
    calls.Fail(c.call, c.call == Call::kWriteAt ? ENOSPC : EIO, c.occurrence);
    LinuxDosFileSystem files(directory.string(), calls, {state.string(), state.string(), ""});
    const FileFailure failure = FailureOf([&] { files.ReplaceFile("-503Acme.lwr", kImage); });
    EXPECT_EQ(failure.errorText, c.text);
    EXPECT_EQ(failure.offset, c.offset);
    EXPECT_EQ(directory.Contents(),
              (std::map<std::string, std::string>{{"-503ACME.LWR", kOldImage}}));
    const auto kept =
        std::filesystem::directory_iterator(state.path() / "ledgerwright" / "replaced");
    ASSERT_NE(kept, std::filesystem::directory_iterator());
    EXPECT_EQ(testing::ReadWhole(kept->path()), kOldImage);
    ASSERT_EQ(files.EndNotes().size(), 1u);
    EXPECT_NE(files.EndNotes()[0].find(kept->path().string()), std::string::npos);
  }
}

// No program the process starts (the print spooler) inherits a descriptor
// of the file layer: every one is close-on-exec, on every path.
TEST(ReplaceFileTest, EveryDescriptorIsCloseOnExec) {
  testing::TempDirectory directory;
  testing::TempDirectory state;
  directory.Write("-503ACME.LWR", kOldImage);
  directory.Write(".lw1-1.tmp", "stale");
  testing::FaultyFileCalls calls;
  LinuxDosFileSystem files(directory.string(), calls, {state.string(), state.string(), ""});
  files.ReplaceFile("-503Acme.lwr", kImage);  // unnamed new file, stale file removed
  calls.FailOpensWith(O_TMPFILE, EOPNOTSUPP);
  files.ReplaceFile("-503Acme.lwr", kImage);  // named new file
  calls.FailOpensWith(O_CREAT | O_TMPFILE, EACCES);
  files.ReplaceFile("-503Acme.lwr", kImage);  // in place
  EXPECT_TRUE(files.KeepRescueCopy("-503Acme.lwr", kImage).kept);
  testing::SearchAndAppendRecord(files);
  testing::SearchAndAppendRecord(files);
  EXPECT_GE(calls.opened, 15);
  EXPECT_EQ(calls.inheritable, 0);
}

TEST(ReplaceFileTest, ACloseThatFailsAfterTheFlushChangesNothing) {
  testing::TempDirectory directory;
  directory.Write("-503ACME.LWR", kOldImage);
  testing::FaultyFileCalls calls;
  calls.Fail(Call::kClose, EIO, 2);
  LinuxDosFileSystem(directory.string(), calls).ReplaceFile("-503Acme.lwr", kImage);
  EXPECT_EQ(directory.Read("-503ACME.LWR"), kImage);
}

TEST(ReplaceFileTest, DirectoryThatCannotBeFlushedAfterTheRenameIsADeviceError) {
  testing::TempDirectory directory;
  testing::FaultyFileCalls calls;
  calls.Fail(Call::kSyncAll, EIO);
  const FileFailure failure = FailureOf(
      [&] { LinuxDosFileSystem(directory.string(), calls).ReplaceFile("NEW.LWR", kImage); });
  EXPECT_EQ(failure.errorText, "Device I/O error");
  EXPECT_EQ(failure.offset, 9);
}

// Without unnamed files (O_TMPFILE), or where one cannot be linked in, the
// new file is written under a temporary name that is gone afterwards.
TEST(ReplaceFileTest, WithoutUnnamedFilesTheNewFileHasATemporaryName) {
  for (const bool linkRefused : {false, true}) {
    testing::TempDirectory directory;
    directory.Write("-503ACME.LWR", kOldImage);
    testing::FaultyFileCalls calls;
    if (linkRefused) {
      calls.Fail(Call::kLinkOpenFile, ENOENT);
    } else {
      calls.FailOpensWith(O_TMPFILE, EOPNOTSUPP);
    }
    LinuxDosFileSystem(directory.string(), calls).ReplaceFile("-503Acme.lwr", kImage);
    EXPECT_EQ(directory.Contents(), (std::map<std::string, std::string>{{"-503ACME.LWR", kImage}}));
    EXPECT_EQ(calls.Count(Call::kRenameAt), 1);
  }
}

TEST(ReplaceFileTest, ReplacesTheEarlierFileWhenNothingFails) {
  testing::TempDirectory directory;
  directory.Write("-503ACME.LWR", kOldImage);
  testing::FaultyFileCalls calls;
  LinuxDosFileSystem(directory.string(), calls).ReplaceFile("-503Acme.lwr", kImage);
  EXPECT_EQ(directory.Contents(), (std::map<std::string, std::string>{{"-503ACME.LWR", kImage}}));
  // Every descriptor opened (the kept copy's folders among them) is closed.
  EXPECT_EQ(calls.opened, calls.Count(Call::kClose));
}

// The record file: two records, none free, so a store appends a third.
const std::string kRecords = std::string(1373, 'a') + std::string(1373, 'b');
const std::vector<std::uint8_t> kNewRecord(1373, 'n');

class RecordFaultTest : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override { directory.Write("RECORDS.LDB", kRecords); }
  // A store as the purchase record file makes it, one step after another.
  void Store(std::uint64_t target) {
    const auto file = files.OpenRecordFile("records.ldb");
    std::vector<std::uint8_t> buffer(1373);
    const std::uint64_t length = file->Length();
    for (std::uint64_t offset = 0; offset < length; offset += 1373) {
      file->Read(offset, buffer);
    }
    file->Write((target - 1) * 1373, kNewRecord);
    file->Close();
  }
  testing::TempDirectory directory;
  testing::FaultyFileCalls calls;
  LinuxDosFileSystem files{directory.string(), calls};
};

TEST_P(RecordFaultTest, FailsWithTheErrorAndLeavesTheFileAsItWas) {
  const Fault& fault = GetParam();
  if (fault.shortWrite != SIZE_MAX) {
    calls.ShortWrite(fault.shortWrite);
  }
  calls.Fail(fault.call, fault.error, fault.occurrence);
  const FileFailure failure = FailureOf([&] { Store(3); });
  EXPECT_EQ(failure.errorText, fault.text);
  EXPECT_EQ(failure.segment, 0x0002);
  EXPECT_EQ(failure.offset, fault.offset);
  EXPECT_EQ(directory.Read("RECORDS.LDB"), kRecords);
  EXPECT_EQ(directory.Contents().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps,
    RecordFaultTest,
    ::testing::Values(Fault{Call::kOpenAt, EMFILE, 1, "Path/File access error", 3},
                      Fault{Call::kOpenAt, ENOTDIR, 1, "Path not found", 3},
                      Fault{Call::kStatusAt, EIO, 1, "Device I/O error", 3},  // the name
                      Fault{Call::kOpenAt, EMFILE, 2, "Path/File access error", 3},
                      Fault{Call::kOpenAt, ENFILE, 2, "Path/File access error", 3},
                      Fault{Call::kOpenAt, EIO, 2, "Device I/O error", 3},
                      Fault{Call::kOpenAt, ENXIO, 2, "Disk not ready", 3},
                      Fault{Call::kOpenAt, EISDIR, 2, "Path/File access error", 3},
                      Fault{Call::kFileStatus, EIO, 1, "Device I/O error", 3},
                      Fault{Call::kLockWhole, EWOULDBLOCK, 1, "Permission denied", 3},
                      Fault{Call::kRecordLock, EAGAIN, 1, "Permission denied", 3},
                      Fault{Call::kRecordLock, EACCES, 1, "Permission denied", 3},
                      Fault{Call::kFileStatus, EIO, 2, "Device I/O error", 5},
                      Fault{Call::kReadAt, EIO, 1, "Device I/O error", 7},
                      Fault{Call::kReadAt, EBADMSG, 1, "Disk-media error", 7},
                      Fault{Call::kReadAt, ENODEV, 1, "Disk not ready", 7},
                      // The record appended.
                      Fault{Call::kAppend, ENOSPC, 1, "Disk full", 9},
                      Fault{Call::kAppend, EDQUOT, 1, "Disk full", 9},
                      Fault{Call::kAppend, EFBIG, 1, "Disk full", 9},
                      Fault{Call::kAppend, EIO, 1, "Device I/O error", 9},
                      Fault{Call::kAppend, ENOSPC, 2, "Disk full", 9,
                            500},  // part of the record stored
                      Fault{Call::kAppend, EIO, 9, "Disk full", 9, 0},
                      Fault{Call::kFileStatus, EIO, 3, "Device I/O error", 5},
                      Fault{Call::kSyncData, EIO, 1, "Device I/O error", 11},
                      Fault{Call::kSyncData, ENOSPC, 1, "Disk full", 11}));

TEST_F(RecordFaultTest, ReusedRecordGetsItsBlanksBackWhenTheWriteFails) {
  const std::string records = std::string(1373, 'a') + std::string(1373, ' ') + kRecords;
  directory.Write("RECORDS.LDB", records);
  calls.ShortWrite(700);
  calls.Fail(Call::kWriteAt, ENOSPC, 2);
  EXPECT_EQ(FailureOf([&] { Store(2); }).errorText, "Disk full");
  EXPECT_EQ(directory.Read("RECORDS.LDB"), records);
}

TEST_F(RecordFaultTest, FileThatTheStoreCreatedIsRemovedWhenTheStoreFails) {
  std::filesystem::remove(directory.path() / "RECORDS.LDB");
  calls.Fail(Call::kAppend, ENOSPC);
  EXPECT_EQ(FailureOf([&] { Store(1); }).errorText, "Disk full");
  EXPECT_TRUE(directory.Contents().empty());
}

TEST_F(RecordFaultTest, FileThatCannotBeCreated) {
  std::filesystem::remove(directory.path() / "RECORDS.LDB");
  struct Case {
    int error;
    std::string text;
  };
  for (const Case& c : {Case{ENOSPC, "Too many files"}, Case{EDQUOT, "Too many files"},
                        Case{EACCES, "Path/File access error"},
                        Case{EMFILE, "Path/File access error"}, Case{EROFS, "Permission denied"}}) {
    calls.Fail(Call::kOpenAt, c.error, 2);
    EXPECT_EQ(FailureOf([&] { Store(1); }).errorText, c.text) << std::strerror(c.error);
    EXPECT_TRUE(directory.Contents().empty());
  }
}

TEST_F(RecordFaultTest, FileSystemWithoutLocksStillStores) {
  calls.Fail(Call::kRecordLock, ENOLCK);
  calls.Fail(Call::kLockWhole, EOPNOTSUPP);
  Store(3);
  EXPECT_EQ(directory.Read("RECORDS.LDB").size(), 3u * 1373);
}

// The record was flushed before the close: a close that fails after that is
// no failure, and the record is there once (a store again would add a second).
TEST_F(RecordFaultTest, CloseThatFailsAfterTheFlushIsNoFailure) {
  calls.Fail(Call::kClose, EIO);
  Store(3);
  EXPECT_EQ(directory.Read("RECORDS.LDB"),
            kRecords + std::string(kNewRecord.begin(), kNewRecord.end()));
}

// Where no lease can be had (a file of another owner, a file system without
// leases), a failed append is cut off where the file still ends with it.
TEST_F(RecordFaultTest, WithoutLeasesTheFileStillEndsAsItWas) {
  calls.Fail(Call::kLease, EINVAL);
  calls.Fail(Call::kSyncData, EIO);
  EXPECT_EQ(FailureOf([&] { Store(3); }).errorText, "Device I/O error");
  EXPECT_EQ(directory.Read("RECORDS.LDB"), kRecords);
}

// Another descriptor of the file is open (the lease is refused): the failed
// record is blanked, a free record, and nothing is cut.
TEST_F(RecordFaultTest, WithTheFileOpenElsewhereAFailedAppendIsBlanked) {
  calls.Fail(Call::kLease, EAGAIN);
  calls.Fail(Call::kSyncData, EIO);
  EXPECT_EQ(FailureOf([&] { Store(3); }).errorText, "Device I/O error");
  EXPECT_EQ(directory.Read("RECORDS.LDB"), kRecords + std::string(1373, ' '));
}

TEST_F(RecordFaultTest, ReusedRecordGetsItsBlanksBackWhenTheFlushFails) {
  const std::string records = std::string(1373, 'a') + std::string(1373, ' ') + kRecords;
  directory.Write("RECORDS.LDB", records);
  calls.Fail(Call::kSyncData, EIO);
  EXPECT_EQ(FailureOf([&] { Store(2); }).errorText, "Device I/O error");
  EXPECT_EQ(directory.Read("RECORDS.LDB"), records);
}

TEST_F(RecordFaultTest, ReadsTheFileInLargeBlocks) {
  directory.Write("RECORDS.LDB", std::string(1373 * 1000, 'a'));
  Store(1001);
  // 1000 records of 1373 bytes in windows of 256 KiB.
  EXPECT_LE(calls.Count(Call::kReadAt), 7);
}

}  // namespace
}  // namespace lw::platform
