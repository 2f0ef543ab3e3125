// The keyboard, the controller, the mouse and the commands they reach (new game, high
// scores, sound; full screen is with the display). None of them draws: they change state
// and add marks.
#include <cstdint>

#include "ActnList.h"
#include "BrikkonCtrl.h"
#include "BrikkonFrm.h"
#include "Classes.h"
#include "Controller.h"
#include "ExtCtrls.h"
#include "Keys.h"

namespace {
// Typed in order during play, these six letters add ten points.
constexpr const char* HiddenSequence = "MOXTUL";
constexpr std::int32_t HiddenSequenceLength = 6;
}  // namespace

void TBrikkonForm::FormKeyDown(TObject* /*Sender*/, std::uint16_t& Key, TShiftState Shift) {
  // The hidden sequence sees every key press that reaches this handler, whatever the modifiers:
  // a letter typed with Shift or Ctrl is still that letter, while a modifier key pressed on its
  // own, or the repeat of a held key, is a wrong key. It never sees the presses the action list
  // takes as shortcuts (Ctrl+N, F4), nor keys while the name prompt or an error box is open:
  // those leave the count as it was. A wrong key always leaves the count at 0, even when it is
  // the sequence's first letter.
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
  SetViewMode(ViewMode == vmHighScores ? vmGame : vmHighScores);
}

void TBrikkonForm::SoundEnabledExecute(TObject* Sender) {
  auto* Action = static_cast<TAction*>(Sender);
  Action->Checked = !Action->Checked;
  // After the switch, so the click is heard only when sound was just switched on.
  PlaySound(sndButtonClick);
}
