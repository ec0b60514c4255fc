#pragma once
// What the print scheduler says of a destination and of a job it has taken,
// and what the user is to be told of it: a printer that will not print the
// job now (stopped, or reporting a fault that stops printing), or a queue
// that refuses jobs, with the reason as the scheduler gives it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lw::platform {

// The printer states and job states of the printing protocol.
inline constexpr int kPrinterIdle = 3;
inline constexpr int kPrinterStopped = 5;
inline constexpr int kJobCanceled = 7;
inline constexpr int kJobAborted = 8;
inline constexpr int kJobCompleted = 9;

struct SchedulerReport {
  std::string destination;           // the queue's name
  int printerState = kPrinterIdle;   // printer-state
  std::vector<std::string> reasons;  // printer-state-reasons ("none" when none)
  std::string message;               // printer-state-message, the operator's words
  bool acceptingJobs = true;         // printer-is-accepting-jobs
  std::optional<int> jobState;       // job-state of the job asked about
};

// The job a spooler's answer names: "request id is PDF-12 (1 file(s))",
// in whatever language, names job 12 on PDF.
struct JobName {
  std::string destination;
  int id = 0;
};
std::optional<JobName> JobNamedIn(std::string_view spoolerAnswer);

// For a job the scheduler has taken: "Queued on PDF, but the printer is
// stopped: paper jam", or nothing when it is printing or printed.
std::string QueuedJobNotice(const SchedulerReport& report);

// For a job the spooler refused: "PDF is not accepting jobs: out of toner",
// or nothing when the destination accepts jobs.
std::string RefusalReason(const SchedulerReport& report);

}  // namespace lw::platform
