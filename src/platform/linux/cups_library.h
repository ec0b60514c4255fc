#pragma once
// libcups, loaded when the print scheduler is first asked rather than when
// the program starts: linked, it would bind some thirty more libraries (TLS,
// Kerberos, service discovery, D-Bus) into every start of the form, which
// asks the scheduler only after a printout. Its header is still the one that
// says what each call takes.

#include <cups/cups.h>

#include <string>

namespace lw::platform {

// The calls asked of libcups, each of the type its header declares.
struct CupsCalls {
  decltype(&::cupsDoRequest) cupsDoRequest = nullptr;
  decltype(&::cupsEncryption) cupsEncryption = nullptr;
  decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
  decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
  decltype(&::cupsServer) cupsServer = nullptr;
  decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2 = nullptr;
  decltype(&::cupsUser) cupsUser = nullptr;
  decltype(&::httpAssembleURI) httpAssembleURI = nullptr;
  decltype(&::httpClose) httpClose = nullptr;
  decltype(&::httpConnect2) httpConnect2 = nullptr;
  decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
  decltype(&::ippAddInteger) ippAddInteger = nullptr;
  decltype(&::ippAddString) ippAddString = nullptr;
  decltype(&::ippAddStrings) ippAddStrings = nullptr;
  decltype(&::ippDelete) ippDelete = nullptr;
  decltype(&::ippFindAttribute) ippFindAttribute = nullptr;
  decltype(&::ippGetBoolean) ippGetBoolean = nullptr;
  decltype(&::ippGetCount) ippGetCount = nullptr;
  decltype(&::ippGetInteger) ippGetInteger = nullptr;
  decltype(&::ippGetStatusCode) ippGetStatusCode = nullptr;
  decltype(&::ippGetString) ippGetString = nullptr;
  decltype(&::ippNewRequest) ippNewRequest = nullptr;
  decltype(&::ippPort) ippPort = nullptr;
};

// The library named `name`, loaded on the first call of Calls(); once
// loaded, it stays in the process after the object ends.
class CupsLibrary {
 public:
  explicit CupsLibrary(std::string name) : name_(std::move(name)) {}
  CupsLibrary(const CupsLibrary&) = delete;
  CupsLibrary& operator=(const CupsLibrary&) = delete;
  ~CupsLibrary();

  // The library's calls; nothing when it cannot be loaded or lacks one of
  // them. It is tried once only.
  const CupsCalls* Calls();

 private:
  std::string name_;
  bool tried_ = false;
  void* handle_ = nullptr;  // from dlopen(3) once every call was found
  CupsCalls calls_;
};

}  // namespace lw::platform
