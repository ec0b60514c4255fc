// The files the command-line modes make, on the real file system: the name
// shows nothing until the whole file is on the disc, an old file is
// replaced only whole, and every failure leaves what was there and nothing
// more, with the system's reason.

#include "platform/linux/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/dos_files_faulty_calls.h"
#include "platform/dos_files_temp_directory.h"

namespace lw::platform::testing {
namespace {

using Contents = std::map<std::string, std::string>;

class OutputFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<OutputFile> Open(const std::string& name, bool byName = false) {
    auto opened = outputs.Open(directory.string() + "/" + name, byName);
    if (auto* problem = std::get_if<OutputProblem>(&opened)) {
      ADD_FAILURE() << "refused: " << problem->reason;
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<OutputFile>>(opened));
  }

  TempDirectory directory;
  FaultyFileCalls calls;
  LinuxOutputFiles outputs{calls};
};

TEST_F(OutputFileTest, ShowsUnderItsNameOnlyWhenWholeAndReplacesAnOldFileWhole) {
  directory.Write("order.pdf", "the old PDF");
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "written by name" : "written through Write");
    auto file = Open("order.pdf", byName);
    ASSERT_NE(file, nullptr);
    if (byName) {
      const std::string path = file->WritingPath();
      EXPECT_EQ(std::filesystem::path(path).parent_path(), directory.path());
      std::ofstream(path, std::ios::binary | std::ios::trunc) << "first half, second half";
    } else {
      EXPECT_EQ(file->Write("first half, "), "");
      EXPECT_EQ(file->Write("second half"), "");
    }
    EXPECT_EQ(directory.Read("order.pdf"), "the old PDF");
    EXPECT_EQ(file->Commit(), "");
    file.reset();
    EXPECT_EQ(directory.Contents(), (Contents{{"order.pdf", "first half, second half"}}));
    directory.Write("order.pdf", "the old PDF");
  }
  EXPECT_GE(calls.Count(Call::kSyncAll), 2);  // the file put on the disc before its rename
}

// Each fault at its step: the old file stays as it was, no temporary file
// stays, and the reason is the system's.
TEST_F(OutputFileTest, AFailureAtAnyStepLeavesTheOldFileAndNothingElse) {
  struct Fault {
    Call call;
    int error;
    std::string reason;
  };
  const Fault faults[] = {
      {Call::kWriteAt, ENOSPC, "No space left on device"},
      {Call::kSyncAll, EIO, "Input/output error"},
      {Call::kRenameAt, EACCES, "Permission denied"},
      {Call::kLinkOpenFile, EDQUOT, "Disk quota exceeded"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.reason);
    directory.Write("orders.xlsx", "the old workbook");
    {
      auto file = Open("orders.xlsx");
      ASSERT_NE(file, nullptr);
      calls.Fail(fault.call, fault.error);
      std::string reason = file->Write("a new workbook");
      if (reason.empty()) {
        reason = file->Commit();
      }
      EXPECT_EQ(reason, fault.reason);
    }
    EXPECT_EQ(directory.Contents(), (Contents{{"orders.xlsx", "the old workbook"}}));
  }
}

TEST_F(OutputFileTest, ANameThatCannotTakeAFileIsRefusedBeforeAnythingIsWritten) {
  std::filesystem::create_directory(directory.path() / "old");
  directory.Write("notes.txt", "kept");
  ASSERT_EQ(::mkfifo((directory.path() / "pipe").c_str(), 0600), 0);
  struct Case {
    std::string name;
    std::string reason;
    bool refused;
  };
  const Case cases[] = {
      {"missing/orders.xlsx", "No such file or directory", false},
      {"notes.txt/orders.xlsx", "Not a directory", false},
      {"old", "it is a directory", true},
      {"old/", "it is a directory", true},
      {"pipe", "it is not a file", true},
  };
  const Contents before = directory.Contents();
  for (const Case& expected : cases) {
    SCOPED_TRACE(expected.name);
    auto opened = outputs.Open(directory.string() + "/" + expected.name, true);
    const auto* problem = std::get_if<OutputProblem>(&opened);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->reason, expected.reason);
    EXPECT_EQ(problem->refused, expected.refused);
  }
  EXPECT_EQ(directory.Contents(), before);
  EXPECT_TRUE(std::filesystem::is_empty(directory.path() / "old"));
}

}  // namespace
}  // namespace lw::platform::testing
