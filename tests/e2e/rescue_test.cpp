// A save that fails where no plain rewrite could succeed either: a folder the
// user may not write with no order file in it (run as "nobody", which needs
// root), and a full disc with none (a small file system mounted for the
// test, which needs root too). The message, the key, exit code 1, nothing in
// the folder, and the order kept in the state folder, or in the temporary
// folder when the state folder cannot be written, with the line after the
// message on standard error saying where.

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "e2e/file_contents.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"
#include "e2e/temporary_directory.h"

namespace lw::e2e {
namespace {

namespace fs = std::filesystem;

class RescueTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "acting as another user and mounting need root (CI runs the tests as root)";
    }
    fs::create_directory(folder());
    fs::permissions(folder(), fs::perms(0755));
    fs::permissions(outside_.path(), fs::perms(0755));
    fs::permissions(temporary_.path(), fs::perms(01777));
  }
  void TearDown() override {
    if (mounted_) {
      ::umount2(folder().c_str(), MNT_DETACH);
    }
  }
  fs::path folder() const { return outside_.path() / "orders"; }
  const fs::path& temporary() const { return temporary_.path(); }

  // The program in the folder, as `user` ("" for root).
  std::unique_ptr<PtyTerminal> Start(const std::string& user) {
    const fs::path wrapper = outside_.path() / "in-folder.sh";
    std::ofstream(wrapper) << "#!/bin/sh\ncd '" << folder().string() << "' && exec "
                           << (user.empty()
                                   ? ""
                                   : "setpriv --reuid=" + user + " --regid=nogroup --clear-groups ")
                           << "'" << LEDGERWRIGHT_BINARY << "'\n";
    fs::permissions(wrapper, fs::perms(0755));
    LaunchOptions options;
    options.environment = {"TMPDIR=" + temporary().string()};
    return std::make_unique<PtyTerminal>(options, wrapper.string());
  }
  bool MountFullDisc() {
    mounted_ = ::mount("tmpfs", folder().c_str(), "tmpfs", 0, "size=64k") == 0;
    if (mounted_) {
      std::ofstream filler(folder() / "FILLER", std::ios::binary);
      const std::string block(4096, 'f');
      while (filler.write(block.data(), block.size())) {
      }
    }
    return mounted_;
  }

  // F4 at the command prompt of a blank order: the message, a key, the end.
  void SaveFailsWith(PtyTerminal& terminal, const std::string& message) {
    ASSERT_TRUE(WaitForBlankForm(terminal));
    ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
    terminal.SendKey(FunctionKey(4));
    ASSERT_TRUE(terminal.WaitFor(
        [](const ScreenSnapshot& s) { return s.Contains("Hit any key to return to system"); },
        "\"Hit any key to return to system\""));
    EXPECT_TRUE(terminal.Screen().Contains(message)) << terminal.Screen().Describe();
    terminal.Send("x");
    ASSERT_TRUE(terminal.WaitForEnd());
    ASSERT_TRUE(terminal.End()->exited) << terminal.End()->Describe();
    EXPECT_EQ(terminal.End()->exitCode, 1);
  }
  // The one rescue copy in `place`: the image of the blank order's form, and
  // the line on standard error after the message. In the temporary folder
  // (a `prefix`) the name ends in a random part.
  void OrderWasKeptIn(const PtyTerminal& terminal,
                      const fs::path& place,
                      const std::string& prefix,
                      const std::string& message) {
    ASSERT_TRUE(fs::is_directory(place));
    const fs::directory_iterator copies(place);
    ASSERT_NE(copies, fs::directory_iterator()) << "no copy in " << place;
    const fs::path copy = copies->path();
    EXPECT_TRUE(std::regex_match(copy.filename().string(),
                                 std::regex(prefix + R"(--------\.LWR\.\d{8}-\d{6})" +
                                            (prefix.empty() ? "" : "-[0-9a-f]{16}"))))
        << copy;
    const std::string image = ReadFile(copy);
    EXPECT_EQ(image.size(), 1842u);
    EXPECT_EQ(image.substr(0, 4), "Date");
    EXPECT_EQ(image.substr(1840), "\r\n");
    const std::string& output = terminal.Output();
    const std::size_t left = output.rfind(message);
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(output.find("ledgerwright: the order was kept in " + copy.string(), left),
              std::string::npos)
        << testing::PrintToString(output.substr(left));
  }

 private:
  TemporaryDirectory outside_{"rescue"};
  TemporaryDirectory temporary_{"rescue-tmp"};
  bool mounted_ = false;
};

TEST_F(RescueTest, FolderTheUserMayNotWriteKeepsTheOrderInTheStateFolder) {
  const auto terminal = Start("nobody");
  fs::permissions(terminal->StateDir(), fs::perms(0755));
  ASSERT_EQ(::chown(terminal->StateDir().c_str(), 65534, 65534), 0);
  const std::string message = "Path/File access error in module LEDGERWR at address 0001:0003";
  SaveFailsWith(*terminal, message);
  EXPECT_TRUE(fs::is_empty(folder()));
  OrderWasKeptIn(*terminal, terminal->StateDir() / "ledgerwright", "", message);
}

TEST_F(RescueTest, StateFolderThatCannotBeWrittenEitherKeepsTheOrderInTheTemporaryFolder) {
  const auto terminal = Start("nobody");  // its state folder is root's, mode 0700
  const std::string message = "Path/File access error in module LEDGERWR at address 0001:0003";
  SaveFailsWith(*terminal, message);
  EXPECT_TRUE(fs::is_empty(folder()));
  OrderWasKeptIn(*terminal, temporary(), "ledgerwright-", message);
}

TEST_F(RescueTest, FullDiscWithoutTheOrderFileKeepsTheOrder) {
  if (!MountFullDisc()) {
    GTEST_SKIP() << "mounting a file system is not permitted here";
  }
  const auto terminal = Start("");
  const std::string message = "Disk full in module LEDGERWR at address 0001:0005";
  SaveFailsWith(*terminal, message);
  EXPECT_EQ(fs::directory_iterator(folder())->path().filename(), "FILLER");
  OrderWasKeptIn(*terminal, terminal->StateDir() / "ledgerwright", "", message);
}

}  // namespace
}  // namespace lw::e2e
