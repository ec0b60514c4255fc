/*
 * Draws rows of code page 437 bytes on one PDF page built in memory, placing each character by its
 * column number. PrintoutPdf picks a font through fontconfig, scales it until an "M" is one column
 * wide, and calls ShowRow for each row, while cairo passes the PDF's bytes to AppendBytes.
 * PrintoutPdf does not ask whether the rows fit the sheet; PrintoutFits answers that separately.
 */
#include "platform/pdf/printout_pdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace lw::platform {
namespace {

// The freeing function is part of the type, so an owner is made from the pointer alone and cannot
// be paired with the wrong function at run time.
template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* object) const { Free(object); }
};
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

using OwnedPattern = Owned<FcPattern, FcPatternDestroy>;
using OwnedCharSet = Owned<FcCharSet, FcCharSetDestroy>;
using OwnedFontSet = Owned<FcFontSet, FcFontSetDestroy>;
using OwnedSurface = Owned<cairo_surface_t, cairo_surface_destroy>;
using OwnedContext = Owned<cairo_t, cairo_destroy>;
using OwnedFace = Owned<cairo_font_face_t, cairo_font_face_destroy>;

// Every character code page 437 shows.
OwnedCharSet Cp437Characters() {
  OwnedCharSet characters(FcCharSetCreate());
  for (int code = 0; code < 256; ++code) {
    FcCharSetAddChar(characters.get(), Cp437ToUnicode(static_cast<std::uint8_t>(code)));
  }
  return characters;
}

// The closest match to a regular monospaced font that has every one of
// them (DejaVu Sans Mono on Debian), ready for cairo; nothing when no
// installed font has them all: a font that lacks some would print another
// font's glyphs, or boxes, in their cells.
OwnedPattern MonospacedCp437Font() {
  const OwnedCharSet wanted = Cp437Characters();
  const OwnedPattern pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
  FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  // Fontconfig expects both steps before a match: the first applies the configured rules, such as
  // the families behind "monospace", and the second fills in what is still unset.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // FcFalse keeps the list untrimmed. Trimming drops fonts that add no characters to those before
  // them, which could lose the one font that has them all.
  const OwnedFontSet sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
  if (sorted == nullptr) {
    return nullptr;
  }
  for (int index = 0; index < sorted->nfont; ++index) {
    FcPattern* font = sorted->fonts[index];
    int spacing = 0;
    FcCharSet* has = nullptr;
    // Sorting only ranks by closeness, so spacing and characters are checked again on each font.
    // `has` belongs to the font's pattern and is not freed here.
    if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing == FC_MONO &&
        FcPatternGetCharSet(font, FC_CHARSET, 0, &has) == FcResultMatch &&
        FcCharSetIsSubset(wanted.get(), has)) {
      // The prepared pattern is a new one, so it outlives the font set that is freed on return.
      return OwnedPattern(FcFontRenderPrepare(nullptr, pattern.get(), font));
    }
  }
  return nullptr;
}

// Cairo hands over the PDF in pieces, in order; `closure` is the string given when the surface was
// made.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// One row as glyphs in its cells, each character at its column whatever
// the font's own advance, with the characters they stand for (so that a
// reader copies the text, not glyph numbers). Blanks at the end of the row
// are left out: they put nothing on paper.
void ShowRow(cairo_t* context, std::string_view row, double left, double baseline) {
  const std::size_t end = row.find_last_not_of(' ');
  if (end == std::string_view::npos) {
    return;
  }
  row = row.substr(0, end + 1);
  cairo_scaled_font_t* font = cairo_get_scaled_font(context);
  std::string utf8;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  for (std::size_t column = 0; column < row.size(); ++column) {
    // An offset rather than a pointer, since appending may move the string's buffer.
    const std::size_t before = utf8.size();
    AppendUtf8(utf8, Cp437ToUnicode(static_cast<std::uint8_t>(row[column])));
    cairo_glyph_t* found = nullptr;
    int count = 0;
    // With `found` null on entry cairo may allocate the array, which is freed below. The origin 0,
    // 0 does not matter, as the positions are overwritten.
    cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data() + before,
                                     static_cast<int>(utf8.size() - before), &found, &count,
                                     nullptr, nullptr, nullptr);
    for (int index = 0; index < count; ++index) {
      cairo_glyph_t glyph = found[index];
      // Column 10 starts at 54 + 10 * 6 = 114 points. Counting from the margin keeps rounding in
      // the advances from adding up along the row.
      glyph.x = left + static_cast<double>(column) * kPrintoutColumnPoints;
      glyph.y = baseline;
      glyphs.push_back(glyph);
    }
    cairo_glyph_free(found);
    // Clusters must together cover all the text and all the glyphs, so each character adds one
    // that pairs its UTF-8 bytes with its glyphs.
    clusters.push_back({static_cast<int>(utf8.size() - before), count});
  }
  cairo_show_text_glyphs(context, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                         static_cast<int>(glyphs.size()), clusters.data(),
                         static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
}

}  // namespace

// On a sheet of 595 by 842 points, 80 columns take 54 + 480 + 36 = 570 and 64 rows take 72 + 768 =
// 840; a 65th row would need 852 and does not fit.
bool PrintoutFits(const Paper& paper, int columns, int rows) {
  return kPrintoutLeftMargin + columns * kPrintoutColumnPoints + kPrintoutOtherMargins <=
             paper.widthPoints &&
         2 * kPrintoutOtherMargins + rows * kPrintoutRowPoints <= paper.heightPoints;
}

std::variant<std::string, PdfProblem> PrintoutPdf(std::span<const std::string> rows,
                                                  const Paper& paper,
                                                  std::string_view title) {
  const OwnedPattern fontPattern = MonospacedCp437Font();
  if (fontPattern == nullptr) {
    return PdfProblem{
        "no monospaced font has every code page 437 character (fonts-dejavu-core has one)"};
  }
  // Declared before the surface so that it is destroyed after it: a surface dropped on an early
  // return may still write its bytes here.
  std::string pdf;
  const OwnedSurface surface(cairo_pdf_surface_create_for_stream(
      &AppendBytes, &pdf, paper.widthPoints, paper.heightPoints));
  const std::string titleText(title);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, titleText.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "ledgerwright");
  const OwnedContext context(cairo_create(surface.get()));
  const OwnedFace face(cairo_ft_font_face_create_for_pattern(fontPattern.get()));
  cairo_set_font_face(context.get(), face.get());

  // The size at which one character's advance is one column: 12 to the inch.
  cairo_set_font_size(context.get(), 1);
  cairo_text_extents_t unit{};
  cairo_text_extents(context.get(), "M", &unit);
  if (unit.x_advance <= 0) {
    return PdfProblem{"the monospaced font gives its characters no width"};
  }
  // The advance grows with the size: if "M" is 0.6 wide at size 1, size 6 / 0.6 = 10 makes it 6
  // points. The check above keeps this from dividing by zero.
  cairo_set_font_size(context.get(), kPrintoutColumnPoints / unit.x_advance);
  cairo_font_extents_t extents{};
  // Read only once the final size is set, because the extents follow it. An ascent of 9 and a
  // descent of 2 put the baseline (12 - 11) / 2 + 9 = 9.5 points below the row's top.
  cairo_font_extents(context.get(), &extents);
  // Each line's glyphs centred in its sixth of an inch.
  const double baselineInRow =
      (kPrintoutRowPoints - (extents.ascent + extents.descent)) / 2 + extents.ascent;

  cairo_set_source_rgb(context.get(), 0, 0, 0);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    ShowRow(context.get(), rows[row], kPrintoutLeftMargin,
            kPrintoutOtherMargins + static_cast<double>(row) * kPrintoutRowPoints + baselineInRow);
  }
  cairo_show_page(context.get());
  // Finishing writes out the rest of the PDF, so it comes before both the status check and the
  // return; afterwards the surface adds nothing to `pdf`.
  cairo_surface_finish(surface.get());
  if (const cairo_status_t status = cairo_surface_status(surface.get());
      status != CAIRO_STATUS_SUCCESS) {
    return PdfProblem{cairo_status_to_string(status)};
  }
  return pdf;
}

}  // namespace lw::platform
