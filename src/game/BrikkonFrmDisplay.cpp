// The two stored options and the switch between a sizeable window and full screen.
#include <exception>

#include "BrikkonFrm.h"
#include "RegIniFile.h"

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
  try {
    DXDraw->Initialize();
  } catch (const std::exception& E) {
    // A display that cannot run full screen must not keep the game from starting,
    // now or at every later start: say why, then play in a window.
    Application->ShowException(E);
    FallBackToWindow();
  }
}

void TBrikkonForm::FallBackToWindow() {
  FullScreen->Checked = false;
  DXDraw->Options &= ~static_cast<TDXDrawOptions>(doFullScreen);
  DXDraw->Initialize();
}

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
  } else {
    DXDraw->Options &= ~static_cast<TDXDrawOptions>(doFullScreen);
  }
  if (FullScreen->Checked) {
    try {
      DXDraw->Initialize();
    } catch (const std::exception& E) {
      // Rather than a borderless window where nothing is drawn: the error, then the window.
      Application->ShowException(E);
      FallBackToWindow();
    }
  } else {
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
