// The window at the end of a game, and the high-score section of what the store holds.
#pragma once

#include <cstddef>
#include <string>

#include "WindowFixture.h"

class GameEnd : public BrikkonWindowTest {
 protected:
  // The game ends on the next tick: the block settles where it came in and the next one
  // finds no room.
  void EndOnTick() {
    LandHere();
    Tick();
    ASSERT_TRUE(Game->GameOver);
  }
  std::string HighScoreSection() const {
    const std::string Store = ReadStore();
    const std::size_t At = Store.find("[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]");
    return At == std::string::npos ? std::string() : Store.substr(At);
  }
};
