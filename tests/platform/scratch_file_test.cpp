// The scratch file of the batch modes on the real file system, through the
// file calls of the rest of the layer: what is appended reads back, no name
// is ever left in the temporary folder (an unnamed file, or a named one
// removed at once where the file system has no unnamed files), and a
// failing call is told in the system's words.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "dos_files_faulty_calls.h"
#include "platform/linux/scratch_file.h"

namespace lw::platform {
namespace {

using testing::Call;

TEST(ScratchFileTest, ReadsBackWhatWasAppendedAndLeavesNoName) {
  const std::filesystem::path temporary = std::getenv("TMPDIR");
  for (const bool unnamedFiles : {true, false}) {
    SCOPED_TRACE(unnamedFiles ? "unnamed" : "named, removed at once");
    testing::FaultyFileCalls calls;
    if (!unnamedFiles) {
      calls.FailOpensWith(O_TMPFILE, EOPNOTSUPP);
    }
    {
      ScratchFile scratch(calls);
      EXPECT_EQ(scratch.Append("first rows,"), std::nullopt);
      EXPECT_EQ(scratch.Append(std::string(100000, 'r')), std::nullopt);
      EXPECT_TRUE(std::filesystem::is_empty(temporary));
      std::string back(11, '\0');
      EXPECT_EQ(scratch.Read(0, back), std::nullopt);
      EXPECT_EQ(back, "first rows,");
      EXPECT_EQ(scratch.Read(100010, std::span<char>(back.data(), 1)), std::nullopt);
      EXPECT_EQ(back[0], 'r');
      // Past the end is a failure, never bytes made up.
      EXPECT_NE(scratch.Read(100011, std::span<char>(back.data(), 1)), std::nullopt);
    }
    EXPECT_EQ(calls.opened, calls.Count(Call::kClose));
    EXPECT_EQ(calls.inheritable, 0);
  }
}

TEST(ScratchFileTest, FailingCallIsToldInTheSystemsWords) {
  for (const Call call : {Call::kOpenAt, Call::kWriteAt}) {
    testing::FaultyFileCalls calls;
    calls.Fail(call, ENOSPC);
    ScratchFile scratch(calls);
    const auto problem = scratch.Append("rows");
    ASSERT_NE(problem, std::nullopt);
    EXPECT_EQ(problem->reason, std::strerror(ENOSPC));
  }
}

}  // namespace
}  // namespace lw::platform
