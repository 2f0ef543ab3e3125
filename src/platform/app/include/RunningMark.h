// A mark the system shows for as long as a copy of the game runs, where the system's installer
// must know it: the game's installer and uninstaller look for it and ask the player to close the
// game before they replace or remove its files (data/windows/brikkon.nsi).
#pragma once

#include <memory>

class TRunningMark {
 public:
  TRunningMark();
  TRunningMark(const TRunningMark&) = delete;
  TRunningMark& operator=(const TRunningMark&) = delete;

 private:
  std::shared_ptr<void> FMark;  // the system's object, closed with it; none where there is none
};
