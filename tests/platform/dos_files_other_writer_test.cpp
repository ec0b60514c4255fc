// The record file beside another program that appends records to it without
// taking a lock: every record it appends survives the stores beside it,
// those that succeed and those whose flush fails and are undone.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "dos_files_faulty_calls.h"
#include "dos_files_temp_directory.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/program_end.h"

namespace lw::platform {
namespace {

constexpr int kForeignRecords = 3000;
constexpr std::size_t kRecordLength = 1373;

// Record `number` of the other program: "F", the number, then "f"s.
std::string ForeignRecord(int number) {
  char head[16];
  std::snprintf(head, sizeof head, "F%07d", number);
  std::string record(kRecordLength, 'f');
  record.replace(0, 8, head);
  return record;
}

// The other program, in a child process: appends its records one by one,
// with a short pause now and then so that the stores fall between them.
class OtherWriter {
 public:
  explicit OtherWriter(const std::string& file) {
    child_ = ::fork();
    if (child_ == 0) {
      const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      for (int i = 0; fd >= 0 && i < kForeignRecords; ++i) {
        const std::string record = ForeignRecord(i);
        if (::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
          ::_exit(2);
        }
        if (i % 4 == 0) {
          ::usleep(100);
        }
      }
      ::_exit(fd >= 0 ? 0 : 1);
    }
  }
  bool Running() { return !ended_ && !(ended_ = ::waitpid(child_, &status_, WNOHANG) == child_); }
  int ExitCode() {
    if (!ended_) {
      ::waitpid(child_, &status_, 0);
      ended_ = true;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128;
  }

 private:
  pid_t child_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

struct Census {
  std::set<int> foreign;  // the other program's records found whole
  int stored = 0;         // records of the stores
  int blank = 0;
  int other = 0;  // anything else: a damaged record
};

Census Count(const std::string& bytes) {
  Census census;
  for (std::size_t at = 0; at + kRecordLength <= bytes.size(); at += kRecordLength) {
    const std::string record = bytes.substr(at, kRecordLength);
    const int number = record[0] == 'F' ? std::atoi(record.substr(1, 7).c_str()) : -1;
    if (number >= 0 && record == ForeignRecord(number)) {
      census.foreign.insert(number);
    } else if (record == std::string(kRecordLength, 'n')) {
      ++census.stored;
    } else if (record == std::string(kRecordLength, ' ')) {
      ++census.blank;
    } else if (record != std::string(kRecordLength, 'a') &&
               record != std::string(kRecordLength, 'b')) {
      ++census.other;
    }
  }
  return census;
}

// Stores with `store` while the other program appends all its records (and
// at least 20 times); then every one of its records must be there whole.
class OtherWriterTest : public ::testing::Test {
 protected:
  template <typename Store>
  void StoreBesideTheOtherWriter(Store store) {
    directory.Write("RECORDS.LDB", testing::kRecords);
    OtherWriter other((directory.path() / "RECORDS.LDB").string());
    while (other.Running() || stores < 20) {
      store();
      ++stores;
    }
    ASSERT_EQ(other.ExitCode(), 0);
    const std::string bytes = directory.Read("RECORDS.LDB");
    EXPECT_EQ(bytes.size() % kRecordLength, 0u);
    census = Count(bytes);
    EXPECT_EQ(census.foreign.size(), static_cast<std::size_t>(kForeignRecords));
    EXPECT_EQ(census.other, 0);
  }
  testing::TempDirectory directory;
  testing::FaultyFileCalls calls;
  LinuxDosFileSystem files{directory.string(), calls};
  int stores = 0;
  Census census;
};

TEST_F(OtherWriterTest, EveryRecordItAppendsSurvivesTheStoresBesideIt) {
  StoreBesideTheOtherWriter([&] { testing::SearchAndAppendRecord(files); });
  EXPECT_EQ(census.stored, stores);
}

TEST_F(OtherWriterTest, StoresWhoseFlushFailsUndoOnlyTheirOwnRecord) {
  StoreBesideTheOtherWriter([&] {
    calls.Fail(testing::Call::kSyncData, EIO);
    EXPECT_EQ(testing::FailureText([&] { testing::SearchAndAppendRecord(files); }),
              "Device I/O error");
  });
  EXPECT_EQ(census.stored, 0);
}

}  // namespace
}  // namespace lw::platform
