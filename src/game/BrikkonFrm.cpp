// Start-up and shut-down of the game window, and the idle handler that turns
// pending redraw marks into frames.
#include "BrikkonFrm.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "BrikkonCtrl.h"
#include "BrikkonHighScore.h"
#include "Classes.h"
#include "Forms.h"
#include "RegStoreError.h"
#include "SysRandom.h"

TBrikkon* Game = nullptr;
std::int32_t CellSize = 0;
std::int32_t BoardTop = 0;
std::int32_t BoardLeft = 0;

namespace {
// The window's hook on the application's idle event, of a type of its own: a window that goes
// takes its own hook away, and only its own.
struct TIdleHook {
  TBrikkonForm* Form;
  void operator()(TObject* Sender, bool& Done) const { Form->AppIdle(Sender, Done); }
};
}  // namespace

TBrikkonForm::TBrikkonForm() {
  LoadFormResource();
  try {
    // The stored options, and full screen at once when they ask for it.
    ReadOptions();
    if (FullScreen->Checked) InitializeDisplay();

    // The seed: milliseconds since midnight, UTC.
    RandSeed = Application->Clock().UtcMillisecondsOfDay();

    // The engine's constructor starts the first game before anyone listens.
    Game = new TBrikkon();
    Game->OnSetCurrentBlock = [this](TBrikkon* Sender) { CurrentBlockSet(Sender); };
    Game->OnFall = [this](TBrikkon* Sender) { BlockFell(Sender); };
    Game->OnScoreChange = [this](TBrikkon* Sender) { ScoreChanged(Sender); };
    Game->OnGameOver = [this](TBrikkon* Sender) { GameEnded(Sender); };
    Game->OnNewGame = [this](TBrikkon* Sender) { NewGameStarted(Sender); };

    MakePalette();
    Application->OnIdle = TIdleHook{this};
    HighScoreTable = new TBrikkonHighScore();
    RedrawSet.MarkAll();
    PlaySound(sndStartup);
  } catch (...) {
    // A window that failed half-way is taken down as a finished one would be: the
    // options are written back first, and what exists is freed.
    Destroy();
    throw;
  }
}

TBrikkonForm::~TBrikkonForm() { Destroy(); }

void TBrikkonForm::Destroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  // What cannot be saved on the way out is said on standard error, and the program's exit
  // code tells that not everything was stored.
  try {
    WriteOptions();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "brikkon: the options could not be saved: %s\n", E.what());
    if (Application != nullptr) Application->ExitCode = 1;
    TellFailureAtExit(E);
  }
  // Also when the window failed while being built, before it became the main window: the loop
  // goes on for the error box that says why, and must not reach a window that is gone.
  if (Application != nullptr) {
    const auto* Hook = Application->OnIdle.target<TIdleHook>();
    if (Hook != nullptr && Hook->Form == this) Application->OnIdle = nullptr;
  }

  // The components go with the window, in the reverse order of their creation.
  DXSound.reset();  // stops every sound before the wave data goes
  DXWaveList.reset();
  DXTimer.reset();
  TDXForm::ActionList = nullptr;
  SoundEnabled.reset();
  HighScores.reset();
  FullScreen.reset();
  NewGame.reset();
  ActionList.reset();
  ImageList.reset();
  DrawControl = nullptr;
  DXDraw.reset();

  // The engine goes without firing any event.
  delete Game;
  Game = nullptr;
  // The table is written back when it holds something the store does not.
  if (HighScoreTable != nullptr) {
    try {
      HighScoreTable->SaveAtExit();
    } catch (const std::exception& E) {
      std::fprintf(stderr, "brikkon: the high scores could not be saved: %s\n", E.what());
      if (Application != nullptr) Application->ExitCode = 1;
    }
  }
  delete HighScoreTable;
  HighScoreTable = nullptr;
}

// Once per reason: a store that stays unwritable would otherwise bring the same box after
// every qualifying game.
void TBrikkonForm::TellStoreFailure(const EStoreError& E) {
  const std::string Reason = E.Path + '\n' + std::to_string(E.Errno);
  if (Reason == FToldStoreFailure) return;
  FToldStoreFailure = Reason;
  Application->ShowException(E);
}

// A player who started the game from the desktop sees no standard error: while the window is
// still up (not when it failed while being built), the error box tells too.
void TBrikkonForm::TellFailureAtExit(const std::exception& E) {
  if (Application == nullptr || Application->MainForm != this || !Showing()) return;
  // The game the player has left stands still behind the box.
  DXTimer->SetEnabled(false);
  if (const auto* StoreFailure = dynamic_cast<const EStoreError*>(&E)) {
    TellStoreFailure(*StoreFailure);
  } else {
    Application->ShowException(E);
  }
}

void TBrikkonForm::AppIdle(TObject* /*Sender*/, bool& Done) {
  if (!RedrawSet.Empty()) {
    RenderFrame();
    Done = false;
  }
}
