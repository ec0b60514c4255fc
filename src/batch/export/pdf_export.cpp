/*
 * Loads a saved order, turns its cells into rows of text, makes the PDF of them in memory and
 * writes it out in one piece. The order and the paper are checked before the output is opened, so
 * that neither failure touches it. Once it is open, a failure returns without Commit, which is the
 * last step and follows only a Write that gave no failure.
 */
#include "batch/export/pdf_export.h"

#include <cstdio>
#include <vector>

#include "app/order/saved_order_file.h"
#include "batch/export/output_messages.h"
#include "platform/pdf/printout_pdf.h"
#include "platform/safe_text.h"
#include "screen/text_screen.h"

namespace lw::batch {
namespace {

// A path without a slash comes back whole; one that ends in a slash gives an empty name.
std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

ExportResult Failed(std::string message) {
  ExportResult output;
  output.err = "ledgerwright: " + std::move(message) + "\n";
  output.exitCode = 1;
  return output;
}

// The printout's rows: the saved rows of the form, then the two hint rows,
// blank while the command P prints.
std::vector<std::string> PrintoutRows(const app::SavedOrder& saved) {
  std::vector<std::string> rows;
  for (int row = 0; row < screen::kScreenRows; ++row) {
    std::string text(screen::kScreenColumns, ' ');
    if (row < store::kOrderTextRows) {
      for (int column = 0; column < screen::kScreenColumns; ++column) {
        // The cells lie row after row, so column 5 of row 2 is cell 2 * kScreenColumns + 5. Rows
        // from kOrderTextRows on are never looked up and keep their blanks.
        text[static_cast<std::size_t>(column)] = static_cast<char>(
            saved.cells[static_cast<std::size_t>(row * screen::kScreenColumns + column)].character);
      }
    }
    rows.push_back(std::move(text));
  }
  return rows;
}

// A point is 1/72 inch: 612 points give "8.50".
std::string Inches(double points) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", points / 72);
  return text;
}

}  // namespace

std::string DefaultPdfName(std::string_view order) {
  std::string_view name = BaseName(order);
  // An extension is what follows the last full stop, unless the name
  // begins with it.
  const std::size_t dot = name.rfind('.');
  // "a.b.LWR" loses only its last part and gives "a.b.pdf"; ".LWR" has its full stop at 0, stays
  // whole and gives ".LWR.pdf".
  if (dot != std::string_view::npos && dot > 0) {
    name = name.substr(0, dot);
  }
  return std::string(name) + ".pdf";
}

ExportResult ExportPdf(platform::ReadOnlyFiles& files,
                       platform::OutputFiles& outputs,
                       const PdfRequest& request) {
  const auto loaded = app::LoadSavedOrder(files, request.order);
  if (const auto* unreadable = std::get_if<app::UnreadableOrder>(&loaded)) {
    return Failed(platform::SafeText(request.order) + ": " + unreadable->reason);
  }
  const std::vector<std::string> rows = PrintoutRows(std::get<app::SavedOrder>(loaded));
  if (!platform::PrintoutFits(request.paper, screen::kScreenColumns, screen::kScreenRows)) {
    return Failed("the paper " + request.paper.name + " (" + Inches(request.paper.widthPoints) +
                  " by " + Inches(request.paper.heightPoints) +
                  " inches) is too small for the printout; choose --paper a4 or --paper letter");
  }
  const std::string file = request.file.empty() ? DefaultPdfName(request.order) : request.file;
  auto opened = outputs.Open(file, false);
  if (const auto* problem = std::get_if<platform::OutputProblem>(&opened)) {
    return CannotWrite(file, *problem);
  }
  auto made =
      platform::PrintoutPdf(rows, request.paper, platform::SafeText(BaseName(request.order)));
  // Returning here destroys the opened output without a Commit, so no file is left.
  if (const auto* problem = std::get_if<platform::PdfProblem>(&made)) {
    return Failed("cannot make the PDF: " + problem->reason);
  }
  platform::OutputFile& output = *std::get<std::unique_ptr<platform::OutputFile>>(opened);
  // Write and Commit both tell success by an empty text, so one variable carries whichever failure
  // came first, and it becomes the reason in the message.
  std::string failure = output.Write(std::get<std::string>(made));
  if (failure.empty()) {
    failure = output.Commit();
  }
  if (!failure.empty()) {
    return CannotWrite(file, {failure});
  }
  return {};
}

}  // namespace lw::batch
