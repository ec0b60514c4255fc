/*
 * Puts a question to the print scheduler through the function pointers of CupsLibrary and gathers
 * the answers in a SchedulerReport. CupsScheduler::Ask connects, installs WaitOn as the
 * connection's timeout callback, settles the destination, then asks about the printer and, if
 * wanted, the job. RequestAbout and Request build what is sent; the local Ask sends it and turns
 * refusals into nothing. Connection and responses are released through the same table of calls, so
 * the library object has to outlive them.
 */
#include "platform/linux/cups_scheduler.h"

#include <sys/socket.h>

#include <algorithm>
#include <memory>

#include "platform/linux/cups_library.h"

namespace lw::platform {
namespace {

// How often a wait for the scheduler looks at the clock.
constexpr double kLookSeconds = 0.05;

// libcups gets this as a bare pointer, so it has to stay in place while the connection is in use;
// `meanwhile` borrows the caller's function.
struct Wait {
  SchedulerClock::time_point deadline;
  const std::function<void()>* meanwhile;
};

// Called by libcups while it waits for the scheduler: 1 waits on, 0 gives up.
int WaitOn(http_t*, void* data) {
  const Wait& wait = *static_cast<const Wait*>(data);
  (*wait.meanwhile)();
  // The clock is read after `meanwhile` has run, so the time that takes counts against the
  // deadline.
  return SchedulerClock::now() < wait.deadline ? 1 : 0;
}

// A scheduler that asks for a password is not answered: the terminal is the form's.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
  // Null cancels the authentication, so the request fails instead of prompting.
  return nullptr;
}

struct HttpClose {
  const CupsCalls* cups;
  void operator()(http_t* http) const { cups->httpClose(http); }
};
struct IppDelete {
  const CupsCalls* cups;
  void operator()(ipp_t* ipp) const { cups->ippDelete(ipp); }
};
using Response = std::unique_ptr<ipp_t, IppDelete>;

// The answer to `request`, or nothing when there is none or it is a refusal.
Response Ask(const CupsCalls& cups, http_t* http, ipp_t* request) {
  Response response(cups.cupsDoRequest(http, request, "/"), IppDelete{&cups});  // takes the request
  // Codes 0 to 2 are successes, the last two with attributes ignored or conflicting. A not-found
  // answer (0x0406) lies above them, so an unknown printer or job ends as nothing.
  if (response == nullptr || cups.ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) {
    return Response(nullptr, IppDelete{&cups});
  }
  return response;
}

ipp_t* RequestAbout(const CupsCalls& cups, ipp_op_t operation, const std::string& destination) {
  ipp_t* request = cups.ippNewRequest(operation);
  char uri[HTTP_MAX_URI];
  const std::string resource = "/printers/" + destination;
  // Percent-encodes the resource, so a space in the destination becomes %20. The host stays
  // localhost in this name even when the connection goes to another server.
  cups.httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                       cups.ippPort(), resource.c_str());
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                    cups.cupsUser());
  return request;
}

void Request(const CupsCalls& cups, ipp_t* request, std::initializer_list<const char*> attributes) {
  const std::vector<const char*> names(attributes);
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                     static_cast<int>(names.size()), nullptr, names.data());
}

std::optional<std::string> DefaultDestination(const CupsCalls& cups, http_t* http) {
  cups_dest_t* dest = cups.cupsGetNamedDest(http, nullptr, nullptr);
  if (dest == nullptr) {
    return std::nullopt;
  }
  // Copied before cupsFreeDests releases the string; an instance of the destination is not carried
  // over.
  std::string name = dest->name;
  cups.cupsFreeDests(1, dest);
  return name;
}

// The destination's state, its reasons and message and whether it takes
// jobs; false when the scheduler does not answer.
bool AskAboutPrinter(const CupsCalls& cups, http_t* http, SchedulerReport& report) {
  ipp_t* request = RequestAbout(cups, IPP_OP_GET_PRINTER_ATTRIBUTES, report.destination);
  Request(cups, request,
          {"printer-state", "printer-state-reasons", "printer-state-message",
           "printer-is-accepting-jobs"});
  const Response printer = Ask(cups, http, request);
  if (printer == nullptr) {
    return false;
  }
  // The tag must match too: an attribute that is absent or of another type is not found, and its
  // report field keeps its initial value. Only a missing response makes the function fail.
  const auto find = [&](const char* name, ipp_tag_t tag) {
    return cups.ippFindAttribute(printer.get(), name, tag);
  };
  if (ipp_attribute_t* state = find("printer-state", IPP_TAG_ENUM)) {
    report.printerState = cups.ippGetInteger(state, 0);
  }
  if (ipp_attribute_t* reasons = find("printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < cups.ippGetCount(reasons); ++i) {
      report.reasons.emplace_back(cups.ippGetString(reasons, i, nullptr));
    }
  }
  if (ipp_attribute_t* message = find("printer-state-message", IPP_TAG_TEXT)) {
    report.message = cups.ippGetString(message, 0, nullptr);
  }
  if (ipp_attribute_t* accepting = find("printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    report.acceptingJobs = cups.ippGetBoolean(accepting, 0) != 0;
  }
  return true;
}

// The job's state, when the scheduler tells it.
void AskAboutJob(const CupsCalls& cups, http_t* http, int jobId, SchedulerReport& report) {
  ipp_t* jobRequest = RequestAbout(cups, IPP_OP_GET_JOB_ATTRIBUTES, report.destination);
  cups.ippAddInteger(jobRequest, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
  Request(cups, jobRequest, {"job-state"});
  // Failure here is silent: jobState stays as it was and the printer's part of the report is still
  // returned.
  if (const Response job = Ask(cups, http, jobRequest)) {
    if (ipp_attribute_t* state = cups.ippFindAttribute(job.get(), "job-state", IPP_TAG_ENUM)) {
      report.jobState = cups.ippGetInteger(state, 0);
    }
  }
}

}  // namespace

CupsScheduler::CupsScheduler(std::string libraryName)
    : library_(std::make_unique<CupsLibrary>(std::move(libraryName))) {}

// Defined here because the header only declares CupsLibrary, and unique_ptr needs the complete
// type to delete it.
CupsScheduler::~CupsScheduler() = default;

std::optional<SchedulerReport> CupsScheduler::Ask(const std::string& destination,
                                                  std::optional<int> jobId,
                                                  SchedulerClock::time_point deadline,
                                                  const std::function<void()>& meanwhile) {
  // The cast drops fractions, so 0.9 ms left becomes 0 and counts as too late; the connect below
  // thus gets a positive timeout.
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SchedulerClock::now());
  if (left.count() <= 0) {
    return std::nullopt;
  }
  const CupsCalls* loaded = library_->Calls();
  if (loaded == nullptr) {
    return std::nullopt;
  }
  const CupsCalls& cups = *loaded;
  // libcups keeps this callback per thread, so it is set on every call, for whichever thread is
  // asking.
  cups.cupsSetPasswordCB2(NoPassword, nullptr);
  const std::unique_ptr<http_t, HttpClose> http(
      cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                        cups.cupsEncryption(), 1, static_cast<int>(left.count()), nullptr),
      HttpClose{&cups});
  if (http == nullptr) {
    return std::nullopt;
  }
  Wait wait{deadline, &meanwhile};
  // After each 0.05 s without data libcups calls WaitOn, so a silent scheduler with 2 s left is
  // looked at about 40 times.
  cups.httpSetTimeout(http.get(), kLookSeconds, WaitOn, &wait);

  SchedulerReport report;
  if (destination.empty()) {
    const std::optional<std::string> name = DefaultDestination(cups, http.get());
    if (!name) {
      return std::nullopt;
    }
    report.destination = *name;
  } else {
    report.destination = destination;
  }

  if (!AskAboutPrinter(cups, http.get(), report)) {
    return std::nullopt;
  }
  if (jobId) {
    AskAboutJob(cups, http.get(), *jobId, report);
  }
  return report;
}

}  // namespace lw::platform
