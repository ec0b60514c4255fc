// The temporary files of saves: their names, and those that saves which are
// no longer running left behind, which never stop a save and which the next
// save removes, while a running save's own is left alone.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "dos_files_faulty_calls.h"
#include "dos_files_temp_directory.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/linux/temporary_file_names.h"

namespace lw::platform {
namespace {

namespace fs = std::filesystem;
using Contents = std::map<std::string, std::string>;
using testing::kImage;

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  return child;
}

std::string TemporaryName(pid_t process, int number) {
  return ".lw" + std::to_string(process) + "-" + std::to_string(number) + ".tmp";
}

TEST(TemporaryFileNameTest, TellsItsProcessAndIsNeverTheSameTwice) {
  std::set<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = NewTemporaryFileName();
    EXPECT_EQ(TemporaryFileOwner(name), ::getpid()) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 1000u);
  EXPECT_EQ(TemporaryFileOwner(".lw123-45.tmp"), 123);  // an earlier version's
  for (const char* other : {"-503ACME.LWR", ".lw-1.tmp", ".lw12-.tmp", ".lwx-1.tmp", ".lw12-1.tmpx",
                            ".lw0-1.tmp", "lw12-1.tmp", ".lw12-1G.tmp"}) {
    EXPECT_EQ(TemporaryFileOwner(other), std::nullopt) << other;
  }
}

// 100 files of a process that has ended, and 100 of this process's number
// that this process never made (a program that always runs as the same
// number, PID 1 in a container, finds those of its earlier runs): the save
// works and removes them all. A running save's file stays, though its name
// carries this process's number (a save in another PID namespace): it holds
// a lock on it. So does a file that only looks alike.
TEST(StaleTemporaryFilesTest, NeverStopASaveAndTheNextSaveRemovesThem) {
  testing::TempDirectory directory;
  directory.Write("-503ACME.LWR", "the earlier save");
  const pid_t ended = EndedProcess();
  for (int i = 1; i <= 100; ++i) {
    directory.Write(TemporaryName(ended, i), "left by a killed save");
    directory.Write(TemporaryName(::getpid(), i), "left by an earlier run of this number");
  }
  directory.Write(".lw1x.tmp", "not one of ours");
  // A save running in another process: its file is locked.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const std::string runningName = TemporaryName(::getpid(), 999);
  const pid_t running = ::fork();
  if (running == 0) {
    const int fd = ::open((directory.path() / runningName).c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ::flock(fd, LOCK_EX);
    [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);

  LinuxDosFileSystem(directory.string()).ReplaceFile("-503Acme.lwr", kImage);
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(
      directory.Contents(),
      (Contents{{"-503ACME.LWR", kImage}, {".lw1x.tmp", "not one of ours"}, {runningName, ""}}));
}

// A save and a store look a name up without listing the folder, which
// costs as much as the folder is large. Between two saves of one run,
// another program makes a file of the same name in other capitals, and a
// killed save leaves its temporary file: the next save finds both, the
// file replaced under its own name, the temporary file removed; the store
// finds its file in other capitals too. Only a folder that changed is
// listed again.
TEST(SavesOfOneRunTest, FindWhatAnotherProgramMadeBetweenThemWithoutListingTheFolder) {
  testing::TempDirectory directory;
  testing::TempDirectory state;
  testing::FaultyFileCalls calls;
  LinuxDosFileSystem files(directory.string(), calls, {state.string(), state.string(), ""});
  files.ReplaceFile("NEW.LWR", kImage);
  files.ReplaceFile("NEW.LWR", kImage);  // the folder is as the last save left it
  EXPECT_EQ(calls.Count(testing::Call::kListDirectory), 1);

  directory.Write("-503acme.lwr", "another program's");
  directory.Write(TemporaryName(EndedProcess(), 1), "left by a killed save");
  files.ReplaceFile("-503Acme.lwr", kImage);
  EXPECT_EQ(calls.Count(testing::Call::kListDirectory), 2);
  directory.Write("records.ldb", testing::kRecords);
  testing::SearchAndAppendRecord(files);
  testing::SearchAndAppendRecord(files);
  EXPECT_EQ(calls.Count(testing::Call::kListDirectory), 2);
  EXPECT_EQ(directory.Contents(),
            (Contents{{"NEW.LWR", kImage},
                      {"-503acme.lwr", kImage},
                      {"records.ldb", testing::kRecords + std::string(2 * 1373, 'n')}}));
}

}  // namespace
}  // namespace lw::platform
