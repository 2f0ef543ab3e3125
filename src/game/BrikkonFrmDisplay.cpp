// The two stored options (full screen, sound) and the display mode: the switch between a
// sizeable window and full screen, with its command.
#include <exception>
#include <string>

#include "BrikkonFrm.h"
#include "Classes.h"
#include "DXDraws.h"
#include "Forms.h"
#include "RegIniFile.h"
#include "SysUtils.h"

namespace {
constexpr const char* OptionsSection = "Options";
}

void TBrikkonForm::ReadOptions() {
  TRegIniFile Reg(StoreKey);  // closed when it goes out of scope, also when a read fails
  FullScreen->Checked = Reg.ReadBool(OptionsSection, "FullScreen", false);
  SoundEnabled->Checked = Reg.ReadBool(OptionsSection, "Sound", true);
}

void TBrikkonForm::WriteOptions() {
  if (!FullScreen || !SoundEnabled) return;
  TRegIniFile Reg(StoreKey);
  Reg.WriteBool(OptionsSection, "FullScreen", FullScreen->Checked);
  Reg.WriteBool(OptionsSection, "Sound", SoundEnabled->Checked);
  Reg.Close();
}

// Start-up with full screen stored: initialised here, before the window is shown, so
// no windowed initialisation comes first.
void TBrikkonForm::InitializeDisplay() {
  DXDraw->Finalize();
  DXDraw->Options |= doFullScreen;
  InitializeFullScreen();
}

// A display that cannot run full screen must not keep the game from starting, now or at every
// later start, nor leave it going on unseen: the game goes back to its window, and only then is
// the player told why, with the game drawn and its clock running behind the box.
void TBrikkonForm::InitializeFullScreen() {
  std::string Refusal;
  try {
    DXDraw->Initialize();
    return;
  } catch (const std::exception& E) {
    Refusal = E.what();
  }
  try {
    FallBackToWindow();
  } catch (...) {
    Application->ShowException(Exception(Refusal));
    throw;
  }
  Application->ShowException(Exception(Refusal));
}

void TBrikkonForm::FallBackToWindow() {
  FullScreen->Checked = false;
  DXDraw->Options &= ~static_cast<TDXDrawOptions>(doFullScreen);
  DXDraw->Initialize();
}

// The pictures' palette, as the window has always handed it to the drawing surface. Both tables
// are kept as the window's recorded settings: the drawing, on true-colour surfaces, reads neither.
void TBrikkonForm::MakePalette() {
  ImageList->Items.MakeColorTable();
  DXDraw->ColorTable = ImageList->Items.ColorTable;
  DXDraw->DefColorTable = ImageList->Items.ColorTable;
}

void TBrikkonForm::FullScreenExecute(TObject* /*Sender*/) {
  PlaySound(sndButtonClick);
  FullScreen->Checked = !FullScreen->Checked;
  DXDraw->Finalize();
  if (FullScreen->Checked) {
    DXDraw->Options |= doFullScreen;
    InitializeFullScreen();
  } else {
    DXDraw->Options &= ~static_cast<TDXDrawOptions>(doFullScreen);
    DXDraw->Initialize();
  }
  RedrawSet.MarkAll();
}

void TBrikkonForm::DXDrawInitializing(TObject* /*Sender*/) {
  if ((DXDraw->Options & doFullScreen) != 0) {
    SetBorderStyle(TBorderStyle::bsNone);
    PageFlipping = true;
  } else {
    PageFlipping = false;
    SetBorderStyle(TBorderStyle::bsSizeable);
  }
}
