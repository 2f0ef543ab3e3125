// The game clock: each tick steps the falling block, or, once the game is over, slides the
// GAME OVER banner one row down until it rests at the bottom of the well.
#include <cstdint>

#include "BrikkonCtrl.h"
#include "BrikkonFrm.h"
#include "Classes.h"
#include "ExtCtrls.h"
#include "RedrawSet.h"

namespace {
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
