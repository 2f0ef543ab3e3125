// The window's settings and components, in the order the window is built from them:
// the window itself, then DXDraw, ImageList, ActionList with its four actions,
// DXTimer, DXWaveList and DXSound, then the bindings between them.
#include <cstdint>
#include <memory>
#include <string>

#include "ActnList.h"
#include "BrikkonAssets.h"
#include "BrikkonFrm.h"
#include "Classes.h"
#include "Controller.h"
#include "DXDraws.h"
#include "DXSounds.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Keys.h"

void TBrikkonForm::LoadFormResource() {
  // object BrikkonForm: TBrikkonForm
  Caption = "Brikkon";
  Left = 271;
  Top = 134;
  ClientWidth = 536;  // outer 544 x 375 with the standard caption and sizeable border
  ClientHeight = 348;
  MinWidth = 30;
  MinHeight = 30;
  Color = clBtnFace;
  Visible = true;
  OnKeyDown = [this](TObject* Sender, std::uint16_t& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
  OnControllerButton = [this](TObject* Sender, TControllerButton Button) { FormControllerButton(Sender, Button); };
  const auto Icon = BrikkonAssets::IconRgba();
  IconRgba.assign(Icon.begin(), Icon.end());
  IconSize = 32;

  // object DXDraw: TDXDraw  (Align alClient, bounds 0, 0, 536, 348)
  DXDraw = std::make_unique<TDXDraw>(*this);
  DXDraw->AutoInitialize = true;
  DXDraw->AutoSize = true;
  DXDraw->Color = clBtnFace;
  DXDraw->Display = TDXDrawDisplay{
      .Width = 640, .Height = 480, .BitCount = 8, .FixedBitCount = true, .FixedRatio = true, .FixedSize = false};
  // Kept as the window's recorded settings: the drawing reads none of these four flags. The one
  // option it reads, doFullScreen, is added and taken away by the display switch.
  DXDraw->Options = doAllowReboot | doWaitVBlank | doCenter | doFlip;
  DXDraw->OnInitializeSurface = [this](TObject* Sender) { DXDrawInitializeSurface(Sender); };
  DXDraw->OnInitializing = [this](TObject* Sender) { DXDrawInitializing(Sender); };
  DXDraw->OnRestoreSurface = [this](TObject* Sender) { RepaintAll(Sender); };
  DXDraw->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    DXDrawMouseDown(Sender, Button, Shift, X, Y);
  };
  DrawControl = DXDraw.get();

  // object ImageList: TDXImageList  (DXDraw = DXDraw; every item one pattern, opaque)
  ImageList = std::make_unique<TDXImageList>(*DXDraw);
  for (int Index = 0; Index < BrikkonAssets::PictureCount; ++Index) {
    auto& Item = ImageList->Items.Add(BrikkonAssets::PictureName(Index), BrikkonAssets::Picture(Index));
    Item.PatternWidth = 0;
    Item.PatternHeight = 0;
    Item.SystemMemory = false;
    Item.Transparent = false;
  }

  // object ActionList: TActionList
  ActionList = std::make_unique<TActionList>();
  NewGame = std::make_unique<TAction>();
  NewGame->Caption = "New Game";
  NewGame->ShortCut = ShortCut('N', ssCtrl);  // 16462
  NewGame->OnExecute = [this](TObject* Sender) { NewGameExecute(Sender); };
  FullScreen = std::make_unique<TAction>();
  FullScreen->Caption = "Full Screen";
  FullScreen->ShortCut = ShortCut(VK_F4, 0);  // 115
  FullScreen->OnExecute = [this](TObject* Sender) { FullScreenExecute(Sender); };
  HighScores = std::make_unique<TAction>();
  HighScores->Caption = "HighScores";
  HighScores->OnExecute = [this](TObject* Sender) { HighScoresExecute(Sender); };
  SoundEnabled = std::make_unique<TAction>();
  SoundEnabled->Caption = "SoundEnabled";
  SoundEnabled->Checked = true;
  SoundEnabled->OnExecute = [this](TObject* Sender) { SoundEnabledExecute(Sender); };
  for (TAction* Action : {NewGame.get(), FullScreen.get(), HighScores.get(), SoundEnabled.get()})
    ActionList->Add(*Action);
  TDXForm::ActionList = ActionList.get();

  // object DXTimer: TTimer  (enabled from creation)
  DXTimer = std::make_unique<TTimer>();
  DXTimer->SetInterval(500);
  DXTimer->OnTimer = [this](TObject* Sender) { DXTimerTimer(Sender); };
  DXTimer->SetEnabled(true);

  // object DXSound: TDXSound  (AutoInitialize, Options empty), and the wave list bound to it.
  DXSound = std::make_unique<TDXSound>(*this);
  DXSound->AutoInitialize = true;
  DXWaveList = std::make_unique<TDXWaveList>(*DXSound);
  for (int Index = 0; Index < BrikkonAssets::SoundCount; ++Index) {
    auto& Item = DXWaveList->Add(BrikkonAssets::SoundName(Index), BrikkonAssets::Sound(Index));
    Item.Looped = false;
    Item.MaxPlayingCount = 0;
  }

  // Once everything is read: the sound device opens in shared mode when the loop first goes idle
  // after a sound is played, so the window and its first frame need not wait for the sound
  // server, and with the sound switched off nothing is opened; the start-up sound is heard from
  // its start once the device is open, each sound decoded when first played.
  if (DXSound->AutoInitialize) DXSound->InitializeWhenIdle();
}
