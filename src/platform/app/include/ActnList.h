// Actions: a caption, a shortcut, a checked state and the command they run. The
// window offers every key-down to its action list first; a key whose code and
// shift state equal an action's shortcut runs that action and goes no further.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes.h"
#include "Keys.h"

class TAction : public TObject {
 public:
  std::string Caption;
  TShortCut ShortCut = 0;
  bool Checked = false;
  bool Enabled = true;
  TObjectEvent OnExecute;
  // Runs OnExecute with the action as sender; false when there is nothing to run.
  bool Execute();
};

class TActionList : public TObject {
 public:
  void Add(TAction& Action) { FActions.push_back(&Action); }
  // Runs the action whose shortcut is exactly Key with Shift (Shift, Ctrl, Alt); true when one ran.
  bool IsShortCut(std::uint16_t Key, TShiftState Shift);
  const std::vector<TAction*>& Actions() const { return FActions; }

 private:
  std::vector<TAction*> FActions;
};
