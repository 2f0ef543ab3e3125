// The game window: start-up and shut-down, the wiring between the engine and the
// window's components, the clock, input and commands, the engine's events, the sound
// cues, drawing, and the display mode with the stored options, one file for each.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "ActnList.h"
#include "AssetList.h"
#include "BrikkonCtrl.h"
#include "BrikkonHighScore.h"
#include "DXDraws.h"
#include "DXSounds.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "RedrawSet.h"
#include "RegStoreError.h"

// The one engine of the run, created and freed by the window.
extern TBrikkon* Game;
// The layout, in surface pixels: the edge of one square and the board's top-left corner.
extern std::int32_t CellSize;
extern std::int32_t BoardTop;
extern std::int32_t BoardLeft;

// The settings store's key under the current user.
inline constexpr const char* StoreKey = "Software\\Velmoc\\Brikkon";

// Picture and sound indices of the window's lists, named after the entries of the asset lists, which also give
// the pictures and sounds the lists are filled with (BrikkonFrmResource.cpp): an index always names its own file.
#define BRIKKON_PICTURE_INDEX(Index, Name, File) Name = (Index),
enum TPictureIndex : int { BRIKKON_PICTURE_LIST(BRIKKON_PICTURE_INDEX) };
#undef BRIKKON_PICTURE_INDEX
#define BRIKKON_SOUND_INDEX(Index, Name, File) snd##Name = (Index),
enum TSoundIndex : int { BRIKKON_SOUND_LIST(BRIKKON_SOUND_INDEX) };
#undef BRIKKON_SOUND_INDEX

// What the window shows beside the menu column: the game, or the high-score table in its place.
enum TViewMode : std::uint8_t { vmGame = 0, vmHighScores = 1 };

class TBrikkonForm : public TDXForm {
 public:
  TBrikkonForm();
  ~TBrikkonForm() override;

  // Components, created from the window's settings (BrikkonFrmResource.cpp).
  std::unique_ptr<TDXDraw> DXDraw;
  std::unique_ptr<TTimer> DXTimer;
  std::unique_ptr<TDXImageList> ImageList;
  std::unique_ptr<TActionList> ActionList;
  std::unique_ptr<TAction> NewGame;
  std::unique_ptr<TAction> FullScreen;
  std::unique_ptr<TAction> HighScores;
  std::unique_ptr<TDXWaveList> DXWaveList;
  std::unique_ptr<TDXSound> DXSound;
  std::unique_ptr<TAction> SoundEnabled;

  // The clock (BrikkonFrmClock.cpp).
  void DXTimerTimer(TObject* Sender);

  // Keys, controller buttons, clicks and the commands they reach (BrikkonFrmCommands.cpp).
  void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
  void FormControllerButton(TObject* Sender, TControllerButton Button);
  void DXDrawMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void NewGameExecute(TObject* Sender);
  void HighScoresExecute(TObject* Sender);
  void SoundEnabledExecute(TObject* Sender);

  // Handlers of the engine's events (BrikkonFrmEvents.cpp).
  void CurrentBlockSet(TBrikkon* Sender);
  void BlockFell(TBrikkon* Sender);
  void ScoreChanged(TBrikkon* Sender);
  void GameEnded(TBrikkon* Sender);
  void NewGameStarted(TBrikkon* Sender);

  // Plays a cue when sound is on (BrikkonFrmSound.cpp).
  void PlaySound(int Index);

  // Layout and drawing (BrikkonFrmDraw.cpp).
  void DXDrawInitializeSurface(TObject* Sender);
  void RepaintAll(TObject* Sender);
  void RenderFrame();
  void SetViewMode(TViewMode Value);

  // Display mode and the full-screen command (BrikkonFrmDisplay.cpp).
  void DXDrawInitializing(TObject* Sender);
  void FullScreenExecute(TObject* Sender);

  // The application's idle handler: draws a frame while marks are pending (BrikkonFrm.cpp).
  void AppIdle(TObject* Sender, bool& Done);

  // State, readable by tests and tools.
  std::int32_t CodeProgress = 0;
  bool PageFlipping = false;
  std::int32_t CurtainRow = 0;
  TBrikkonHighScore* HighScoreTable = nullptr;
  TViewMode ViewMode = vmGame;
  TRedrawSet RedrawSet;

 private:
  void LoadFormResource();  // BrikkonFrmResource.cpp

  // BrikkonFrmDisplay.cpp
  void ReadOptions();
  void WriteOptions();
  void InitializeDisplay();
  void InitializeFullScreen();
  void FallBackToWindow();
  void MakePalette();

  // BrikkonFrm.cpp
  void Destroy();
  void TellStoreFailure(const EStoreError& E);
  void TellFailureAtExit(const std::exception& E);

  // BrikkonFrmDraw.cpp
  void DrawMenu();
  void DrawBoard();
  void DrawCurrentBlock();
  void DrawScore();
  void DrawCurtain();
  void DrawHighScores();

  bool FDestroyed = false;
  std::string FToldStoreFailure;  // the last store failure the player was shown
};
