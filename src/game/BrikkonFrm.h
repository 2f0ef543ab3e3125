// The game window: start-up and shut-down, the wiring between the engine and the
// window's components, drawing, input, commands and the display mode.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "ActnList.h"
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

// Picture and sound indices of the window's lists.
enum TPictureIndex : int {
  imgBackground = 0,
  imgBlock1 = 1,
  imgDigit0 = 8,
  imgGameOver = 18,
  imgNewGame = 19,
  imgFullScreenOff = 20,
  imgExit = 21,
  imgFullScreenOn = 22,
  imgHighScoresOff = 23,
  imgHighScoresOn = 24,
  imgSoundOff = 25,
  imgSoundOn = 26,
};
enum TSoundIndex : int { sndFall = 0, sndSetCurrentBlock = 1, sndStartup = 2, sndScoreChange = 3, sndButtonClick = 4 };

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

  // Handlers bound in the window's settings.
  void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
  void FormControllerButton(TObject* Sender, TControllerButton Button);
  void DXDrawInitializing(TObject* Sender);
  void DXDrawInitializeSurface(TObject* Sender);
  void RepaintAll(TObject* Sender);
  void DXDrawMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DXTimerTimer(TObject* Sender);
  void NewGameExecute(TObject* Sender);
  void FullScreenExecute(TObject* Sender);
  void HighScoresExecute(TObject* Sender);
  void SoundEnabledExecute(TObject* Sender);

  // Handlers of the engine's events.
  void CurrentBlockSet(TBrikkon* Sender);
  void BlockFell(TBrikkon* Sender);
  void ScoreChanged(TBrikkon* Sender);
  void GameEnded(TBrikkon* Sender);
  void NewGameStarted(TBrikkon* Sender);

  // The application's idle handler: draws a frame while marks are pending.
  void AppIdle(TObject* Sender, bool& Done);

  void RenderFrame();
  void SetViewMode(std::uint8_t Value);
  void PlaySound(int Index);

  // State, readable by tests and tools.
  std::int32_t CodeProgress = 0;
  bool PageFlipping = false;
  std::int32_t CurtainRow = 0;
  TBrikkonHighScore* HighScoreTable = nullptr;
  std::uint8_t ViewMode = 0;
  TRedrawSet RedrawSet;

 private:
  void LoadFormResource();
  void ReadOptions();
  void WriteOptions();
  void InitializeDisplay();
  void InitializeFullScreen();
  void FallBackToWindow();
  void MakePalette();
  void Destroy();
  void TellStoreFailure(const EStoreError& E);
  void TellFailureAtExit(const std::exception& E);

  void DrawMenu();
  void DrawBoard();
  void DrawCurrentBlock();
  void DrawScore();
  void DrawCurtain();
  void DrawHighScores();

  bool FDestroyed = false;
  std::string FToldStoreFailure;  // the last store failure the player was shown
};
