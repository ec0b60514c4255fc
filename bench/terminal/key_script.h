#pragma once
// The fixed script of keys that types a whole order: the header, five line
// items, the rest of the items cleared, comments, charges and tax, the
// command prompt, back through the charges with Esc and forward again, F1 to
// the day field, Enter through the header and Esc back through it.

#include <string>
#include <vector>

namespace lw::bench {

struct ScriptKey {
  std::string bytes;  // as xterm sends the key
  std::string name;   // for the listings
  // Where the cursor stands once the key has taken effect, where the script
  // checks it (row and column from 1); 0 where it does not.
  int cursorRow = 0;
  int cursorColumn = 0;
};

std::vector<ScriptKey> OrderKeyScript();
// The same order typed up to the command prompt, then saved with F4.
std::vector<ScriptKey> SavedOrderKeyScript();

}  // namespace lw::bench
