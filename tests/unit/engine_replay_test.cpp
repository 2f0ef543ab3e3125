// A short game replayed from a fixed seed: five blocks moved, turned and dropped,
// one row cleared, and the well compared square by square with a drawing of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BrikkonCtrl.h"
#include "SysRandom.h"

namespace {

std::vector<std::string> DrawWell(const TBrikkon& Game) {
  std::vector<std::string> Rows;
  for (std::uint8_t R = 0; R < BoardRows; ++R) {
    std::string Line;
    for (std::uint8_t C = 0; C < BoardCols; ++C) {
      const std::uint8_t Square = Game.Cell(R, C);
      Line += Square == 0 ? '.' : static_cast<char>('0' + Square);
    }
    Rows.push_back(Line);
  }
  return Rows;
}

TEST(EngineReplay, FiveBlocksFromSeed30) {
  // From seed 30 the states are 4043274391, 3957536500, 459662021, 1343422938, 1008955715,
  // 355451472; times 7 over 2^32 they give 6, 6, 0, 2, 1, 0: kinds 7, 7, 1, 3, 2, 1.
  RandSeed = 30;
  TBrikkon Game;

  std::vector<int> Kinds{Game.CurrentKind};
  int Moves = 0;
  bool Fell = false;
  Game.OnSetCurrentBlock = [&](TBrikkon*) { ++Moves; };
  Game.OnFall = [&](TBrikkon*) {
    Fell = true;
    Kinds.push_back(-1);  // placeholder, replaced by the next block's kind below
  };

  // L/R move, T turns, S steps, D steps until the block has settled.
  const std::string Script =
      "LLLD"      // four across, shifted to columns 0-3, onto the floor
      "RD"        // four across, columns 4-7, beside it
      "RRRRD"     // the square into columns 8-9: row 19 is full and goes
      "STLLLLD"   // an L stood up (foot to the right) against the left wall
      "STTRRRD";  // a T turned upside down, columns 6-8, resting on the square's remains
  for (char Op : Script) {
    SCOPED_TRACE(std::string("op ") + Op);
    Moves = 0;
    switch (Op) {
      case 'L': Game.MoveLeft(); break;
      case 'R': Game.MoveRight(); break;
      case 'T': Game.Rotate(); break;
      case 'S': Game.Step(); break;
      case 'D':
        Fell = false;
        for (int I = 0; I < BoardRows && !Fell; ++I) Game.Step();
        ASSERT_TRUE(Fell);
        Kinds.back() = Game.CurrentKind;
        break;
    }
    if (Op != 'D') {
      EXPECT_EQ(Moves, 1) << "every scripted move, turn and step is accepted";
    }
  }

  const std::vector<std::string> Expected = {
      "..........", "..........", "..........", "..........", "..........", "..........",
      "..........", "..........", "..........", "..........", "..........", "..........",
      "..........", "..........", "..........", "..........", "..........",
      "3......2..",  // 17: the L's top, the T's point
      "3.....222.",  // 18: the L's middle, the T's flat side
      "33......11",  // 19: the L's foot, the square's top half, moved down a row
  };
  EXPECT_EQ(DrawWell(Game), Expected);
  EXPECT_EQ(Game.Score, 1);
  EXPECT_FALSE(Game.GameOver);
  EXPECT_EQ(Kinds, (std::vector<int>{7, 7, 1, 3, 2, 1}));
  EXPECT_EQ(Game.Current, BlockShapes[0]);
}

}  // namespace
