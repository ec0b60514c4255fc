#pragma once
// The program's own folders under the state base directory
// ($XDG_STATE_HOME/ledgerwright and the folders below it). Each is opened
// without following a symbolic link and used only when it belongs to the
// user who runs the program and no one else may write in it, so that no
// copy of an order ever lands where another user can read, replace or
// remove it. Missing folders are made with mode 0700, but never the home
// directory or a folder above it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/file_calls.h"
#include "platform/linux/file_descriptor.h"

namespace lw::platform {

struct StatePlace {
  std::string baseDirectory;  // $XDG_STATE_HOME or ~/.local/state; empty when there is none
  std::string homeDirectory;  // never made, nor anything above it
};

struct OpenedFolder {
  std::optional<FileDescriptor> folder;
  std::string path;     // the folder's full name
  std::string problem;  // why it is not used, when `folder` is empty
};

// Opens (making it where it is missing) the base directory's folder
// "ledgerwright", and below it `subfolder` when that is not empty.
OpenedFolder OpenStateFolder(FileCalls& calls, const StatePlace& place, std::string_view subfolder);

}  // namespace lw::platform
