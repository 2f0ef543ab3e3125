// The game clock, the keyboard, the mouse, the commands, the sound cues and the
// handlers of the engine's events. None of them draws: they change state and add marks.
#include <cstdint>
#include <string>

#include "BrikkonFrm.h"
#include "Classes.h"
#include "Controller.h"
#include "Dialogs.h"
#include "Keys.h"
#include "RedrawSet.h"
#include "RegStoreError.h"

namespace {
// Typed in order during play, these six letters add ten points.
constexpr const char* HiddenSequence = "MOXTUL";
constexpr std::int32_t HiddenSequenceLength = 6;
// The banner covers two rows; it comes to rest on rows 18 and 19.
constexpr std::int32_t LastCurtainRow = 18;
}  // namespace

void TBrikkonForm::DXTimerTimer(TObject* /*Sender*/) {
  try {
    if (!Game->GameOver) {
      Game->Step();
    } else if (CurtainRow < LastCurtainRow) {
      ++CurtainRow;
      RedrawSet.Mark(rrBoard);
      RedrawSet.Mark(rrCurtain);
    }
  } catch (...) {
    // One error box, not one per tick: the clock stays off until a Down-key step.
    DXTimer->SetEnabled(false);
    throw;
  }
}

void TBrikkonForm::ScoreChanged(TBrikkon* /*Sender*/) {
  // The clock speeds up with the score; above 49900 points the interval is 0 and it stops.
  DXTimer->SetInterval(static_cast<std::uint32_t>(50000 / (Game->Score + 100)));
  RedrawSet.Mark(rrScore);
  PlaySound(sndScoreChange);
}

void TBrikkonForm::FormKeyDown(TObject* /*Sender*/, std::uint16_t& Key, TShiftState Shift) {
  // The hidden sequence sees every key, whatever the modifiers. A wrong key always
  // leaves the count at 0, even when it is the sequence's first letter.
  if (Game->GameOver || Key != static_cast<std::uint16_t>(HiddenSequence[CodeProgress])) {
    CodeProgress = 0;
  } else {
    ++CodeProgress;
    if (CodeProgress == HiddenSequenceLength) {
      Game->SetScore(Game->Score + 10);
      CodeProgress = 0;
    }
  }

  if ((Shift & (ssShift | ssCtrl | ssAlt)) != 0) return;

  switch (Key) {
    case VK_SPACE:
    case VK_UP: Game->Rotate(); break;
    case VK_LEFT: Game->MoveLeft(); break;
    case VK_RIGHT: Game->MoveRight(); break;
    case VK_DOWN:
      // Only a block that can fall is stepped; the clock's period starts afresh after it.
      if (Game->CanFall) {
        DXTimer->SetEnabled(false);
        Game->Step();
        DXTimer->SetEnabled(true);
      }
      break;
    default: break;
  }
}

void TBrikkonForm::FormControllerButton(TObject* Sender, TControllerButton Button) {
  // A controller has no letters: any of its presses breaks the hidden sequence, as a
  // non-letter key does, Start and Back included.
  CodeProgress = 0;
  std::uint16_t Key = 0;
  switch (Button) {
    case TControllerButton::cbLeft: Key = VK_LEFT; break;
    case TControllerButton::cbRight: Key = VK_RIGHT; break;
    case TControllerButton::cbDown: Key = VK_DOWN; break;
    case TControllerButton::cbA:
    case TControllerButton::cbB: Key = VK_UP; break;
    // As the two shortcuts, Ctrl+N and F4.
    case TControllerButton::cbStart: NewGame->Execute(); return;
    case TControllerButton::cbBack: FullScreen->Execute(); return;
    default: return;
  }
  FormKeyDown(Sender, Key, 0);
}

void TBrikkonForm::DXDrawMouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y) {
  const int c = CellSize;
  // With no room for a single pixel per square there are no buttons on screen, and
  // every band would collapse onto the same pixel.
  if (c <= 0) return;
  if (X < c || X > 6 * c) return;
  // Both bounds included: a band reaches one pixel further right and down than its picture.
  if (Y >= c && Y <= 2 * c) NewGame->Execute();
  if (Y >= 3 * c && Y <= 4 * c) FullScreen->Execute();
  if (Y >= 5 * c && Y <= 6 * c) HighScores->Execute();
  if (Y >= 7 * c && Y <= 8 * c) SoundEnabled->Execute();
  if (Y >= 9 * c && Y <= 10 * c) Close();
}

void TBrikkonForm::NewGameExecute(TObject* /*Sender*/) {
  PlaySound(sndButtonClick);
  Game->NewGame();
}

void TBrikkonForm::HighScoresExecute(TObject* /*Sender*/) {
  PlaySound(sndButtonClick);
  // The game is not paused behind the table.
  SetViewMode(ViewMode == 1 ? 0 : 1);
}

void TBrikkonForm::SoundEnabledExecute(TObject* Sender) {
  auto* Action = static_cast<TAction*>(Sender);
  Action->Checked = !Action->Checked;
  // After the switch, so the click is heard only when sound was just switched on.
  PlaySound(sndButtonClick);
}

void TBrikkonForm::PlaySound(int Index) {
  if (SoundEnabled->Checked) (*DXWaveList)[Index].Play(false);
  // Every cue marks the menu, so a button follows a changed state at once.
  RedrawSet.Mark(rrMenu);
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
  SetViewMode(0);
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
