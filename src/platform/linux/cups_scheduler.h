#pragma once
// The print scheduler asked through its own interface (libcups), never by
// reading the words of lpstat, which follow the locale.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/linux/scheduler_report.h"

namespace lw::platform {

using SchedulerClock = std::chrono::steady_clock;

// Asks the scheduler that lp would use (CUPS_SERVER, the client's
// configuration) about `destination` (empty: the default one, as lp
// chooses it) and, when given, about job `jobId` there. Nothing when the
// scheduler cannot be reached or does not answer by `deadline`, or when it
// does not know the destination. While it waits, `meanwhile` is called
// every few tens of milliseconds. It never asks for a password.
std::optional<SchedulerReport> AskCupsScheduler(const std::string& destination,
                                                std::optional<int> jobId,
                                                SchedulerClock::time_point deadline,
                                                const std::function<void()>& meanwhile);

}  // namespace lw::platform
