// When a sound cue is heard: only while sound is switched on. Commands, the engine's events
// and start-up all play their cues through here.
#include "ActnList.h"
#include "BrikkonFrm.h"
#include "DXSounds.h"
#include "RedrawSet.h"

void TBrikkonForm::PlaySound(int Index) {
  if (SoundEnabled->Checked) (*DXWaveList)[Index].Play(false);
  // Every cue marks the menu, so a button follows a changed state at once.
  RedrawSet.Mark(rrMenu);
}
