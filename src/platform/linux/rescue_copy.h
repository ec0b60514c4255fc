#pragma once
// Copies of orders kept outside the current directory, in new files of the
// user's own: the rescue copy of an order that could not be saved, and the
// order that a save replaced. They go to the program's state folder
// (state_folder.h), $XDG_STATE_HOME/ledgerwright/ (by default
// ~/.local/state/ledgerwright/), the replaced orders to its folder
// "replaced"; where that folder is not the user's own or takes no file, to
// $TMPDIR (by default /tmp). A copy's name is the order file's name and the
// local date and time, "-503ACME.LWR.20261223-154501", with "-2", "-3" ...
// added where that name is taken; in the temporary directory, which others
// may write, "ledgerwright--503ACME.LWR.20261223-154501-" (replaced orders
// "ledgerwright-replaced-...") and a random part, so that no one can take
// the name in advance. A copy is written unnamed (O_TMPFILE) and given its
// name once it is whole and flushed, where the file system allows; it has
// mode 0600 and never replaces a file.

#include <ctime>
#include <string>
#include <string_view>

#include "platform/dos_file_system.h"
#include "platform/linux/file_calls.h"

namespace lw::platform {

struct RescuePlaces {
  std::string stateDirectory;      // the state base directory; empty when there is none
  std::string temporaryDirectory;  // where a copy goes when the state directory takes none
  std::string homeDirectory;       // never made where it is missing
};

// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state; $TMPDIR
// when it is an absolute path, else /tmp.
RescuePlaces RescuePlacesFromEnvironment();

// The copy's name for the DOS name `name` (code page 437) at `time`: the
// name as it is stored, a character that no Linux name may hold ("/", the
// control characters) made "_", then a full stop and the date and time.
std::string RescueFileName(std::string_view name, const std::tm& time);

// The order `contents` that could not be saved as `name`.
RescueCopy KeepRescueCopy(FileCalls& calls,
                          const RescuePlaces& places,
                          std::string_view name,
                          std::string_view contents);

// The order `contents` that the file `name` held before a save replaced it.
RescueCopy KeepReplacedCopy(FileCalls& calls,
                            const RescuePlaces& places,
                            std::string_view name,
                            std::string_view contents);

}  // namespace lw::platform
