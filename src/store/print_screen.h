#pragma once
// Printing a display page: every row's characters, then carriage return and
// line feed, one character at a time through the printer service.

#include <cstdint>

#include "platform/printer_port.h"
#include "screen/text_screen.h"

namespace lw::store {

// Prints display page `displayPage` (-1: the active page; else its low
// byte) on printer `printerNumber` (1 is the first). When the printer
// reports a status other than ready after a character, printing stops there
// and `printerNumber` becomes -1. The port is told that the printout is
// over on every way out.
void PrintScreen(screen::TextScreen& screen,
                 platform::PrinterPort& printer,
                 std::int16_t& printerNumber,
                 const std::int16_t& displayPage);

}  // namespace lw::store
