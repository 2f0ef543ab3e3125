#include "BrikkonCtrl.h"
#include <array>
#include <cstddef>
#include <cstdint>

#include "SysRandom.h"

// Every kind spawns with its pivot at column 4, row 0, in one fixed orientation.
const std::array<TBlockCells, 7> BlockShapes = {{
    {{{4, 0}, {4, 1}, {5, 0}, {5, 1}}},  // 1: two-by-two square, pivot at its top left
    {{{4, 0}, {3, 0}, {5, 0}, {4, 1}}},  // 2: three across, one under the middle
    {{{4, 0}, {3, 0}, {5, 0}, {3, 1}}},  // 3: three across, one under the left end
    {{{4, 0}, {3, 0}, {5, 0}, {5, 1}}},  // 4: three across, one under the right end
    {{{4, 0}, {5, 0}, {3, 1}, {4, 1}}},  // 5: two across over two across shifted left
    {{{4, 0}, {3, 0}, {4, 1}, {5, 1}}},  // 6: two across over two across shifted right
    {{{4, 0}, {3, 0}, {5, 0}, {6, 0}}},  // 7: four across, pivot second from the left
}};

namespace {

// Shifts all four squares in unsigned 8-bit arithmetic: a square pushed off the
// left or top edge wraps to 255 and CanPlace turns it away.
TBlockCells Shifted(TBlockCells Cells, int DX, int DY) {
  for (TBlockCell& C : Cells) {
    C.X = static_cast<std::uint8_t>(C.X + DX);
    C.Y = static_cast<std::uint8_t>(C.Y + DY);
  }
  return Cells;
}

// Points for the rows one settling block clears at once (index = rows cleared).
constexpr std::array<std::int32_t, 5> RowPoints = {0, 1, 3, 5, 10};

}  // namespace

TBrikkon::TBrikkon() {
  // All fields start zeroed by their initialisers and no handler can be attached
  // yet, so the first game starts silently.
  NewGame();
}

void TBrikkon::NewGame() {
  GameOver = false;
  for (auto& Row : Board) Row.fill(0);
  SetScore(0);
  NewBlock();
  Fire(OnNewGame);
}

void TBrikkon::NewBlock() {
  if (GameOver) return;
  const std::uint32_t K = Random(7);
  const TBlockCells& Candidate = BlockShapes[K];
  if (CanPlace(Candidate)) {
    CurrentKind = static_cast<std::uint8_t>(K + 1);
    SetCurrentBlock(Candidate);
  } else {
    // Current, CurrentKind and CanFall keep describing the block that settled last.
    EndGame();
  }
}

bool TBrikkon::CanPlace(const TBlockCells& Cells) const {
  for (const TBlockCell& C : Cells) {
    if (C.X > 9 || C.Y > 19 || Board[C.Y][C.X] != 0) return false;
  }
  return true;
}

void TBrikkon::SetCurrentBlock(const TBlockCells& Cells) {
  Current = Cells;
  CanFall = CanPlace(Shifted(Cells, 0, 1));
  Fire(OnSetCurrentBlock);
}

void TBrikkon::MoveLeft() {
  if (GameOver) return;
  const TBlockCells Candidate = Shifted(Current, -1, 0);
  if (CanPlace(Candidate)) SetCurrentBlock(Candidate);
}

void TBrikkon::MoveRight() {
  if (GameOver) return;
  const TBlockCells Candidate = Shifted(Current, 1, 0);
  if (CanPlace(Candidate)) SetCurrentBlock(Candidate);
}

void TBrikkon::Rotate() {
  if (GameOver) return;
  // Rows count downward, so this is a counter-clockwise quarter turn on screen:
  // right of the pivot goes above it, above goes left, left goes below, below goes right.
  // No wall kick: the turn either fits where it is or is refused.
  TBlockCells Candidate = Current;
  const std::uint8_t PX = Current[0].X;
  const std::uint8_t PY = Current[0].Y;
  for (std::size_t I = 1; I < Candidate.size(); ++I) {
    const auto DX = static_cast<std::uint8_t>(Current[I].X - PX);
    const auto DY = static_cast<std::uint8_t>(Current[I].Y - PY);
    Candidate[I].X = static_cast<std::uint8_t>(PX + DY);
    Candidate[I].Y = static_cast<std::uint8_t>(PY - DX);
  }
  if (CanPlace(Candidate)) SetCurrentBlock(Candidate);
}

void TBrikkon::Step() {
  if (GameOver) return;
  if (CanFall) {
    SetCurrentBlock(Shifted(Current, 0, 1));
    return;
  }

  for (const TBlockCell& C : Current) Board[C.Y][C.X] = CurrentKind;

  // No square of any shape lies more than two rows from its pivot, and only rows
  // holding a square of this block can have become full, so five rows suffice.
  // Scanning downward is safe: removing row r only moves rows already examined.
  int Cleared = 0;
  const int PY = Current[0].Y;
  for (int R = PY - 2; R <= PY + 2; ++R) {
    if (R < 0 || R >= BoardRows) continue;
    bool Full = true;
    for (std::uint8_t Square : Board[static_cast<std::size_t>(R)]) {
      if (Square == 0) {
        Full = false;
        break;
      }
    }
    if (!Full) continue;
    for (int Above = R; Above > 0; --Above) {
      Board[static_cast<std::size_t>(Above)] = Board[static_cast<std::size_t>(Above - 1)];
    }
    Board[0].fill(0);
    ++Cleared;
  }

  if (Cleared > 0) {
    // Added directly, not through SetScore, so the settle fires OnScoreChange once.
    // The sum wraps like any signed 32-bit sum instead of overflowing.
    Score = static_cast<std::int32_t>(static_cast<std::uint32_t>(Score) +
                                      static_cast<std::uint32_t>(RowPoints[static_cast<std::size_t>(Cleared)]));
    Fire(OnScoreChange);
  }
  Fire(OnFall);
  NewBlock();
}

void TBrikkon::SetScore(std::int32_t Value) {
  Score = Value;
  Fire(OnScoreChange);
}

std::uint8_t TBrikkon::Cell(std::uint8_t Row, std::uint8_t Col) const { return Board[Row][Col]; }

void TBrikkon::EndGame() {
  // GameOver is set first so that anything a handler runs (a nested message loop)
  // finds the game already over.
  GameOver = true;
  Fire(OnGameOver);
}

void TBrikkon::Fire(const TNotifyEvent& Event) {
  if (Event) Event(this);
}
