#include "platform/linux/cups_scheduler.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

namespace lw::platform {
namespace {

// How often a wait for the scheduler looks at the clock.
constexpr double kLookSeconds = 0.05;

struct Wait {
  SchedulerClock::time_point deadline;
  const std::function<void()>* meanwhile;
};

// Called by libcups while it waits for the scheduler: 1 waits on, 0 gives up.
int WaitOn(http_t*, void* data) {
  const Wait& wait = *static_cast<const Wait*>(data);
  (*wait.meanwhile)();
  return SchedulerClock::now() < wait.deadline ? 1 : 0;
}

// A scheduler that asks for a password is not answered: the terminal is the form's.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Response = std::unique_ptr<ipp_t, IppDelete>;

// The answer to `request`, or nothing when there is none or it is a refusal.
Response Ask(http_t* http, ipp_t* request) {
  Response response(cupsDoRequest(http, request, "/"));  // takes the request
  if (response == nullptr || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) {
    return nullptr;
  }
  return response;
}

ipp_t* RequestAbout(ipp_op_t operation, const std::string& destination) {
  ipp_t* request = ippNewRequest(operation);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", destination.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

void Request(ipp_t* request, std::initializer_list<const char*> attributes) {
  const std::vector<const char*> names(attributes);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(names.size()), nullptr, names.data());
}

std::optional<std::string> DefaultDestination(http_t* http) {
  cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
  if (dest == nullptr) {
    return std::nullopt;
  }
  std::string name = dest->name;
  cupsFreeDests(1, dest);
  return name;
}

// The destination's state, its reasons and message and whether it takes
// jobs; false when the scheduler does not answer.
bool AskAboutPrinter(http_t* http, SchedulerReport& report) {
  ipp_t* request = RequestAbout(IPP_OP_GET_PRINTER_ATTRIBUTES, report.destination);
  Request(request, {"printer-state", "printer-state-reasons", "printer-state-message",
                    "printer-is-accepting-jobs"});
  const Response printer = Ask(http, request);
  if (printer == nullptr) {
    return false;
  }
  if (ipp_attribute_t* state = ippFindAttribute(printer.get(), "printer-state", IPP_TAG_ENUM)) {
    report.printerState = ippGetInteger(state, 0);
  }
  if (ipp_attribute_t* reasons =
          ippFindAttribute(printer.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(reasons); ++i) {
      report.reasons.emplace_back(ippGetString(reasons, i, nullptr));
    }
  }
  if (ipp_attribute_t* message =
          ippFindAttribute(printer.get(), "printer-state-message", IPP_TAG_TEXT)) {
    report.message = ippGetString(message, 0, nullptr);
  }
  if (ipp_attribute_t* accepting =
          ippFindAttribute(printer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    report.acceptingJobs = ippGetBoolean(accepting, 0) != 0;
  }
  return true;
}

// The job's state, when the scheduler tells it.
void AskAboutJob(http_t* http, int jobId, SchedulerReport& report) {
  ipp_t* jobRequest = RequestAbout(IPP_OP_GET_JOB_ATTRIBUTES, report.destination);
  ippAddInteger(jobRequest, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
  Request(jobRequest, {"job-state"});
  if (const Response job = Ask(http, jobRequest)) {
    if (ipp_attribute_t* state = ippFindAttribute(job.get(), "job-state", IPP_TAG_ENUM)) {
      report.jobState = ippGetInteger(state, 0);
    }
  }
}

}  // namespace

std::optional<SchedulerReport> AskCupsScheduler(const std::string& destination,
                                                std::optional<int> jobId,
                                                SchedulerClock::time_point deadline,
                                                const std::function<void()>& meanwhile) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SchedulerClock::now());
  if (left.count() <= 0) {
    return std::nullopt;
  }
  cupsSetPasswordCB2(NoPassword, nullptr);
  const std::unique_ptr<http_t, HttpClose> http(
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                   static_cast<int>(left.count()), nullptr));
  if (http == nullptr) {
    return std::nullopt;
  }
  Wait wait{deadline, &meanwhile};
  httpSetTimeout(http.get(), kLookSeconds, WaitOn, &wait);

  SchedulerReport report;
  if (destination.empty()) {
    const std::optional<std::string> name = DefaultDestination(http.get());
    if (!name) {
      return std::nullopt;
    }
    report.destination = *name;
  } else {
    report.destination = destination;
  }

  if (!AskAboutPrinter(http.get(), report)) {
    return std::nullopt;
  }
  if (jobId) {
    AskAboutJob(http.get(), *jobId, report);
  }
  return report;
}

}  // namespace lw::platform
