// Actions and the action list's shortcut lookup.
#include "ActnList.h"
#include "Classes.h"
#include "Keys.h"
#include <cstdint>

bool TAction::Execute() {
  if (!Enabled || !OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TActionList::IsShortCut(std::uint16_t Key, TShiftState Shift) {
  // Only the three modifier keys take part: mouse buttons held do not change a shortcut.
  const TShortCut Pressed = ShortCut(Key, Shift & (ssShift | ssCtrl | ssAlt));
  if ((Pressed & 0xFF) == 0) return false;
  // The first action with exactly this shortcut takes the key; a disabled one lets it through.
  for (TAction* Action : FActions) {
    if (Action->ShortCut == Pressed) return Action->Execute();
  }
  return false;
}
