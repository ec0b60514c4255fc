#pragma once
// The screen writer: the bytes that bring the terminal from what it shows to
// a new frame of the 80 x 25 display, all of a frame in one buffer. It keeps
// the cells the terminal shows; of the cells the display's memory says were
// written, each is compared with what is shown and only the runs of changed
// cells are sent, each reached by the cheapest cursor move (or by writing over the few
// unchanged cells in between, where that is shorter), the colours from the
// attribute cache, the glyphs from the code page 437 table. The cursor is
// out of sight while cells change, except where they all lie on the row it
// stood on before the frame or the one it stands on after it (a typed key's
// echo, a field restored or recoloured there, the field left and the field
// entered: it is seen leaving the one row for the other); it is then put in
// place in its shape. Nothing is reset at the end of a frame.
//
// A pure unit: the terminal's strings in, bytes out.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/display_changes.h"
#include "platform/screen_size.h"
#include "platform/terminal/attribute_looks.h"
#include "platform/terminal/cursor_look.h"
#include "platform/terminal/cursor_moves.h"
#include "platform/terminal/glyph_table.h"
#include "platform/terminal/output_bytes.h"
#include "platform/terminal/parameter_string.h"
#include "platform/terminal/row_diff.h"
#include "platform/terminal/terminal_strings.h"

namespace lw::platform {

// The display's cursor for a frame: rows and columns from 0.
struct FrameCursor {
  CellPosition place;
  CursorLook look = CursorLook::kUnderline;
};

class ScreenWriter {
 public:
  ScreenWriter(const TerminalStrings& strings, ColourDepth depth, const GlyphTable& glyphs);

  // Appends the bytes of one frame. `cells` holds the 25 rows as in the
  // display's memory (a character and an attribute byte per cell);
  // `written` holds the cells that may differ from the last frame; the
  // others are not looked at. The first frame, and the first after
  // Forget(), clears the screen and draws every row.
  void WriteFrame(std::span<const std::uint8_t> cells,
                  const DisplayChanges& written,
                  const FrameCursor& cursor,
                  std::string& out);
  // The same, the bytes kept by the writer until its next frame or notice.
  std::string_view WriteFrame(std::span<const std::uint8_t> cells,
                              const DisplayChanges& written,
                              const FrameCursor& cursor);

  // Appends a notice of a few lines (ASCII) from the top left of a cleared
  // screen, the cursor hidden; the next frame draws everything anew.
  void WriteNotice(std::span<const std::string> lines, std::string& out);
  std::string_view WriteNotice(std::span<const std::string> lines);

  // What the terminal shows is no longer known (a terminal given back and
  // taken again): the next frame sets everything anew.
  void Forget();

  // Where the display's cursor was put last, shown or not.
  CellPosition CursorPlace() const { return cursorPlace_; }
  // Whether a cursor style was sent (and is to be put back at the end).
  bool SentCursorStyle() const { return shapeSent_.has_value(); }

 private:
  static constexpr std::size_t kRowBytes = kScreenColumns * 2;

  void WriteFrameTo(std::span<const std::uint8_t> cells,
                    const DisplayChanges& written,
                    const FrameCursor& cursor,
                    OutputBytes& out);
  void Clear(OutputBytes& out);
  static constexpr std::uint32_t kAllRows = (1u << kScreenRows) - 1;
  // Before a full frame: what the clear leaves shown of `cells`; the rows to
  // be drawn whole (all, where the clear's blanks have unknown colours).
  std::uint32_t ShownAfterClear(std::span<const std::uint8_t> cells);
  // The frame's loop over runs calls it for every run; the bottom right
  // cell, whose writing may scroll the screen, is the rare case.
  void WriteRun(int row, CellRun run, const std::uint8_t* now, OutputBytes& out);
  void WriteCorner(int row, CellRun run, const std::uint8_t* now, OutputBytes& out);
  // Writes cells of a row that need no care at the margin.
  void WriteCells(int row, CellRun run, const std::uint8_t* now, OutputBytes& out);
  // Inline: it is asked for every stretch of cells, and changes little.
  void SetAttribute(std::uint8_t attr, OutputBytes& out) {
    if (attr_ != attr) {
      looks_.AppendChange(out, attr_, attr);
      attr_ = attr;
    }
  }
  // Moves between cells of the screen (`to` on the row of `rowCells`).
  void MoveTo(CellPosition to, const std::uint8_t* rowCells, OutputBytes& out);
  // The same where the tables hold no moves. It and the other rare ways
  // below are kept out of line, never unrolled into the usual way: their
  // locals on the stack would bring it the stack protector and a larger
  // frame.
  [[gnu::cold, gnu::noinline]] void MoveFormatted(CellPosition to,
                                                  const std::uint8_t* rowCells,
                                                  OutputBytes& out);
  // Writes the few unchanged cells ahead on the row, in the attribute set
  // now, over again where that is shorter than the move of `moveLength`
  // bytes to `to`; whether it did.
  bool WriteOver(CellPosition to,
                 const std::uint8_t* rowCells,
                 std::size_t moveLength,
                 OutputBytes& out);
  [[gnu::cold, gnu::noinline]] void AppendMove(std::optional<CellPosition> from,
                                               CellPosition to,
                                               OutputBytes& out);
  // Inline: on nearly every frame the cursor stands where it is to be
  // shown, in the look it is shown in.
  void ShowCursor(const FrameCursor& cursor, OutputBytes& out) {
    if (at_ != cursorPlace_) {
      if (moves_.Tabled()) {
        moves_.Emit(out, moves_.PlanTabled(at_, cursorPlace_));
      } else {
        AppendMove(at_, cursorPlace_, out);
      }
      at_ = cursorPlace_;
    }
    if (cursor.look != settledLook_) {
      SettleCursor(cursor.look, out);
    }
  }
  // Shows the cursor in `look` (not kHidden): its style, and the sequence
  // that makes it visible or very visible.
  [[gnu::cold, gnu::noinline]] void SettleCursor(CursorLook look, OutputBytes& out);
  void HideCursor(OutputBytes& out);

  TerminalStrings strings_;
  AttributeLooks looks_;
  GlyphTable glyphs_;
  CursorMoves moves_;
  OutputBytes frame_;  // the bytes of the frame being made, kept for their room
  ParameterString cursorStyle_;

  // What the terminal shows: cells, attribute, cursor.
  std::array<std::uint8_t, kRowBytes * kScreenRows> shown_{};
  std::array<RowRuns, kScreenRows> runs_;  // of the frame being written
  bool drawn_ = false;
  int attr_ = AttributeLooks::kNotKnown;  // the attribute set last, if known
  std::optional<CellPosition> at_;        // where the terminal's cursor stands
  bool cursorVisible_ = true;             // as a terminal starts
  bool veryVisible_ = false;              // the visible cursor is the very visible one
  bool normalSent_ = false;               // cnorm has been sent since the start
  // What shows the cursor again after civis, once cnorm has been sent: where
  // civis only turns off the cursor's visibility mode, turning it on again.
  std::string reshow_;
  std::optional<CursorLook> shapeSent_;  // the cursor style sent last
  // The look the cursor is shown in, its style and visibility sent;
  // kHidden: none (hidden, or not known).
  CursorLook settledLook_ = CursorLook::kHidden;
  CellPosition cursorPlace_{};
};

}  // namespace lw::platform
