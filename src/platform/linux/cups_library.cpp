#include "platform/linux/cups_library.h"

#include <dlfcn.h>

namespace lw::platform {
namespace {

// Puts the library's call named `name` in `call`; false when it lacks it.
template <typename Call>
bool Find(void* handle, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(handle, name));
  return call != nullptr;
}

// Each call looked up by its own name: the macro keeps the name and the
// member from ever disagreeing.
#define LW_FIND(call) Find(handle, #call, calls.call)
bool FindAll(void* handle, CupsCalls& calls) {
  return LW_FIND(cupsDoRequest) && LW_FIND(cupsEncryption) && LW_FIND(cupsFreeDests) &&
         LW_FIND(cupsGetNamedDest) && LW_FIND(cupsServer) && LW_FIND(cupsSetPasswordCB2) &&
         LW_FIND(cupsUser) && LW_FIND(httpAssembleURI) && LW_FIND(httpClose) &&
         LW_FIND(httpConnect2) && LW_FIND(httpSetTimeout) && LW_FIND(ippAddInteger) &&
         LW_FIND(ippAddString) && LW_FIND(ippAddStrings) && LW_FIND(ippDelete) &&
         LW_FIND(ippFindAttribute) && LW_FIND(ippGetBoolean) && LW_FIND(ippGetCount) &&
         LW_FIND(ippGetInteger) && LW_FIND(ippGetStatusCode) && LW_FIND(ippGetString) &&
         LW_FIND(ippNewRequest) && LW_FIND(ippPort);
}
#undef LW_FIND

}  // namespace

CupsLibrary::~CupsLibrary() {
  if (handle_ != nullptr) {
    dlclose(handle_);
  }
}

const CupsCalls* CupsLibrary::Calls() {
  if (!tried_) {
    tried_ = true;
    // Its own symbols only (RTLD_LOCAL), all bound now, as the program's
    // are. Never unloaded (RTLD_NODELETE): what libcups keeps for the rest
    // of the process (its settings per thread, freed by a destructor of its
    // own when a thread ends) needs its code there.
    void* handle = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle != nullptr && FindAll(handle, calls_)) {
      handle_ = handle;
    } else if (handle != nullptr) {
      dlclose(handle);
    }
  }
  return handle_ != nullptr ? &calls_ : nullptr;
}

}  // namespace lw::platform
