#pragma once
// The order text file: a text image of the form's first 23 rows, saved under
// a name made from the order's date and supplier.

#include <string>

#include "platform/dos_file_system.h"
#include "screen/text_screen.h"

namespace lw::store {

inline constexpr int kOrderTextRows = 23;
// 23 rows of 80 characters, carriage return, line feed.
inline constexpr int kOrderTextLength = kOrderTextRows * screen::kScreenColumns + 2;

// The file's name: the day, the month and the first four characters of the
// supplier, then ".lwr", every blank made "-". The file system keeps it in
// capitals.
std::string OrderTextFileName(const std::string& orderDay,
                              const std::string& orderMonth,
                              const std::string& orderedFrom);

// Rows 1 to 23 of the screen as the file holds them: 1,840 code page 437
// characters, then carriage return and line feed.
std::string OrderTextImage(screen::TextScreen& screen);

// Writes rows 1 to 23 of the screen, one single line of code page 437
// characters, to the order text file, replacing an earlier file of that
// name. Every failure ends the program (FileFailure); a return means the
// file is complete.
void SaveOrderText(screen::TextScreen& screen,
                   platform::DosFileSystem& files,
                   const std::string& orderDay,
                   const std::string& orderMonth,
                   const std::string& orderedFrom);

}  // namespace lw::store
