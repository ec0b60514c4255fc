// The exporter of Ledgerwright: the saved orders as a spreadsheet workbook
// (--xlsx) and a saved order's printout as a PDF (--pdf), run by the
// program for those options. A program of its own, so that the libraries of
// those formats are never loaded into the order form's process.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "batch/export/pdf_export.h"
#include "batch/export/workbook_export.h"
#include "platform/linux/file_calls.h"
#include "platform/linux/linux_read_only_files.h"
#include "platform/linux/output_file.h"
#include "platform/linux/scratch_file.h"
#include "platform/pdf/paper.h"

namespace {

using Action = lw::app::CommandLine::Action;

int Export(const lw::app::CommandLine& commandLine) {
  lw::platform::LinuxReadOnlyFiles files;
  lw::platform::SystemFileCalls calls;
  lw::platform::LinuxOutputFiles outputs(calls);
  lw::platform::ScratchFile scratch;
  lw::batch::ExportResult exported;
  if (commandLine.action == Action::ExportWorkbook) {
    exported = lw::batch::ExportWorkbook(
        files, outputs, scratch, {.pattern = commandLine.pattern, .file = commandLine.outputFile});
  } else {
    exported = lw::batch::ExportPdf(
        files, outputs,
        {.order = commandLine.file,
         .file = commandLine.outputFile,
         .paper = commandLine.paper.empty() ? lw::platform::SystemPaper()
                                            : *lw::platform::PaperNamed(commandLine.paper)});
  }
  std::fputs(exported.err.c_str(), stderr);
  return exported.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const lw::app::CommandLine commandLine = lw::app::ParseCommandLine(arguments);
  if (commandLine.action != Action::ExportWorkbook && commandLine.action != Action::ExportPdf) {
    std::fputs("ledgerwright-export: run by ledgerwright for --xlsx and --pdf\n", stderr);
    return lw::app::kUsageExitStatus;
  }
  try {
    return Export(commandLine);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "ledgerwright: %s\n", std::strerror(ENOMEM));
    return 1;
  }
}
