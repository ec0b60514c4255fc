#pragma once
// Sheets of paper by name, and the one the system prints on by default.

#include <optional>
#include <string>
#include <string_view>

namespace lw::platform {

struct Paper {
  std::string name;  // as libpaper spells it: "a4", "letter"
  double widthPoints = 0;
  double heightPoints = 0;  // portrait: the longer side
};

// The sheet of that name, ignoring case ("A4", "Letter"), or nothing for a
// name libpaper does not know.
std::optional<Paper> PaperNamed(std::string_view name);

// The system's default sheet: the one named by $PAPERSIZE, $PAPERCONF or
// /etc/papersize (as libpaper reads them); A4 where none is named, or where
// the name is one libpaper does not know.
Paper SystemPaper();

}  // namespace lw::platform
