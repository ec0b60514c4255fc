// A second order to the same supplier on the same day takes the first
// one's file name and replaces it: the first order is kept in the state
// folder, the last line on standard error says where, and the copy opens
// as the saved order it is.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/file_contents.h"
#include "e2e/keys.h"
#include "e2e/order_form.h"
#include "e2e/pty_terminal.h"

namespace lw::e2e {
namespace {

namespace fs = std::filesystem;

// Types an order to Acme of 23 December with `address`, saves it and waits
// until the file holds it (its bytes differ from `before`).
void SaveAcmeOrder(PtyTerminal& terminal, const std::string& address, const std::string& before) {
  ASSERT_TRUE(FillHeader(terminal, {"23", "12", "2026", "x", "", "", "", "", "", "Pat",
                                    "Acme Tools", address, "Springfield", "il", "12345"}));
  ASSERT_TRUE(EnterUntilCommandPrompt(terminal));
  terminal.SendKey(FunctionKey(4));
  const fs::path saved = terminal.WorkDir() / "2312ACME.LWR";
  ASSERT_TRUE(terminal.WaitUntil(
      [&] {
        const std::string bytes = ReadFile(saved);
        return bytes.size() == 1842 && bytes != before;
      },
      "the order saved in 2312ACME.LWR"));
  ASSERT_TRUE(terminal.WaitFor(ShowsCommandPrompt, "the command prompt after the save"));
}

TEST(ReplacedOrderTest, SecondOrderToTheSameSupplierOnTheSameDayKeepsTheFirst) {
  PtyTerminal terminal;
  ASSERT_TRUE(WaitForBlankForm(terminal));
  SaveAcmeOrder(terminal, "1 Main Street", "");
  const std::string first = ReadFile(terminal.WorkDir() / "2312ACME.LWR");
  terminal.Send("r");
  terminal.Send(keys::kEnter);
  ASSERT_TRUE(WaitForBlankForm(terminal));
  SaveAcmeOrder(terminal, "2 Mill Lane", first);
  ASSERT_TRUE(QuitAtTheCommandPrompt(terminal));
  EXPECT_EQ(terminal.End()->exitCode, 0);

  const fs::path folder = terminal.StateDir() / "ledgerwright" / "replaced";
  ASSERT_TRUE(fs::is_directory(folder));
  const fs::directory_iterator copies(folder);
  ASSERT_NE(copies, fs::directory_iterator());
  const fs::path copy = copies->path();
  EXPECT_EQ(std::next(fs::directory_iterator(folder)), fs::directory_iterator());
  EXPECT_EQ(ReadFile(copy), first);
  EXPECT_EQ(fs::status(copy).permissions(), fs::perms(0600));
  EXPECT_NE(ReadFile(terminal.WorkDir() / "2312ACME.LWR"), first);
  const std::string line =
      "ledgerwright: the order that 2312ACME.LWR held before the save is kept in " + copy.string();
  EXPECT_NE(terminal.Output().find(line), std::string::npos)
      << testing::PrintToString(terminal.Output().substr(terminal.Output().size() - 300));

  // The copy opens as the order it is, at the command prompt.
  LaunchOptions options;
  options.arguments = {copy.string()};
  PtyTerminal reopened(options);
  ASSERT_TRUE(reopened.WaitFor(ShowsCommandPrompt, "the kept order at the command prompt"));
  EXPECT_TRUE(reopened.Screen().Contains("1 Main Street")) << reopened.Screen().Describe();
  ASSERT_TRUE(QuitAtTheCommandPrompt(reopened));
}

}  // namespace
}  // namespace lw::e2e
