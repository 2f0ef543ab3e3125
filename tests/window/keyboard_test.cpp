// The keyboard: the hidden six-letter sequence, keys held with a modifier, and the Down key.
#include <cstdint>
#include <string>
#include <vector>

#include "BrikkonCtrl.h"
#include "BrikkonFrm.h"
#include "WindowFixture.h"

namespace {

struct TPress {
  SDL_Keycode Sym;
  Uint16 Mod = KMOD_NONE;
};

std::vector<TPress> Letters(const std::string& Text, Uint16 Mod = KMOD_NONE) {
  std::vector<TPress> Presses;
  for (char Letter : Text) Presses.push_back({static_cast<SDL_Keycode>(Letter), Mod});
  return Presses;
}
std::vector<TPress> operator+(std::vector<TPress> A, const std::vector<TPress>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

struct TSequenceCase {
  const char* Name;
  std::vector<TPress> Presses;
  std::int32_t Points;
};

const TSequenceCase SequenceCases[] = {
    {"Once", Letters("moxtul"), 10},
    {"Twice", Letters("moxtulmoxtul"), 20},
    {"WithShiftHeld", Letters("moxtul", KMOD_LSHIFT), 10},
    {"BrokenByAnArrow", Letters("mox") + std::vector<TPress>{{SDLK_LEFT}} + Letters("tul"), 0},
    {"BrokenByCtrlArrow", Letters("mox") + std::vector<TPress>{{SDLK_RIGHT, KMOD_LCTRL}} + Letters("tul"), 0},
    {"BrokenByAModifiersOwnPress", Letters("mox") + std::vector<TPress>{{SDLK_LSHIFT, KMOD_LSHIFT}} + Letters("tul"),
     0},
    // A wrong letter is not taken as a new start, even the sequence's first one.
    {"RepeatedFirstLetter", Letters("mmoxtul"), 0},
    {"RepeatedLetter", Letters("mooxtul"), 0},
    {"AfterABreak", Letters("moxtx") + Letters("moxtul"), 10},
};

class HiddenSequence : public BrikkonWindowTest, public ::testing::WithParamInterface<TSequenceCase> {};

TEST_P(HiddenSequence, AddsTenPointsForEachUnbrokenRun) {
  Start();
  for (const TPress& Press : GetParam().Presses) Key(Press.Sym, Press.Mod);
  EXPECT_EQ(Game->Score, GetParam().Points);
  EXPECT_EQ(Form->DXTimer->Interval(), static_cast<std::uint32_t>(50000 / (GetParam().Points + 100)));
}

INSTANTIATE_TEST_SUITE_P(Keys, HiddenSequence, ::testing::ValuesIn(SequenceCases),
                         [](const ::testing::TestParamInfo<TSequenceCase>& Info) { return Info.param.Name; });

TEST_F(BrikkonWindowTest, HiddenSequenceAddsNothingOnceTheGameIsOver) {
  Start();
  LandHere();
  Tick();
  ASSERT_TRUE(Game->GameOver);
  Type("moxtul");
  EXPECT_EQ(Game->Score, 0);
  EXPECT_EQ(Form->CodeProgress, 0);
}

TEST_F(BrikkonWindowTest, KeysHeldWithShiftCtrlOrAltLeaveTheBlockAlone) {
  const TPress Held[] = {{SDLK_LEFT, KMOD_LSHIFT},  {SDLK_RIGHT, KMOD_LCTRL}, {SDLK_UP, KMOD_LALT},
                         {SDLK_SPACE, KMOD_RSHIFT}, {SDLK_DOWN, KMOD_RCTRL},  {SDLK_DOWN, KMOD_LALT},
                         {SDLK_LEFT, KMOD_RALT}};
  Start();
  Advance(100);
  for (const TPress& Press : Held) {
    SCOPED_TRACE(SDL_GetKeyName(Press.Sym));
    PutBlock(7, Bar);
    const std::uint64_t Deadline = Form->DXTimer->Deadline();
    Key(Press.Sym, Press.Mod);
    EXPECT_EQ(Game->Current, Bar);
    EXPECT_EQ(Form->DXTimer->Deadline(), Deadline);
    // The same key alone acts.
    Key(Press.Sym);
    EXPECT_NE(Game->Current, Bar);
  }
}

// Held down, Down moves the block one row per press and keeps starting the clock's period
// afresh, so no tick comes between presses. On a block that has landed it does nothing: no
// settling, no new period. The block settles on the tick one full period after the last
// Down that moved it.
TEST_F(BrikkonWindowTest, DownStepsOnlyABlockThatCanFall) {
  Start();
  int Presses = 0;
  while (Game->CanFall && Presses < 25) {
    const int Row = Game->Current[0].Y;
    Advance(300);
    Key(SDLK_DOWN, KMOD_NONE, Presses > 0);  // auto-repeat presses count as presses
    ++Presses;
    ASSERT_EQ(Game->Current[0].Y, Row + 1) << "press " << Presses;
  }
  ASSERT_FALSE(Game->CanFall);
  const TBlockCells Landed = Game->Current;
  const std::uint8_t Kind = Game->CurrentKind;
  const std::uint64_t Deadline = Form->DXTimer->Deadline();
  const auto EmptyBoard = Game->Board;

  Advance(100);
  Key(SDLK_DOWN);
  EXPECT_EQ(Game->Current, Landed);
  EXPECT_EQ(Game->Board, EmptyBoard) << "Down never settles";
  EXPECT_EQ(Form->DXTimer->Deadline(), Deadline);
  EXPECT_TRUE(Form->DXTimer->Enabled());

  Advance(399);
  EXPECT_EQ(Game->Board, EmptyBoard);
  Advance(1);
  for (const TBlockCell& Cell : Landed) EXPECT_EQ(Game->Board[Cell.Y][Cell.X], Kind) << "settled on the tick";
}

TEST_F(BrikkonWindowTest, AfterTheGameEndsKeysChangeNothing) {
  Start();
  LandHere();
  Tick();
  ASSERT_TRUE(Game->GameOver);
  const auto Board = Game->Board;
  const TBlockCells Cells = Game->Current;
  for (SDL_Keycode Sym : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_SPACE, SDLK_DOWN}) Key(Sym);
  EXPECT_EQ(Game->Board, Board);
  EXPECT_EQ(Game->Current, Cells);
}

}  // namespace
