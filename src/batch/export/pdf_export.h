#pragma once
// --pdf FILE.LWR [OUT.pdf]: the printout of a saved order (the form's 25
// rows, the two hint rows blank, as the command P prints it) as a one-page
// PDF, titled with the order's file name.

#include <string>

#include "batch/export/output_messages.h"
#include "platform/output_files.h"
#include "platform/pdf/paper.h"
#include "platform/read_only_files.h"

namespace lw::batch {

struct PdfRequest {
  std::string order;  // the saved order's file, as given
  std::string file;   // the PDF's file, "-" for standard output; empty for DefaultPdfName
  platform::Paper paper;
};

// The order's name in the current directory with ".pdf" for its extension:
// "orders/2312ACME.LWR" gives "2312ACME.pdf".
std::string DefaultPdfName(std::string_view order);

// An order that cannot be read, a paper too small for the printout or a
// PDF that cannot be made are told in `err`, with exit code 1 (2 when the
// output was refused, such as standard output on a terminal), and leave no
// file.
ExportResult ExportPdf(platform::ReadOnlyFiles& files,
                       platform::OutputFiles& outputs,
                       const PdfRequest& request);

}  // namespace lw::batch
