// The workbook and the PDF of saved orders, made in a real directory: the
// PDF's name, the files made whole or not at all,
// and what is told of the files passed over and the failures. What the
// workbook and the PDF hold is read back by real readers (openpyxl,
// LibreOffice, pdftotext) in scripts/checks/35-consumers.sh.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/order_script.h"
#include "batch/export/pdf_export.h"
#include "batch/export/workbook_export.h"
#include "platform/dos_files_temp_directory.h"
#include "platform/linux/file_calls.h"
#include "platform/linux/linux_read_only_files.h"
#include "platform/linux/output_file.h"
#include "platform/linux/scratch_file.h"

namespace lw::batch::testing {
namespace {

using app::testing::AcmeOrder;
using app::testing::OrderScript;
using app::testing::SavedFileOf;

// Checks the rule that derives a PDF's name, then runs both exports through one fixture. The
// fixture puts a good order and a six-byte note in a fresh directory for each test, and its two
// helpers hand the exporters the same reader, writer and scratch file. What comes back is an exit
// code and the error text; what was written is read from the directory itself. The failure test
// therefore compares the directory's contents before and after its exports.
TEST(PdfNames, AreTheOrdersNameWithPdfInTheCurrentDirectory) {
  const std::pair<const char*, const char*> cases[] = {
      {"2312ACME.LWR", "2312ACME.pdf"}, {"orders/old/-503ACME.LWR", "-503ACME.pdf"},
      {"order", "order.pdf"},           {".hidden", ".hidden.pdf"},
      {"a.b.lwr", "a.b.pdf"},
  };
  for (const auto& [order, pdf] : cases) {
    EXPECT_EQ(DefaultPdfName(order), pdf) << order;
  }
}

class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory.Write("1503ACME.LWR", SavedFileOf(AcmeOrder()));
    // Six bytes with the line feed, which is the count the messages below quote.
    directory.Write("NOTES.LWR", "to do\n");
  }
  std::string Path(const std::string& name) const { return directory.string() + "/" + name; }
  ExportResult Workbook(const std::string& file) {
    return ExportWorkbook(files, outputs, scratch, {directory.string(), "", file});
  }
  ExportResult Pdf(const std::string& order, const std::string& file, const char* paper = "a4") {
    // The paper's name is looked up and used without a check, so a test may pass only a name that
    // PaperNamed knows.
    return ExportPdf(files, outputs, {order, file, *platform::PaperNamed(paper)});
  }

  platform::testing::TempDirectory directory;
  platform::LinuxReadOnlyFiles files;
  platform::SystemFileCalls calls;
  // Built from calls, which must stay declared above it: members are initialised in the order of
  // their declaration.
  platform::LinuxOutputFiles outputs{calls};
  platform::ScratchFile scratch;
};

TEST_F(ExportsTest, TheWorkbookIsMadeFromTheOrdersAndNamesTheFilesPassedOver) {
  const ExportResult made = Workbook(Path("orders.xlsx"));
  EXPECT_EQ(made.err,
            "ledgerwright: passed over NOTES.LWR: not a saved order: it holds 6 bytes where a "
            "saved order holds 1,842\n");
  EXPECT_EQ(made.exitCode, 0);
  EXPECT_TRUE(directory.Read("orders.xlsx").starts_with("PK\x03\x04"));  // a zip, as OOXML is
  EXPECT_EQ(directory.Contents().size(), 3u);  // the two files and the workbook, no litter

  // Made again over itself: its own temporary file is never taken for an order.
  const ExportResult again = Workbook(Path("orders.xlsx"));
  EXPECT_EQ(again.exitCode, 0);
  // The first run's workbook is by now a file of the directory, so it is passed over just as
  // NOTES.LWR is, and the exit code stays 0.
  EXPECT_NE(again.err.find("passed over orders.xlsx"), std::string::npos) << again.err;
  EXPECT_EQ(again.err.find(".lw"), std::string::npos) << again.err;
  EXPECT_EQ(directory.Contents().size(), 3u);
}

TEST_F(ExportsTest, ThePdfIsOnePageOfTheOrderTitledWithItsName) {
  const ExportResult made = Pdf(Path("1503ACME.LWR"), Path("out.pdf"));
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(made.exitCode, 0);
  const std::string pdf = directory.Read("out.pdf");
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_NE(pdf.find("/Count 1"), std::string::npos);  // one page
  // The title is looked for as a PDF literal string, in its parentheses.
  EXPECT_NE(pdf.find("(1503ACME.LWR)"), std::string::npos);
}

TEST_F(ExportsTest, FailuresAreToldAndLeaveNoFile) {
  std::filesystem::create_directory(directory.path() / "old");
  // Taken after the subdirectory is made and before the table below, since building that table is
  // what runs the exports.
  const std::map<std::string, std::string> before = directory.Contents();
  struct Case {
    std::string what;
    ExportResult got;
    std::string err;
    int exitCode;
  };
  // The exports run here, in the order written, as the table's initialisers. The first case shows
  // that files passed over are told before the failure to write.
  const Case cases[] = {
      {"a workbook into a missing directory", Workbook(Path("none/o.xlsx")),
       "ledgerwright: passed over NOTES.LWR: not a saved order: it holds 6 bytes where a saved "
       "order holds 1,842\nledgerwright: cannot write " +
           Path("none/o.xlsx") + ": No such file or directory\n",
       1},
      {"a workbook over a directory", Workbook(Path("old")), "", 2},
      {"the PDF of no order", Pdf(Path("NOTES.LWR"), Path("n.pdf")),
       "ledgerwright: " + Path("NOTES.LWR") +
           ": not a saved order: it holds 6 bytes where a saved order holds 1,842\n",
       1},
      {"the PDF of a missing file", Pdf(Path("GONE.LWR"), Path("n.pdf")),
       "ledgerwright: " + Path("GONE.LWR") + ": No such file or directory\n", 1},
      {"a PDF on too small a paper", Pdf(Path("1503ACME.LWR"), Path("n.pdf"), "a5"),
       "ledgerwright: the paper a5 (5.83 by 8.27 inches) is too small for the printout; choose "
       "--paper a4 or --paper letter\n",
       1},
      {"a PDF into a missing directory", Pdf(Path("1503ACME.LWR"), Path("none/n.pdf")),
       "ledgerwright: cannot write " + Path("none/n.pdf") + ": No such file or directory\n", 1},
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(expected.what);
    // An empty text stands for a message checked only in part, as for the workbook over a
    // directory, the one case that ends with 2.
    if (!expected.err.empty()) {
      EXPECT_EQ(expected.got.err, expected.err);
    } else {
      EXPECT_NE(expected.got.err.find("it is a directory"), std::string::npos) << expected.got.err;
    }
    EXPECT_EQ(expected.got.exitCode, expected.exitCode);
  }
  // One comparison serves all the cases, so a file left by any of them, or a changed byte in an
  // order, fails here.
  EXPECT_EQ(directory.Contents(), before);
}

}  // namespace
}  // namespace lw::batch::testing
