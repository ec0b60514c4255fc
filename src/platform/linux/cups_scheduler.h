#pragma once
// The print scheduler asked through its own interface (libcups), never by
// reading the words of lpstat, which follow the locale.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/scheduler_report.h"

namespace lw::platform {

using SchedulerClock = std::chrono::steady_clock;

class CupsLibrary;

// The scheduler as libcups asks it; the library (named `libraryName` for the
// dynamic loader) is loaded when first needed. Where it cannot be loaded or
// lacks a call, the scheduler is one that cannot be asked.
class CupsScheduler {
 public:
  explicit CupsScheduler(std::string libraryName = "libcups.so.2");
  CupsScheduler(const CupsScheduler&) = delete;
  CupsScheduler& operator=(const CupsScheduler&) = delete;
  ~CupsScheduler();

  // Asks the scheduler that lp would use (CUPS_SERVER, the client's
  // configuration) about `destination` (empty: the default one, as lp
  // chooses it) and, when given, about job `jobId` there. Nothing when the
  // scheduler cannot be asked or reached or does not answer by `deadline`,
  // or when it does not know the destination. While it waits, `meanwhile`
  // is called every few tens of milliseconds. It never asks for a password.
  std::optional<SchedulerReport> Ask(const std::string& destination,
                                     std::optional<int> jobId,
                                     SchedulerClock::time_point deadline,
                                     const std::function<void()>& meanwhile);

 private:
  std::unique_ptr<CupsLibrary> library_;
};

}  // namespace lw::platform
