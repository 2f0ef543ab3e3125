// The game logic: the well, the seven shapes, the falling block, gravity, turns,
// settling, row clearing, scoring and the end of a game. Knows nothing of the
// screen, the clock, the keyboard, sound or the settings store.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class TBrikkon;

// A notify event: the sender is always the engine. An event without a handler is skipped.
using TNotifyEvent = std::function<void(TBrikkon* Sender)>;

// One square of a block. Arithmetic on X and Y is unsigned 8-bit: a square moved
// left of column 0 or above row 0 wraps to 255 and is rejected as off the board.
struct TBlockCell {
  std::uint8_t X = 0;
  std::uint8_t Y = 0;
  friend bool operator==(const TBlockCell&, const TBlockCell&) = default;
};

// Four squares; element 0 is the pivot the block turns about.
using TBlockCells = std::array<TBlockCell, 4>;

inline constexpr int BoardRows = 20;
inline constexpr int BoardCols = 10;

// Spawn position of each kind; entry k-1 holds kind k.
extern const std::array<TBlockCells, 7> BlockShapes;

class TBrikkon {
 public:
  TBrikkon();
  virtual ~TBrikkon() = default;
  TBrikkon(const TBrikkon&) = delete;
  TBrikkon& operator=(const TBrikkon&) = delete;

  // State, read by the window. Written only through the operations below.
  std::array<std::array<std::uint8_t, BoardCols>, BoardRows> Board{};  // [row][column]
  TBlockCells Current{};
  bool CanFall = false;
  std::uint8_t CurrentKind = 0;
  bool GameOver = false;
  std::int32_t Score = 0;

  TNotifyEvent OnSetCurrentBlock;
  TNotifyEvent OnFall;
  TNotifyEvent OnScoreChange;
  TNotifyEvent OnGameOver;
  TNotifyEvent OnNewGame;

  void NewGame();
  void Step();
  void MoveLeft();
  void MoveRight();
  void Rotate();
  void SetScore(std::int32_t Value);
  std::uint8_t Cell(std::uint8_t Row, std::uint8_t Col) const;

 protected:
  void NewBlock();
  bool CanPlace(const TBlockCells& Cells) const;
  void SetCurrentBlock(const TBlockCells& Cells);
  void EndGame();

 private:
  void Fire(const TNotifyEvent& Event);
};
