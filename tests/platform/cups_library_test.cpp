// libcups loaded when the scheduler is first asked, and a scheduler that
// cannot be asked where it cannot be loaded.

#include "platform/linux/cups_library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/linux/cups_scheduler.h"

namespace lw::platform {
namespace {

TEST(CupsLibraryTest, TheInstalledLibraryHasEveryCallAsked) {
  CupsLibrary library("libcups.so.2");
  const CupsCalls* calls = library.Calls();
  ASSERT_NE(calls, nullptr);
  EXPECT_EQ(library.Calls(), calls);
}

TEST(CupsLibraryTest, WithoutTheLibraryTheSchedulerCannotBeAsked) {
  const struct {
    const char* what;
    const char* library;
  } cases[] = {
      {"no such library", "libcups-absent.so.9"},
      {"a library without the calls", "libm.so.6"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(CupsLibrary(test.library).Calls(), nullptr);
    CupsScheduler scheduler(test.library);
    int waits = 0;
    const auto deadline = SchedulerClock::now() + std::chrono::seconds(10);
    EXPECT_FALSE(scheduler.Ask("PDF", 7, deadline, [&] { ++waits; }));
    EXPECT_FALSE(scheduler.Ask("", std::nullopt, deadline, [&] { ++waits; }));
    EXPECT_EQ(waits, 0);
  }
}

}  // namespace
}  // namespace lw::platform
