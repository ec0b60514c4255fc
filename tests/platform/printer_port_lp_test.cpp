// The printer port over a spooler: fake `lp` programs that keep what they
// are given, fail, stop reading or hang.

#include "platform/linux/lp_printer_port.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "dos_files_temp_directory.h"

namespace lw::platform {
namespace {

using namespace std::chrono_literals;

class LpPrinterPortTest : public ::testing::Test {
 protected:
  // A spooler program in the test's directory, as a shell script.
  std::string Spooler(const std::string& name, const std::string& body) {
    const std::filesystem::path path = directory.path() / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms(0755));
    return path.string();
  }
  std::string Output() { return directory.Read("out"); }
  std::string Kept() { return "cat > '" + (directory.path() / "out").string() + "'"; }

  // Sends characters until the port answers not ready, waiting a little
  // between them so that the spooler's end is seen; returns the status.
  static std::uint8_t PrintUntilNotReady(LpPrinterPort& port) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::uint8_t status = kPrinterReady;
    while (status == kPrinterReady && std::chrono::steady_clock::now() < deadline) {
      status = port.PrintCharacter(0, 'x');
      std::this_thread::sleep_for(1ms);
    }
    return status;
  }

  testing::TempDirectory directory;
};

TEST_F(LpPrinterPortTest, HandsTheBytesUnchangedToTheSpooler) {
  LpPrinterPort port(SpoolerCommand{Spooler("lp", Kept()), {"-o", "raw"}});
  std::string sent;
  for (int i = 0; i < 2050; ++i) {
    sent.push_back(static_cast<char>(i % 256));
  }
  for (char c : sent) {
    ASSERT_EQ(port.PrintCharacter(0, static_cast<std::uint8_t>(c)), kPrinterReady);
  }
  port.EndOfPrintout(0);
  EXPECT_TRUE(port.LastPrintoutAccepted());
  EXPECT_EQ(Output(), sent);
}

TEST_F(LpPrinterPortTest, StartsTheSpoolerForTheDefaultDestinationInRawMode) {
  const std::string arguments = (directory.path() / "arguments").string();
  LpPrinterPort port(
      SpoolerCommand{Spooler("lp", "echo \"$@\" > '" + arguments + "'; cat >/dev/null")});
  port.PrintCharacter(0, 'a');
  port.EndOfPrintout(0);
  EXPECT_EQ(directory.Read("arguments"), "-o raw\n");
}

TEST_F(LpPrinterPortTest, FindsLpOnPath) {
  Spooler("lp", Kept());
  const char* const oldPath = ::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (directory.string() + ":" + saved).c_str(), 1);
  {
    LpPrinterPort port;
    EXPECT_EQ(port.PrintCharacter(0, 'A'), kPrinterReady);
    port.EndOfPrintout(0);
  }
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(Output(), "A");
}

TEST_F(LpPrinterPortTest, SpoolerThatCannotBeStartedIsNotReady) {
  LpPrinterPort port(SpoolerCommand{(directory.path() / "missing").string()});
  EXPECT_EQ(port.PrintCharacter(0, 'a'), kPrinterAbsent);
  EXPECT_EQ(port.PrintCharacter(0, 'b'), kPrinterAbsent);
  port.EndOfPrintout(0);
  EXPECT_FALSE(port.LastPrintoutAccepted());
}

TEST_F(LpPrinterPortTest, SpoolerThatEndsWithAFailureIsNotReady) {
  LpPrinterPort port(SpoolerCommand{Spooler("lp", "exit 1")});
  EXPECT_EQ(PrintUntilNotReady(port), kPrinterFailed);
  EXPECT_EQ(port.PrintCharacter(0, 'y'), kPrinterFailed);
  port.EndOfPrintout(0);
  EXPECT_FALSE(port.LastPrintoutAccepted());
}

TEST_F(LpPrinterPortTest, SpoolerThatStopsTakingBytesIsNotReady) {
  // Takes ten bytes and goes: the next writes find the pipe closed.
  LpPrinterPort port(
      SpoolerCommand{Spooler("lp", "head -c 10 > '" + (directory.path() / "out").string() + "'")});
  EXPECT_EQ(PrintUntilNotReady(port), kPrinterFailed);
  port.EndOfPrintout(0);
  EXPECT_FALSE(port.LastPrintoutAccepted());
  EXPECT_EQ(Output(), std::string(10, 'x'));
}

TEST_F(LpPrinterPortTest, SpoolerThatFailsAtTheEndSpoilsOnlyThatPrintout) {
  const std::string failOnce = (directory.path() / "failed-once").string();
  LpPrinterPort port(
      SpoolerCommand{Spooler("lp", "cat >/dev/null; [ -e '" + failOnce + "' ] && exit 0; touch '" +
                                       failOnce + "'; exit 3")});
  port.PrintCharacter(0, 'a');
  port.EndOfPrintout(0);
  EXPECT_FALSE(port.LastPrintoutAccepted());
  EXPECT_EQ(port.PrintCharacter(0, 'a'), kPrinterReady);  // a new spooler for a new printout
  port.EndOfPrintout(0);
  EXPECT_TRUE(port.LastPrintoutAccepted());
}

TEST_F(LpPrinterPortTest, SpoolerThatHangsIsGivenUpAfterTheTimeOut) {
  LpPrinterPort port(SpoolerCommand{Spooler("lp", "exec sleep 30"), {}, 200ms});
  port.PrintCharacter(0, 'a');
  const auto start = std::chrono::steady_clock::now();
  port.EndOfPrintout(0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_FALSE(port.LastPrintoutAccepted());
}

TEST_F(LpPrinterPortTest, OnlyTheFirstPrinterExists) {
  LpPrinterPort port(SpoolerCommand{Spooler("lp", Kept())});
  EXPECT_EQ(port.PrintCharacter(1, 'a'), kPrinterAbsent);
  port.EndOfPrintout(1);
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "out"));
}

}  // namespace
}  // namespace lw::platform
