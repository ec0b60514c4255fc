// A save interrupted at any moment: by a signal that ends the program
// (SIGTERM, SIGHUP as a hang-up sends it, SIGINT, SIGQUIT) or by SIGKILL.
// The save's file calls are made slow by a preloaded shim, so that the end
// falls inside it. Each time the folder holds the old order file or the
// complete new one, at most one temporary file after SIGKILL and none after
// a signal the program can catch, and the next save leaves none.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "e2e/file_contents.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {
namespace {

namespace fs = std::filesystem;

// A blank date and supplier.
constexpr const char* kOrderFile = "--------.LWR";
const std::string kOldFile = "the earlier save";

bool IsCompleteImage(const std::string& bytes) {
  return bytes.size() == 1842 && bytes.starts_with("Date") && bytes.ends_with("\r\n");
}

bool IsTemporaryName(const std::string& name) {
  return name.starts_with(".lw") && name.ends_with(".tmp");
}

// Runs the binary in one folder for every run, the shim preloaded.
class InterruptedSaveTest : public testing::Test {
 protected:
  InterruptedSaveTest() {
    std::ofstream(wrapper_) << "#!/bin/sh\ncd '" << folder().string() << "' && exec '"
                            << LEDGERWRIGHT_BINARY << "'\n";
    fs::permissions(wrapper_, fs::perms::owner_all);
    std::ofstream(folder() / kOrderFile, std::ios::binary) << kOldFile;
  }
  fs::path folder() const { return outside_.path() / "orders"; }
  fs::path mark() const { return outside_.path() / "save-begun"; }

  // The state folder of every run (the copies of replaced orders).
  fs::path state() const { return outside_.path() / "state"; }
  fs::path replaced() const { return state() / "ledgerwright" / "replaced"; }

  LaunchOptions Options(int delayMilliseconds, int chunk) const {
    LaunchOptions options;
    options.environment = {
        "LD_PRELOAD=" SLOW_FILE_CALLS, "LW_SLOW_FILE_CALLS_MS=" + std::to_string(delayMilliseconds),
        "LW_SLOW_FILE_CALLS_CHUNK=" + std::to_string(chunk),
        "LW_SLOW_FILE_CALLS_MARK=" + mark().string(), "XDG_STATE_HOME=" + state().string()};
    return options;
  }
  // With `chunk`, each write stores at most that many bytes.
  std::unique_ptr<PtyTerminal> StartAtCommandPrompt(int delayMilliseconds, int chunk = 0) {
    fs::remove(mark());
    auto terminal =
        std::make_unique<PtyTerminal>(Options(delayMilliseconds, chunk), wrapper_.string());
    EXPECT_TRUE(WaitForBlankForm(*terminal));
    EXPECT_TRUE(EnterUntilCommandPrompt(*terminal));
    return terminal;
  }
  // The folder's order file and how many temporary files lie beside it.
  testing::AssertionResult FolderHoldsOldOrNewAndAtMost(int temporaries) const {
    int found = 0;
    for (const auto& entry : fs::directory_iterator(folder())) {
      const std::string name = entry.path().filename().string();
      if (IsTemporaryName(name)) {
        ++found;
      } else if (name != kOrderFile) {
        return testing::AssertionFailure() << "an unknown file " << name;
      }
    }
    const std::string order = ReadFile(folder() / kOrderFile);
    if (order != kOldFile && !IsCompleteImage(order)) {
      return testing::AssertionFailure()
             << "the order file is neither the old one nor complete: " << order.size() << " bytes";
    }
    if (found > temporaries) {
      return testing::AssertionFailure() << found << " temporary files";
    }
    return testing::AssertionSuccess();
  }
  // F4, and SIGKILL `delay` after the save's first slow call.
  static void KillDuringTheSave(PtyTerminal& terminal,
                                std::chrono::microseconds delay,
                                const fs::path& mark) {
    terminal.SendKey(FunctionKey(4));
    // The program writes nothing while it saves: the mark is watched closely.
    const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
    while (!fs::exists(mark) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_TRUE(fs::exists(mark)) << "the save never began";
    std::this_thread::sleep_for(delay);
    terminal.Signal(SIGKILL);
    ASSERT_TRUE(terminal.WaitForEnd());
  }
  // A save that is let finish: the new file, and no temporary file left. The
  // old file is put back first, so that the wait below sees this save's file
  // and not one an earlier, killed save had already put in place.
  void SaveAndCheckTheFolderIsClean() {
    std::ofstream(folder() / kOrderFile, std::ios::binary) << kOldFile;
    const auto terminal = StartAtCommandPrompt(0);
    terminal->SendKey(FunctionKey(4));
    ASSERT_TRUE(terminal->WaitFor(ShowsCommandPrompt, "the command prompt after F4"));
    ASSERT_TRUE(terminal->WaitUntil(
        [&] { return IsCompleteImage(ReadFile(folder() / kOrderFile)); }, "the saved file"));
    EXPECT_TRUE(FolderHoldsOldOrNewAndAtMost(0));
  }

 private:
  TemporaryDirectory outside_{"interrupted"};
  const fs::path wrapper_ = outside_.path() / "in-folder.sh";
  const bool made_ = fs::create_directory(folder());
};

// The signal waits until the new file is in place; the program then ends as
// the signal says, the terminal given back. One signal a case, so that the
// cases run side by side.
struct EndingSignalCase {
  const char* name;
  int signal;
};

class EndingSignalDuringTheSave : public InterruptedSaveTest,
                                  public testing::WithParamInterface<EndingSignalCase> {};

TEST_P(EndingSignalDuringTheSave, LeavesTheNewFileAndNoTemporary) {
  const int signal = GetParam().signal;
  const auto terminal = StartAtCommandPrompt(150);
  terminal->SendKey(FunctionKey(4));
  ASSERT_TRUE(terminal->WaitUntil([&] { return fs::exists(mark()); }, "the save to begin"));
  terminal->Signal(signal);
  ASSERT_TRUE(terminal->WaitForEnd());
  EXPECT_FALSE(terminal->End()->exited) << terminal->End()->Describe();
  EXPECT_EQ(terminal->End()->signal, signal);
  EXPECT_TRUE(FolderHoldsOldOrNewAndAtMost(0));
  EXPECT_TRUE(IsCompleteImage(ReadFile(folder() / kOrderFile)));
  std::ofstream(folder() / kOrderFile, std::ios::binary) << kOldFile;
  SaveAndCheckTheFolderIsClean();
}

INSTANTIATE_TEST_SUITE_P(Signals,
                         EndingSignalDuringTheSave,
                         testing::Values(EndingSignalCase{"TERM", SIGTERM},
                                         EndingSignalCase{"HUP", SIGHUP},
                                         EndingSignalCase{"INT", SIGINT},
                                         EndingSignalCase{"QUIT", SIGQUIT}),
                         [](const testing::TestParamInfo<EndingSignalCase>& named) {
                           return std::string(named.param.name);
                         });

// SIGKILL at moments spread over the whole save (each of its five slow
// calls takes 6 ms): the old file or the new one, at most one temporary
// file, and the next save removes it.
TEST_F(InterruptedSaveTest, KilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  constexpr int kKills = 20;
  int leftTemporary = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const auto terminal = StartAtCommandPrompt(6);
    KillDuringTheSave(*terminal, std::chrono::microseconds(kill * 1600), mark());
    EXPECT_TRUE(FolderHoldsOldOrNewAndAtMost(1));
    if (!FolderHoldsOldOrNewAndAtMost(0)) {
      ++leftTemporary;
      SaveAndCheckTheFolderIsClean();
      std::ofstream(folder() / kOrderFile, std::ios::binary) << kOldFile;
    }
  }
  // (Where the kills fell on this machine, for a reader of the log.)
  RecordProperty("killsThatLeftATemporaryFile", leftTemporary);
  SaveAndCheckTheFolderIsClean();
}

}  // namespace
}  // namespace lw::e2e

namespace lw::e2e {
namespace {

// The order file has a second hard link, so that it is rewritten in place;
// each write stores at most 256 bytes, so that a kill can fall between the
// parts of the image. SIGKILL at moments spread over the whole save (the
// copy of the old order kept first, then the rewrite, each slow call 6 ms):
// every time the order file, through both its names, holds the old order
// or the new one whole, or else the copy kept before the rewrite holds the
// old order whole; no copy is ever left part-written.
TEST_F(InterruptedSaveTest, KilledAtAnyMomentOfAnInPlaceRewriteLeavesAWholeOrder) {
  constexpr int kKills = 20;
  const fs::path link = folder().parent_path() / "ORDERS-ANN.TXT";
  fs::create_hard_link(folder() / kOrderFile, link);
  int mixed = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    fs::remove_all(replaced());
    std::ofstream(folder() / kOrderFile, std::ios::binary) << kOldFile;  // through both names
    const auto terminal = StartAtCommandPrompt(6, 256);
    KillDuringTheSave(*terminal, std::chrono::microseconds(kill * 4000), mark());
    const std::string order = ReadFile(folder() / kOrderFile);
    EXPECT_EQ(ReadFile(link), order);
    EXPECT_EQ(fs::hard_link_count(link), 2u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
    int copies = 0;
    if (fs::exists(replaced())) {
      for (const auto& copy : fs::directory_iterator(replaced())) {
        EXPECT_EQ(ReadFile(copy.path()), kOldFile) << copy.path();
        ++copies;
      }
    }
    if (order != kOldFile && !IsCompleteImage(order)) {
      ++mixed;
      EXPECT_EQ(copies, 1) << "the order file holds " << order.size()
                           << " bytes of neither order, and no copy is kept";
    }
  }
  // (Where the kills fell on this machine, for a reader of the log.)
  RecordProperty("killsThatLeftTheOrderFilePartWritten", mixed);
}

}  // namespace
}  // namespace lw::e2e
