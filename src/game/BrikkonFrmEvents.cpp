// The handlers of the engine's five events: the sound cue each one plays, the marks it adds,
// the clock's speed after a score change, and the name prompt after a high score.
#include <cstdint>
#include <string>

#include "BrikkonCtrl.h"
#include "BrikkonFrm.h"
#include "BrikkonHighScore.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "RedrawSet.h"
#include "RegStoreError.h"

void TBrikkonForm::ScoreChanged(TBrikkon* /*Sender*/) {
  // The clock speeds up with the score; above 49900 points the interval is 0 and it stops.
  DXTimer->SetInterval(static_cast<std::uint32_t>(50000 / (Game->Score + 100)));
  RedrawSet.Mark(rrScore);
  PlaySound(sndScoreChange);
}

void TBrikkonForm::CurrentBlockSet(TBrikkon* /*Sender*/) {
  PlaySound(sndSetCurrentBlock);
  RedrawSet.Mark(rrBoard);
}

void TBrikkonForm::BlockFell(TBrikkon* /*Sender*/) {
  PlaySound(sndFall);
  RedrawSet.Mark(rrBoard);
}

void TBrikkonForm::NewGameStarted(TBrikkon* /*Sender*/) {
  CurtainRow = 0;
  SetViewMode(vmGame);
}

void TBrikkonForm::GameEnded(TBrikkon* /*Sender*/) {
  if (HighScoreTable->IsHighScore(Game->Score)) {
    // Cancel gives the empty name: the score is entered either way.
    const std::string Name = InputBox("You have a high score !?", "Enter your name:", "");
    try {
      HighScoreTable->Add(Game->Score, Name);
    } catch (const EStoreError& E) {
      // The entry stays in the table and goes with the next save that works; the game goes on.
      TellStoreFailure(E);
    }
  }
  // The game is over, so this moves the banner one row down.
  DXTimerTimer(nullptr);
}
