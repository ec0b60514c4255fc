#pragma once
// What the terminal takes, as its terminfo entry says: the strings the
// screen writer and the terminal's set-up send, captured once at the start.
// Plain data, so that the writer's output can be worked out for any terminal
// without one.

#include <string>

namespace lw::platform {

struct TerminalStrings {
  // Cursor moves, parameterised ones as terminfo templates ("" when absent).
  std::string cup;                     // to a row and column
  std::string hpa;                     // to a column of the same row
  std::string cuf, cub, cuu, cud;      // n cells right, left, up, down
  std::string cuf1, cub1, cuu1, cud1;  // one cell
  std::string cr;                      // to the first column
  std::string clear;                   // blank the screen, cursor at the top left

  // Colours (setaf/setab in the ANSI order, setf/setb in the PC's) and
  // video attributes.
  std::string setaf, setab, setf, setb;
  int colours = 0;  // how many colours the terminal has; 0 or -1: none
  std::string bold, blink, rev, smul, sgr0, op;

  // The cursor: hidden, normal, very visible; the cursor style template
  // (DECSCUSR, "%p1%d" for the style) when the cursor's shape is set that way.
  std::string civis, cnorm, cvvis;
  std::string cursorStyle;
  // The Linux console shows the insert mode's block as its very visible
  // cursor instead of a cursor style.
  bool blockAsVeryVisible = false;

  // Margins: a character written in the last column wraps (am); the wrap
  // waits for the next character (xenl), so the bottom right cell can be
  // written without scrolling. Background colour erase (bce): clear fills
  // with the current background.
  bool autoMargins = false;
  bool lateWrap = false;
  bool backgroundColourErase = false;
  std::string rmam, smam;

  // Asks the terminal where its cursor is (u7, CSI 6 n as a rule).
  std::string cursorReport;

  // Taking the terminal and giving it back.
  std::string smcup, rmcup;  // the alternate screen
  std::string smkx, rmkx;    // the keypad's transmit mode
  // Bracketed paste (BE, BD): a paste comes between marks, told from typing.
  std::string pasteMarksOn, pasteMarksOff;
};

}  // namespace lw::platform
