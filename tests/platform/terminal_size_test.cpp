// The notice for a terminal that is too small, and the size asked for.

#include "platform/terminal/terminal_size.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lw::platform {
namespace {

struct NoticeCase {
  TerminalSize has;
  std::string notice;
};

// The longest form that fits on the terminal's one line.
TEST(TerminalSizeTest, TheNoticeFitsOnOneLineOfTheTerminal) {
  for (const NoticeCase& c : {
           NoticeCase{{24, 80},
                      "Ledgerwright needs 80 columns by 25 rows; the terminal has 80 by 24"},
           NoticeCase{{20, 67},
                      "Ledgerwright needs 80 columns by 25 rows; the terminal has 67 by 20"},
           NoticeCase{{100, 66}, "Ledgerwright needs 80x25; has 66x100"},
           NoticeCase{{10, 40}, "Ledgerwright needs 80x25; has 40x10"},
           NoticeCase{{5, 22}, "Needs 80x25; has 22x5"},
           NoticeCase{{5, 12}, "Needs 80x25;"},
       }) {
    const std::string notice = TooSmallNotice(c.has);
    EXPECT_EQ(notice, c.notice);
    EXPECT_LE(notice.size(), static_cast<std::size_t>(c.has.columns));
  }
}

// The notice's lines say what to do and how to leave, as far as the
// terminal's rows and columns hold them.
TEST(TerminalSizeTest, TheNoticeSaysWhatToDoAndHowToLeave) {
  struct LinesCase {
    TerminalSize has;
    std::vector<std::string> lines;
  };
  for (const LinesCase& c : {
           LinesCase{{24, 80},
                     {"Ledgerwright needs 80 columns by 25 rows; the terminal has 80 by 24",
                      "Make the window one row taller (for xterm: xterm -geometry 80x25).",
                      "Q or Ctrl-C ends the program."}},
           LinesCase{{25, 79},
                     {"Ledgerwright needs 80 columns by 25 rows; the terminal has 79 by 25",
                      "Make the window one column wider (for xterm: xterm -geometry 80x25).",
                      "Q or Ctrl-C ends the program."}},
           LinesCase{{20, 70},
                     {"Ledgerwright needs 80 columns by 25 rows; the terminal has 70 by 20",
                      "Make the window 5 rows taller and 10 columns wider.",
                      "Q or Ctrl-C ends the program."}},
           LinesCase{{2, 30}, {"Needs 80x25; has 30x2", "Make the window 23 rows taller"}},
       }) {
    EXPECT_EQ(TooSmallNoticeLines(c.has), c.lines);
  }
}

TEST(TerminalSizeTest, RoomIsAskedForOnlyWhereTheScreenDoesNotFit) {
  EXPECT_EQ(RoomToAskFor({24, 80}), (TerminalSize{25, 80}));
  EXPECT_EQ(RoomToAskFor({24, 132}), (TerminalSize{25, 132}));
  EXPECT_EQ(RoomToAskFor({50, 70}), (TerminalSize{50, 80}));
  EXPECT_EQ(RoomToAskFor({25, 80}), std::nullopt);
  EXPECT_EQ(RoomToAskFor({60, 200}), std::nullopt);
  EXPECT_EQ(RoomToAskFor({0, 0}), std::nullopt);  // a size nobody set
  EXPECT_EQ(WindowSizeRequest({25, 80}), "\x1b[8;25;80t");
}

}  // namespace
}  // namespace lw::platform
