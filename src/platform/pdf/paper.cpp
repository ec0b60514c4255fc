#include "platform/pdf/paper.h"

#include <paper.h>

#include <cstdlib>
#include <memory>

namespace lw::platform {
namespace {

constexpr std::string_view kFallbackPaper = "a4";

// libpaper's table is read once it is set up; paperinit() is cheap and may
// be called again.
struct PaperLibrary {
  PaperLibrary() { ::paperinit(); }
  ~PaperLibrary() { ::paperdone(); }
  PaperLibrary(const PaperLibrary&) = delete;
  PaperLibrary& operator=(const PaperLibrary&) = delete;
};

}  // namespace

std::optional<Paper> PaperNamed(std::string_view name) {
  const PaperLibrary library;
  const std::string wanted(name);
  const struct paper* found = ::paperinfo(wanted.c_str());
  if (found == nullptr) {
    return std::nullopt;
  }
  return Paper{::papername(found), ::paperpswidth(found), ::paperpsheight(found)};
}

Paper SystemPaper() {
  std::unique_ptr<char, decltype(&std::free)> named(nullptr, &std::free);
  {
    const PaperLibrary library;
    // Nothing when no setting names a sheet; libpaper's own default (its
    // defaultpapername) is not the system's choice and is not taken.
    named.reset(::systempapername());
  }
  if (named != nullptr) {
    if (std::optional<Paper> paper = PaperNamed(named.get())) {
      return *paper;
    }
  }
  return *PaperNamed(kFallbackPaper);
}

}  // namespace lw::platform
