#pragma once
// The rescue copy of an order that could not be saved: a new file of the
// user's own under $XDG_STATE_HOME/ledgerwright/ (by default
// ~/.local/state/ledgerwright/, made with mode 0700 where it is missing),
// else in $TMPDIR (by default /tmp). Its name is the order file's name and
// the local date and time, "-503ACME.LWR.20261223-154501" (in the temporary
// directory "ledgerwright--503ACME.LWR.20261223-154501"), with "-2", "-3" ...
// added where that name is taken: it is created exclusively, with mode 0600,
// and never replaces a file.

#include <ctime>
#include <string>
#include <string_view>

#include "platform/dos_file_system.h"
#include "platform/linux/file_calls.h"

namespace lw::platform {

struct RescuePlaces {
  std::string stateDirectory;      // the state base directory; empty when there is none
  std::string temporaryDirectory;  // where a copy goes when the state directory takes none
};

// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state; $TMPDIR
// when it is an absolute path, else /tmp.
RescuePlaces RescuePlacesFromEnvironment();

// The copy's name for the DOS name `name` (code page 437) at `time`: the
// name as it is stored, a character that no Linux name may hold ("/", the
// control characters) made "_", then a full stop and the date and time.
std::string RescueFileName(std::string_view name, const std::tm& time);

RescueCopy KeepRescueCopy(FileCalls& calls,
                          const RescuePlaces& places,
                          std::string_view name,
                          std::string_view contents);

}  // namespace lw::platform
