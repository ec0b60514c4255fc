/*
 * Builds the one error line and the exit code for an output that could not be made, with the
 * file's name passed through SafeText and "-" told as standard output.
 */
#include "batch/export/output_messages.h"

#include <string>

#include "platform/safe_text.h"

namespace lw::batch {

ExportResult CannotWrite(std::string_view file, const platform::OutputProblem& problem) {
  const std::string where = file == "-" ? "to standard output" : platform::SafeText(file);
  ExportResult output;
  output.err = "ledgerwright: cannot write " + where + ": " + problem.reason + "\n";
  output.exitCode = problem.refused ? 2 : 1;
  return output;
}

}  // namespace lw::batch
