// Unit tests of the game engine: the generator, spawning, moves, turns, settling,
// row clearing, scoring, the end of a game and the order of the five events.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "BrikkonCtrl.h"
#include "SysRandom.h"

// Readable failure messages for block positions.
void PrintTo(const TBlockCell& C, std::ostream* Os) { *Os << '(' << int{C.X} << ", " << int{C.Y} << ')'; }

namespace {

using Rows = std::vector<std::string>;
using TEventNames = std::vector<std::string>;

// An engine whose internals the tests may arrange, recording every event by name.
class TTestBrikkon : public TBrikkon {
 public:
  using TBrikkon::CanPlace;
  using TBrikkon::EndGame;
  using TBrikkon::NewBlock;
  using TBrikkon::SetCurrentBlock;

  TEventNames Events;

  TTestBrikkon() {
    OnSetCurrentBlock = Recorder("SetCurrentBlock");
    OnFall = Recorder("Fall");
    OnScoreChange = Recorder("ScoreChange");
    OnGameOver = Recorder("GameOver");
    OnNewGame = Recorder("NewGame");
  }

  // Makes Cells the falling block of the given kind; the event of doing so is forgotten.
  void Put(std::uint8_t Kind, const TBlockCells& Cells) {
    CurrentKind = Kind;
    SetCurrentBlock(Cells);
    Events.clear();
  }

  // Writes settled squares from a picture: '.' is empty, '1'..'7' a kind.
  // Pictures[0] becomes row FirstRow.
  void SetRows(int FirstRow, const Rows& Pictures) {
    for (std::size_t I = 0; I < Pictures.size(); ++I) {
      for (std::size_t C = 0; C < BoardCols; ++C) {
        const char Ch = Pictures[I][C];
        Board[static_cast<std::size_t>(FirstRow) + I][C] =
            Ch == '.' ? std::uint8_t{0} : static_cast<std::uint8_t>(Ch - '0');
      }
    }
  }

  Rows GetRows(int FirstRow, int LastRow) const {
    Rows Out;
    for (int R = FirstRow; R <= LastRow; ++R) {
      std::string Line;
      for (std::uint8_t Square : Board[static_cast<std::size_t>(R)]) {
        Line += Square == 0 ? '.' : static_cast<char>('0' + Square);
      }
      Out.push_back(Line);
    }
    return Out;
  }

  bool BoardEmpty() const { return GetRows(0, 19) == Rows(20, ".........."); }

  // Chains an extra check into an event, after its recording.
  static void Also(TNotifyEvent& Event, std::function<void()> Check) {
    TNotifyEvent Previous = Event;
    Event = [Previous, Check](TBrikkon* Sender) {
      Previous(Sender);
      Check();
    };
  }

 private:
  TNotifyEvent Recorder(std::string Name) {
    return [this, Name](TBrikkon* Sender) {
      EXPECT_EQ(Sender, static_cast<TBrikkon*>(this));
      Events.push_back(Name);
    };
  }
};

// A three-across block with a square under its middle (kind 2), pivot at (4, 5), free to move.
const TBlockCells TeeAtRow5 = {{{4, 5}, {3, 5}, {5, 5}, {4, 6}}};
// The two-by-two square (kind 1) sitting on the floor in columns 0 and 1.
const TBlockCells SquareOnFloorLeft = {{{0, 18}, {0, 19}, {1, 18}, {1, 19}}};

// ---------------------------------------------------------------------------
// Generator

TEST(SysRandom, AdvancesTheStateAndTakesTheHighBitsOfTheProduct) {
  // Worked out by hand: state' = state * 134775813 + 1 mod 2^32, draw = state' * Range / 2^32.
  struct Case {
    std::uint32_t Seed, Range, State, Draw;
  };
  const Case Cases[] = {
      {0, 7, 1, 0},                    // 1 * 7 < 2^32
      {1, 7, 134775814, 0},            // 943430698 < 2^32
      {134775814, 7, 3698175007, 6},   // 25887225049 / 4294967296 = 6.03
      {134775814, 10, 3698175007, 8},  // 36981750070 / 4294967296 = 8.61
      // -134775813 + 1 mod 2^32 = 4160191484; * 100 / 2^32 = 96.86
      {0xFFFFFFFFu, 100, 4160191484u, 96},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Seed);
    RandSeed = C.Seed;
    EXPECT_EQ(Random(C.Range), C.Draw);
    EXPECT_EQ(RandSeed, C.State);
  }
}

TEST(SysRandom, SeedZeroGivesAFixedRunOfDraws) {
  // States after seed 0: 1, 134775814, 3698175007, 870078620, 1172187917, 2884733762,
  // 1368768587, 694906232, 1598751577, 1828254910, 352239543, 2039224980; each times 7,
  // shifted right by 32 bits, gives the draw.
  RandSeed = 0;
  std::vector<std::uint32_t> Draws;
  for (int I = 0; I < 12; ++I) Draws.push_back(Random(7));
  EXPECT_EQ(Draws, (std::vector<std::uint32_t>{0, 0, 6, 1, 1, 4, 2, 1, 2, 2, 0, 3}));
}

// ---------------------------------------------------------------------------
// Spawning

TEST(Engine, ANewEngineHasSilentlyStartedItsFirstGame) {
  RandSeed = 1;  // next state 134775814, draw 0: kind 1
  TBrikkon Game;
  EXPECT_FALSE(Game.OnSetCurrentBlock || Game.OnFall || Game.OnScoreChange || Game.OnGameOver || Game.OnNewGame);
  EXPECT_EQ(Game.CurrentKind, 1);
  EXPECT_EQ(Game.Current, BlockShapes[0]);
  EXPECT_TRUE(Game.CanFall);
  EXPECT_FALSE(Game.GameOver);
  EXPECT_EQ(Game.Score, 0);
  for (std::uint8_t R = 0; R < BoardRows; ++R)
    for (std::uint8_t C = 0; C < BoardCols; ++C) EXPECT_EQ(Game.Cell(R, C), 0);
  EXPECT_EQ(RandSeed, 134775814u);  // exactly one draw
}

TEST(Engine, EachNewBlockIsTheNextDrawFromTheGenerator) {
  // Draws from seed 0 (see above) plus one: 1, 1, 7, 2, 2, 5, 3, 2, 3, 3, 1, 4.
  RandSeed = 0;
  TTestBrikkon Game;  // the constructor's game takes the first draw
  std::vector<int> Kinds{Game.CurrentKind};
  for (int I = 0; I < 11; ++I) {
    Game.NewGame();
    Kinds.push_back(Game.CurrentKind);
    EXPECT_EQ(Game.Current, BlockShapes[Game.CurrentKind - 1u]);
  }
  EXPECT_EQ(Kinds, (std::vector<int>{1, 1, 7, 2, 2, 5, 3, 2, 3, 3, 1, 4}));
}

TEST(Engine, CellReadsRowThenColumn) {
  TTestBrikkon Game;
  Game.SetRows(2, {".........6"});
  EXPECT_EQ(Game.Cell(2, 9), 6);
  EXPECT_EQ(Game.Cell(9, 2), 0);
}

// ---------------------------------------------------------------------------
// Event order per operation

TEST(Engine, EventsFireInTheOrderOfEachOperation) {
  // Column 4 filled from row 2 down: every spawn position holds (4, 0), and a square at the
  // spawn position rests on it.
  const Rows ColumnFourFromRow2(18, "....2.....");
  struct Case {
    const char* Name;
    std::function<void(TTestBrikkon&)> Setup;
    std::function<void(TTestBrikkon&)> Op;
    TEventNames Expected;
  };
  const Case Cases[] = {
      {"NewGame",
       [](TTestBrikkon&) {},
       [](TTestBrikkon& G) { G.NewGame(); },
       {"ScoreChange", "SetCurrentBlock", "NewGame"}},
      {"Step falls",
       [](TTestBrikkon& G) { G.Put(2, TeeAtRow5); },
       [](TTestBrikkon& G) { G.Step(); },
       {"SetCurrentBlock"}},
      {"Step settles, clears a row, next block",
       [](TTestBrikkon& G) {
         G.SetRows(19, {"..33333333"});
         G.Put(1, SquareOnFloorLeft);
       },
       [](TTestBrikkon& G) { G.Step(); },
       {"ScoreChange", "Fall", "SetCurrentBlock"}},
      {"Step settles, no full row, next block",
       [](TTestBrikkon& G) { G.Put(1, SquareOnFloorLeft); },
       [](TTestBrikkon& G) { G.Step(); },
       {"Fall", "SetCurrentBlock"}},
      {"Step settles, clears a row, no room",
       [](TTestBrikkon& G) {
         // Column 5 reaches row 0; after the clear it covers (5, 1), where the square spawns.
         G.SetRows(0, Rows(19, ".....2...."));
         G.SetRows(19, {"..33333333"});
         G.Put(1, SquareOnFloorLeft);
         RandSeed = 0;  // next draw 0: the square
       },
       [](TTestBrikkon& G) { G.Step(); },
       {"ScoreChange", "Fall", "GameOver"}},
      {"Step settles, no full row, no room",
       [ColumnFourFromRow2](TTestBrikkon& G) {
         G.SetRows(2, ColumnFourFromRow2);
         G.Put(1, BlockShapes[0]);
       },
       [](TTestBrikkon& G) { G.Step(); },
       {"Fall", "GameOver"}},
      {"MoveLeft accepted",
       [](TTestBrikkon& G) { G.Put(2, TeeAtRow5); },
       [](TTestBrikkon& G) { G.MoveLeft(); },
       {"SetCurrentBlock"}},
      {"MoveRight accepted",
       [](TTestBrikkon& G) { G.Put(2, TeeAtRow5); },
       [](TTestBrikkon& G) { G.MoveRight(); },
       {"SetCurrentBlock"}},
      {"Rotate accepted",
       [](TTestBrikkon& G) { G.Put(2, TeeAtRow5); },
       [](TTestBrikkon& G) { G.Rotate(); },
       {"SetCurrentBlock"}},
      {"MoveLeft refused",
       [](TTestBrikkon& G) {
         G.Put(2, {{{1, 5}, {0, 5}, {2, 5}, {1, 6}}});
       },
       [](TTestBrikkon& G) { G.MoveLeft(); },
       {}},
      {"MoveRight refused",
       [](TTestBrikkon& G) {
         G.Put(2, {{{8, 5}, {7, 5}, {9, 5}, {8, 6}}});
       },
       [](TTestBrikkon& G) { G.MoveRight(); },
       {}},
      {"Rotate refused", [](TTestBrikkon& G) { G.Put(2, BlockShapes[1]); }, [](TTestBrikkon& G) { G.Rotate(); }, {}},
      {"SetScore", [](TTestBrikkon&) {}, [](TTestBrikkon& G) { G.SetScore(12); }, {"ScoreChange"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestBrikkon Game;
    C.Setup(Game);
    Game.Events.clear();
    C.Op(Game);
    EXPECT_EQ(Game.Events, C.Expected);
  }
}

// ---------------------------------------------------------------------------
// Turns

TEST(Engine, TurnsNeedRoomAboveThePivot) {
  // Each kind's spawn shape moved down two rows (pivot at (4, 2)) and its turn worked out by
  // hand with new X = pX + dY, new Y = pY - dX.
  struct Case {
    std::uint8_t Kind;
    TBlockCells TurnedAtRow2;
  };
  const Case Cases[] = {
      {1, {{{4, 2}, {5, 2}, {4, 1}, {5, 1}}}}, {2, {{{4, 2}, {4, 3}, {4, 1}, {5, 2}}}},
      {3, {{{4, 2}, {4, 3}, {4, 1}, {5, 3}}}}, {4, {{{4, 2}, {4, 3}, {4, 1}, {5, 1}}}},
      {5, {{{4, 2}, {4, 1}, {5, 3}, {5, 2}}}}, {6, {{{4, 2}, {4, 3}, {5, 2}, {5, 1}}}},
      {7, {{{4, 2}, {4, 3}, {4, 1}, {4, 0}}}},
  };
  auto Lowered = [](TBlockCells Cells, int By) {
    for (TBlockCell& C : Cells) C.Y = static_cast<std::uint8_t>(C.Y + By);
    return Cells;
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Kind));
    const TBlockCells& Spawn = BlockShapes[C.Kind - 1u];
    for (int PivotRow = 0; PivotRow <= 2; ++PivotRow) {
      SCOPED_TRACE(PivotRow);
      TTestBrikkon Game;
      const TBlockCells Start = Lowered(Spawn, PivotRow);
      Game.Put(C.Kind, Start);
      Game.Rotate();
      // Row 0 lifts the square right of the pivot to row -1; kind 7's far end needs two rows.
      const bool Accepted = PivotRow == 2 || (PivotRow == 1 && C.Kind != 7);
      if (Accepted) {
        EXPECT_EQ(Game.Current, Lowered(C.TurnedAtRow2, PivotRow - 2));
        EXPECT_EQ(Game.Events, TEventNames{"SetCurrentBlock"});
      } else {
        EXPECT_EQ(Game.Current, Start);
        EXPECT_TRUE(Game.Events.empty());
      }
    }
  }
}

TEST(Engine, TheSquareTurnsItsFootprintAroundThePivot) {
  TTestBrikkon Game;
  Game.Put(1, {{{4, 5}, {4, 6}, {5, 5}, {5, 6}}});  // right and below the pivot
  const TBlockCells Expected[] = {
      {{{4, 5}, {5, 5}, {4, 4}, {5, 4}}},  // right and above
      {{{4, 5}, {4, 4}, {3, 5}, {3, 4}}},  // left and above
      {{{4, 5}, {3, 5}, {4, 6}, {3, 6}}},  // left and below
      {{{4, 5}, {4, 6}, {5, 5}, {5, 6}}},  // back where it started
  };
  for (const TBlockCells& Next : Expected) {
    Game.Rotate();
    EXPECT_EQ(Game.Current, Next);
  }
  EXPECT_EQ(Game.Events.size(), 4u);
}

TEST(Engine, RefusedMovesAndTurnsChangeNothing) {
  struct Case {
    const char* Name;
    Rows Settled;  // rows 3 to 8
    std::uint8_t Kind;
    TBlockCells Cells;
    std::function<void(TBrikkon&)> Op;
  };
  const Rows Open(6, "..........");
  // The four-across block standing upright: pivot, below, above, two above.
  const Case Cases[] = {
      {"MoveLeft at column 0", Open, 3, {{{1, 5}, {0, 5}, {2, 5}, {0, 6}}}, [](TBrikkon& G) { G.MoveLeft(); }},
      {"MoveRight at column 9", Open, 4, {{{8, 5}, {7, 5}, {9, 5}, {9, 6}}}, [](TBrikkon& G) { G.MoveRight(); }},
      {"MoveLeft into a settled square",
       {"..........", "..........", "..5.......", "..........", "..........", ".........."},
       2,
       TeeAtRow5,
       [](TBrikkon& G) { G.MoveLeft(); }},
      {"MoveRight into a settled square",
       {"..........", "..........", "..........", ".....5....", "..........", ".........."},
       2,
       TeeAtRow5,
       [](TBrikkon& G) { G.MoveRight(); }},
      {"Rotate through the left wall", Open, 7, {{{1, 5}, {1, 6}, {1, 4}, {1, 3}}}, [](TBrikkon& G) { G.Rotate(); }},
      {"Rotate through the right wall", Open, 7, {{{9, 5}, {9, 6}, {9, 4}, {9, 3}}}, [](TBrikkon& G) { G.Rotate(); }},
      // The square right of the pivot would go to (4, 4).
      {"Rotate onto a settled square",
       {"..........", "....6.....", "..........", "..........", "..........", ".........."},
       2,
       TeeAtRow5,
       [](TBrikkon& G) { G.Rotate(); }},
      // Lying on the floor, the squares left of the pivot would turn to below it.
      {"Rotate through the floor", Open, 7, {{{4, 19}, {5, 19}, {3, 19}, {2, 19}}}, [](TBrikkon& G) { G.Rotate(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestBrikkon Game;
    Game.SetRows(3, C.Settled);
    Game.Put(C.Kind, C.Cells);
    const bool CanFallBefore = Game.CanFall;
    C.Op(Game);
    EXPECT_EQ(Game.Current, C.Cells);
    EXPECT_EQ(Game.CanFall, CanFallBefore);
    EXPECT_EQ(Game.GetRows(3, 8), C.Settled);
    EXPECT_TRUE(Game.Events.empty());
  }
}

// ---------------------------------------------------------------------------
// Falling and settling

TEST(Engine, MovingOffALedgeLetsTheBlockFallAgain) {
  TTestBrikkon Game;
  Game.SetRows(19, {"444444...."});
  Game.Put(1, {{{5, 17}, {5, 18}, {6, 17}, {6, 18}}});  // resting on (5, 19)
  EXPECT_FALSE(Game.CanFall);

  Game.MoveRight();  // now over columns 6 and 7, both empty in row 19
  EXPECT_TRUE(Game.CanFall);

  Game.Step();
  EXPECT_EQ(Game.Current, (TBlockCells{{{6, 18}, {6, 19}, {7, 18}, {7, 19}}}));
  EXPECT_FALSE(Game.CanFall);
  EXPECT_EQ(Game.Events, (TEventNames{"SetCurrentBlock", "SetCurrentBlock"}));
  EXPECT_EQ(Game.GetRows(18, 19), (Rows{"..........", "444444...."}));

  Game.Step();  // settles: the next Step that finds CanFall false
  EXPECT_EQ(Game.GetRows(18, 19), (Rows{"......11..", "44444411.."}));
  EXPECT_EQ(Game.Events, (TEventNames{"SetCurrentBlock", "SetCurrentBlock", "Fall", "SetCurrentBlock"}));
}

TEST(Engine, SettlingWithoutAFullRowScoresNothing) {
  TTestBrikkon Game;
  Game.SetScore(4);
  Game.SetRows(19, {"..3333333."});
  Game.Put(1, SquareOnFloorLeft);
  Game.Step();
  EXPECT_EQ(Game.GetRows(18, 19), (Rows{"11........", "113333333."}));
  EXPECT_EQ(Game.Score, 4);
  EXPECT_EQ(Game.Events, (TEventNames{"Fall", "SetCurrentBlock"}));
}

TEST(Engine, RowsClearedAtOnceScoreOneThreeFiveTen) {
  // The four-across block upright in column 9, rows 16-19, its pivot on row 18 (far end up)
  // or row 17 (far end down), so the cleared rows reach two rows above or below the pivot.
  // The bottom N rows wait only for column 9, the rows above them also lack column 0.
  const TBlockCells PivotOn18 = {{{9, 18}, {9, 19}, {9, 17}, {9, 16}}};
  const TBlockCells PivotOn17 = {{{9, 17}, {9, 16}, {9, 18}, {9, 19}}};
  struct Case {
    int FullRows;
    std::int32_t Points;
    TBlockCells Upright;
  };
  const Case Cases[] = {{1, 1, PivotOn18},  {2, 3, PivotOn18}, {3, 5, PivotOn18},
                        {4, 10, PivotOn18}, {1, 1, PivotOn17}, {4, 10, PivotOn17}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.FullRows << " rows, pivot on row " << int{C.Upright[0].Y});
    TTestBrikkon Game;
    Game.SetScore(100);
    Game.SetRows(15, {"..6......."});
    for (int R = 16; R <= 19; ++R) Game.SetRows(R, {R >= 20 - C.FullRows ? "222222222." : ".22222222."});
    Game.Put(7, C.Upright);
    Game.Step();

    EXPECT_EQ(Game.Score, 100 + C.Points);
    EXPECT_EQ(Game.Events, (TEventNames{"ScoreChange", "Fall", "SetCurrentBlock"}));
    // Everything above the cleared rows comes down by their number.
    Rows Expected(static_cast<std::size_t>(C.FullRows), "..........");
    Expected.push_back("..6.......");
    for (int R = 0; R < 4 - C.FullRows; ++R) Expected.push_back(".222222227");
    EXPECT_EQ(Game.GetRows(15, 19), Expected);
  }
}

TEST(Engine, SeparateFullRowsAreBothRemoved) {
  TTestBrikkon Game;
  Game.SetRows(0, {"7........."});  // the top row is emptied by each removal
  Game.SetRows(15, {
                       "6.........",
                       ".........5",
                       ".222222222",
                       ".33333333.",  // stays: column 9 is open
                       "..44444444",
                   });
  // Three down column 0 with a foot at (1, 19): fills rows 17 and 19, not row 18.
  const TBlockCells Settling = {{{0, 18}, {0, 19}, {0, 17}, {1, 19}}};
  Game.Put(3, Settling);

  Rows BoardInFall;
  std::int32_t ScoreInFall = -1;
  TBlockCells CurrentInFall{};
  TTestBrikkon::Also(Game.OnFall, [&] {
    BoardInFall = Game.GetRows(15, 19);
    ScoreInFall = Game.Score;
    CurrentInFall = Game.Current;
  });
  Rows BoardInScoreChange;
  TTestBrikkon::Also(Game.OnScoreChange, [&] { BoardInScoreChange = Game.GetRows(15, 19); });

  Game.Step();

  const Rows Expected = {
      "..........", "..........", "6.........", ".........5",
      "333333333.",  // the old row 18
  };
  EXPECT_EQ(Game.GetRows(15, 19), Expected);
  EXPECT_EQ(Game.GetRows(0, 3), (Rows{"..........", "..........", "7.........", ".........."}));
  EXPECT_EQ(Game.Score, 3);
  EXPECT_EQ(Game.Events, (TEventNames{"ScoreChange", "Fall", "SetCurrentBlock"}));
  // Both handlers already see the rows gone and the points counted, and the settled block
  // is still the current one.
  EXPECT_EQ(BoardInScoreChange, Expected);
  EXPECT_EQ(BoardInFall, Expected);
  EXPECT_EQ(ScoreInFall, 3);
  EXPECT_EQ(CurrentInFall, Settling);
}

// ---------------------------------------------------------------------------
// The end of a game

TEST(Engine, ASpawnWithoutRoomEndsTheGame) {
  TTestBrikkon Game;
  Game.SetScore(9);
  Game.SetRows(2, Rows(18, "....2....."));
  Game.Put(6, BlockShapes[5]);  // rests on (4, 2)
  Game.Events.clear();
  const std::uint32_t SeedBefore = RandSeed;

  bool OverInHandler = false;
  TBlockCells CurrentInHandler{};
  TTestBrikkon::Also(Game.OnGameOver, [&] {
    OverInHandler = Game.GameOver;
    CurrentInHandler = Game.Current;
  });
  Game.Step();

  EXPECT_EQ(Game.Events, (TEventNames{"Fall", "GameOver"}));
  EXPECT_TRUE(Game.GameOver);
  EXPECT_TRUE(OverInHandler);
  EXPECT_EQ(CurrentInHandler, BlockShapes[5]);
  // The settled block stays current and is part of the board.
  EXPECT_EQ(Game.Current, BlockShapes[5]);
  EXPECT_EQ(Game.CurrentKind, 6);
  EXPECT_FALSE(Game.CanFall);
  EXPECT_EQ(Game.GetRows(0, 2), (Rows{"...66.....", "....66....", "....2....."}));
  EXPECT_EQ(Game.Score, 9);
  EXPECT_NE(RandSeed, SeedBefore);  // a kind was drawn before the spawn failed
}

TEST(Engine, AfterTheGameIsOverOnlyNewGameAndSetScoreWork) {
  TTestBrikkon Game;
  Game.SetRows(19, {"1234567..."});
  Game.Put(2, TeeAtRow5);  // every move, turn and step would be accepted
  Game.EndGame();
  EXPECT_EQ(Game.Events, TEventNames{"GameOver"});
  Game.Events.clear();

  const std::uint32_t Seed = 5;
  RandSeed = Seed;
  const std::function<void(TTestBrikkon&)> Ops[] = {
      [](TTestBrikkon& G) { G.Step(); }, [](TTestBrikkon& G) { G.MoveLeft(); }, [](TTestBrikkon& G) { G.MoveRight(); },
      [](TTestBrikkon& G) { G.Rotate(); }, [](TTestBrikkon& G) { G.NewBlock(); }};
  for (const auto& Op : Ops) {
    Op(Game);
    EXPECT_TRUE(Game.Events.empty());
    EXPECT_EQ(Game.Current, TeeAtRow5);
    EXPECT_EQ(Game.CurrentKind, 2);
    EXPECT_TRUE(Game.CanFall);
    EXPECT_TRUE(Game.GameOver);
    EXPECT_EQ(Game.GetRows(19, 19), Rows{"1234567..."});
    EXPECT_EQ(RandSeed, Seed);  // no kind drawn
  }

  Game.SetScore(Game.Score);
  EXPECT_EQ(Game.Events, TEventNames{"ScoreChange"});
  Game.Events.clear();

  Game.NewGame();
  EXPECT_EQ(Game.Events, (TEventNames{"ScoreChange", "SetCurrentBlock", "NewGame"}));
  EXPECT_FALSE(Game.GameOver);
  EXPECT_TRUE(Game.BoardEmpty());
}

TEST(Engine, NewGameDuringAGameStartsAfresh) {
  TTestBrikkon Game;
  Game.SetScore(42);
  Game.SetRows(17, {"......3...", "...5555...", "5555.55555"});
  Game.Put(4, {{{7, 9}, {6, 9}, {8, 9}, {8, 10}}});
  RandSeed = 1;  // next draw 0: the square

  struct Seen {
    bool BoardEmpty = false, GameOver = true;
    std::int32_t Score = -1;
    TBlockCells Current{};
  };
  Seen InScoreChange, InNewGame;
  auto Look = [&Game](Seen& S) { S = {Game.BoardEmpty(), Game.GameOver, Game.Score, Game.Current}; };
  TTestBrikkon::Also(Game.OnScoreChange, [&] { Look(InScoreChange); });
  TTestBrikkon::Also(Game.OnNewGame, [&] { Look(InNewGame); });

  Game.NewGame();

  EXPECT_EQ(Game.Events, (TEventNames{"ScoreChange", "SetCurrentBlock", "NewGame"}));
  // The score is reset on an emptied board while the old block is still current.
  EXPECT_TRUE(InScoreChange.BoardEmpty);
  EXPECT_FALSE(InScoreChange.GameOver);
  EXPECT_EQ(InScoreChange.Score, 0);
  EXPECT_EQ(InScoreChange.Current, (TBlockCells{{{7, 9}, {6, 9}, {8, 9}, {8, 10}}}));
  // By the end the first block of the new game is current.
  EXPECT_TRUE(InNewGame.BoardEmpty);
  EXPECT_EQ(InNewGame.Score, 0);
  EXPECT_EQ(InNewGame.Current, BlockShapes[0]);
  EXPECT_EQ(Game.CurrentKind, 1);
  EXPECT_TRUE(Game.CanFall);
}

TEST(Engine, SetScoreReportsEvenAnUnchangedValue) {
  TTestBrikkon Game;
  Game.Events.clear();
  Game.SetScore(0);
  Game.SetScore(-7);
  EXPECT_EQ(Game.Score, -7);
  EXPECT_EQ(Game.Events, (TEventNames{"ScoreChange", "ScoreChange"}));
}

}  // namespace
