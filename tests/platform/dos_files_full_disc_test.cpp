// The file layer on a disc that fills up, runs out of entries or is write
// protected: small file systems mounted for the test where the machine lets
// it, and a file size limit.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos_files_temp_directory.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/program_end.h"

namespace lw::platform {
namespace {

namespace fs = std::filesystem;

using testing::FailureText;
using testing::kImage;
using testing::kRecords;

// A tmpfs of its own; the test is skipped where mounting is not permitted.
class SmallDiscTest : public ::testing::Test {
 protected:
  bool Mount(const std::string& options) {
    mounted_ = ::mount("tmpfs", directory.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    return mounted_;
  }
  void TearDown() override {
    if (mounted_) {
      ::umount2(directory.path().c_str(), MNT_DETACH);
    }
  }
  // Fills the disc: a file grows until no byte more fits.
  void FillUp() {
    std::ofstream filler(directory.path() / "FILLER", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
  }
  testing::TempDirectory directory;
  SystemFileCalls calls;
  LinuxDosFileSystem files{directory.string()};

 private:
  bool mounted_ = false;
};

TEST_F(SmallDiscTest, FullDiscIsDiskFullAndKeepsTheEarlierFiles) {
  if (!Mount("size=64k")) {
    GTEST_SKIP() << "mounting a file system is not permitted here";
  }
  directory.Write("RECORDS.LDB", kRecords);
  FillUp();
  const auto before = directory.Contents();
  EXPECT_EQ(FailureText([&] { files.ReplaceFile("NEW.LWR", kImage); }), "Disk full");
  EXPECT_EQ(FailureText([&] { testing::SearchAndAppendRecord(files); }), "Disk full");
  EXPECT_EQ(directory.Contents(), before);
}

// No room for a second copy, but the old file's own blocks take the new
// image: it is rewritten in place.
TEST_F(SmallDiscTest, FullDiscWithTheOrderFileThereSavesInPlace) {
  if (!Mount("size=64k")) {
    GTEST_SKIP() << "mounting a file system is not permitted here";
  }
  directory.Write("-503ACME.LWR", std::string(1842, 'o'));
  FillUp();
  files.ReplaceFile("-503Acme.lwr", kImage);
  EXPECT_EQ(directory.Read("-503ACME.LWR"), kImage);
  EXPECT_EQ(directory.Contents().size(), 2u);  // the filler beside it
}

// Another program writes on the full disc all the while, and takes every
// block the moment it is given up. The old file's own blocks take the new
// image without one being given up first, so every save holds; each old
// order is kept outside the disc before it is rewritten.
TEST_F(SmallDiscTest, FullDiscWithAnotherWriterSavesInPlaceEveryTime) {
  if (!Mount("size=64k")) {
    GTEST_SKIP() << "mounting a file system is not permitted here";
  }
  directory.Write("-503ACME.LWR", std::string(1842, 'o'));
  FillUp();
  const pid_t writer = ::fork();
  if (writer == 0) {
    const int fd = ::open((directory.path() / "OTHER").c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const std::string bytes(512, 'w');
    for (;;) {
      if (::write(fd, bytes.data(), bytes.size()) < 0) {
        ::sched_yield();
      }
    }
  }
  testing::TempDirectory state;
  LinuxDosFileSystem saves(directory.string(), calls, {state.string(), state.string(), ""});
  for (int save = 0; save < 30; ++save) {
    const std::string image(1842, static_cast<char>('a' + save % 26));
    EXPECT_EQ(FailureText([&] { saves.ReplaceFile("-503Acme.lwr", image); }), "no failure")
        << "save " << save;
    EXPECT_EQ(directory.Read("-503ACME.LWR"), image) << "save " << save;
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(saves.EndNotes().size(), 30u);  // every old order kept, and told of
}

TEST_F(SmallDiscTest, DirectoryThatTakesNoFurtherEntryIsTooManyFiles) {
  if (!Mount("size=64k,nr_inodes=3")) {
    GTEST_SKIP() << "mounting a file system is not permitted here";
  }
  // The root directory takes one inode; fill the rest.
  for (int i = 0; std::ofstream(directory.path() / ("F" + std::to_string(i))); ++i) {
  }
  const auto before = directory.Contents();
  EXPECT_EQ(FailureText([&] { files.ReplaceFile("-503Acme.lwr", kImage); }), "Too many files");
  EXPECT_EQ(FailureText([&] { testing::SearchAndAppendRecord(files); }), "Too many files");
  EXPECT_EQ(directory.Contents(), before);
}

TEST_F(SmallDiscTest, WriteProtectedDiscIsPermissionDenied) {
  if (!Mount("size=64k")) {
    GTEST_SKIP() << "mounting a file system is not permitted here";
  }
  directory.Write("-503ACME.LWR", "old");
  directory.Write("RECORDS.LDB", kRecords);
  ASSERT_EQ(::mount("tmpfs", directory.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"),
            0);
  EXPECT_EQ(FailureText([&] { files.ReplaceFile("-503Acme.lwr", kImage); }), "Permission denied");
  EXPECT_EQ(FailureText([&] { files.ReplaceFile("NEW.LWR", kImage); }), "Permission denied");
  // The record file is still opened for reading and searched; the write is refused.
  EXPECT_EQ(FailureText([&] { testing::SearchAndAppendRecord(files); }), "Permission denied");
  EXPECT_EQ(directory.Read("RECORDS.LDB"), kRecords);
}

// Past the file size limit a write fails instead of ending the program. The
// limit is set in a child process, which reports what it saw in its exit code.
TEST(FileSizeLimitTest, WritePastTheLimitIsDiskFull) {
  testing::TempDirectory directory;
  directory.Write("-503ACME.LWR", "old");
  directory.Write("RECORDS.LDB", kRecords);
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{3000, 3000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    LinuxDosFileSystem files(directory.string());
    const bool saveFull = FailureText([&] {
                            files.ReplaceFile("-503Acme.lwr", std::string(3001, 'n'));
                          }) == "Disk full";
    const bool storeFull =
        FailureText([&] { testing::SearchAndAppendRecord(files); }) == "Disk full";
    ::_exit(saveFull && storeFull ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(directory.Contents(), (std::map<std::string, std::string>{{"-503ACME.LWR", "old"},
                                                                      {"RECORDS.LDB", kRecords}}));
}

}  // namespace
}  // namespace lw::platform
