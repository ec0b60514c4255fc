#pragma once
// The PC as the rest of the program sees it.

#include "platform/console.h"
#include "platform/dos_file_system.h"
#include "platform/keyboard.h"
#include "platform/printer_port.h"
#include "platform/video_hardware.h"

namespace lw::platform {

struct Pc {
  VideoHardware& video;
  Keyboard& keyboard;
  PrinterPort& printer;
  DosFileSystem& files;
  Console& console;
};

}  // namespace lw::platform
