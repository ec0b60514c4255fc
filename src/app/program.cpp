/*
 * Runs the program as a loop over entry positions: each step handles its part of the form and
 * returns the position to go on with. The loop has no exit of its own; a run ends by an exception,
 * which RunFrom turns into a ProgramResult. Quitting, a failed file operation and scripted keys
 * running out each have their handler there, and other exceptions pass through to the caller.
 */
#include "app/program.h"

#include <cstdio>

#include "app/order/order_form_layout.h"
#include "platform/program_end.h"
#include "screen/teletype.h"

namespace lw::app {

// The editor is built on screen_, so screen_ has to stay declared before editor_ in the class. The
// PC is held by reference and must outlive the program.
Program::Program(platform::Pc& pc) : pc_(pc), screen_(pc.video), editor_(screen_, pc.keyboard) {}

EntryPosition Program::Enter(EntryPosition position) {
  switch (position.field) {
    case EntryField::Header:
      return EnterHeader(position.headerIndex);
    case EntryField::CatNo:
    case EntryField::Quantity:
    case EntryField::Description:
    case EntryField::UnitPrice:
      return EnterLineItems(position.field);
    case EntryField::Comments:
    case EntryField::Shipping:
    case EntryField::OtherCharges:
    case EntryField::TaxPercent:
      return EnterCharges(position.field);
    case EntryField::CommandPrompt:
      return RunCommandPrompt();
  }
  return {EntryField::Header, 0};
}

void Program::QuitProgram() {
  screen_.SetTextColour(layout::kQuitTextColour.foreground, layout::kQuitTextColour.background);
  screen_.ClearScreen();
  throw platform::ProgramExit{0};
}

// The start step runs inside the try as well, so a failure while the first screen is made is
// reported like a later one.
ProgramResult Program::RunFrom(const std::function<EntryPosition()>& start) {
  ProgramResult result;
  try {
    EntryPosition position = start();
    for (;;) {
      position = Enter(position);
    }
  } catch (const platform::ProgramExit& end) {
    result.exitCode = end.exitCode;
  } catch (const platform::FileFailure& failure) {
    // Four hex digits each, padded with zeros: segment 0x1A2 and offset 0x3F give "01A2:003F".
    char address[16];
    std::snprintf(address, sizeof address, "%04X:%04X", failure.segment, failure.offset);
    // SaveOrder fills the note before it throws the failure on, so it is complete by now.
    result.rescueNote = rescueNote_;
    ReportFileFailure(result, failure.errorText + " in module LEDGERWR at address " + address);
  } catch (const platform::InputExhausted&) {
    result.inputExhausted = true;
  }
  return result;
}

// The message goes on a new line of the screen; unless the console is
// redirected, the program then waits for a key before it ends.
void Program::ReportFileFailure(ProgramResult& result, const std::string& message) {
  result.exitCode = 1;
  result.failureMessage = message;
  screen::WriteTeletype(screen_, "\r\n" + message);
  if (pc_.console.IsRedirected()) {
    return;
  }
  pc_.console.Pause(std::chrono::milliseconds(1500));
  screen::WriteTeletype(screen_, "\r\nHit any key to return to system");
  // Show the cursor after the prompt while the program waits: the editor's
  // overtype underline.
  const screen::CursorShape shape = screen::CursorShapeFor(screen_.IsMonochrome(), false);
  pc_.video.SetCursorShape(shape.start, shape.end);
  // RunFrom calls this from inside one of its handlers, where its other handlers no longer catch.
  // An exception from the key wait has to be dealt with here, or it would leave RunFrom and the
  // result would be lost.
  try {
    pc_.keyboard.ReadKey();
  } catch (const platform::InputExhausted&) {
    result.inputExhausted = true;
  } catch (const platform::ProgramExit&) {
    // Ended from a terminal too small to show the screen: the failure's
    // exit code stands.
  }
}

ProgramResult Program::Run() {
  return RunFrom([this] { return StartNewOrder(); });
}

ProgramResult Program::RunFromMainMenu() {
  return RunFrom([this] { return ShowMainMenu(); });
}

ProgramResult Program::RunOnSavedOrder(const SavedOrder& saved) {
  return RunFrom([this, &saved] { return ShowSavedOrder(saved); });
}

ProgramResult RunProgram(platform::Pc& pc) {
  Program program(pc);
  return program.Run();
}

ProgramResult RunProgramOnSavedOrder(platform::Pc& pc, const SavedOrder& saved) {
  Program program(pc);
  return program.RunOnSavedOrder(saved);
}

}  // namespace lw::app
