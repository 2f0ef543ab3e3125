// The layout, the redraw marks and the frame: everything the game window draws.
// Handlers only add marks; frames are drawn from the idle handler.
#include <cstdint>
#include <string>

#include "BrikkonCtrl.h"
#include "BrikkonFrm.h"
#include "Classes.h"
#include "DXDraws.h"
#include "Graphics.h"
#include "RedrawSet.h"
#include "SysUtils.h"

void TBrikkonForm::DXDrawInitializeSurface(TObject* /*Sender*/) {
  // Ten columns and twenty rows, with room for six squares on either side of the
  // board (menu column on the left, score box on the right) and five pixels around.
  CellSize = (DXDraw->SurfaceHeight() - 10) / 20;
  if ((DXDraw->SurfaceWidth() - 10) / 22 < CellSize) CellSize = (DXDraw->SurfaceWidth() - 10) / 22;
  BoardTop = (DXDraw->SurfaceHeight() - 20 * CellSize) / 2;
  BoardLeft = (DXDraw->SurfaceWidth() - 10 * CellSize) / 2;
  RedrawSet.MarkAll();
}

void TBrikkonForm::RepaintAll(TObject* /*Sender*/) { RedrawSet.MarkAll(); }

void TBrikkonForm::SetViewMode(TViewMode Value) {
  if (Value == ViewMode) return;
  ViewMode = Value;
  RedrawSet.MarkAll();
}

void TBrikkonForm::RenderFrame() {
  if (!DXDraw->CanDraw()) return;

  if (RedrawSet.Marked(rrMenu)) {
    DrawMenu();
    // The menu clears the whole surface, so what lay on it must be drawn again. The
    // banner too while the game is over; otherwise a click on a button would wipe it.
    RedrawSet.Mark(rrScore);
    RedrawSet.Mark(rrBoard);
    if (Game->GameOver) RedrawSet.Mark(rrCurtain);
  }

  if (ViewMode == vmGame) {
    if (RedrawSet.Marked(rrBoard)) {
      DrawBoard();
      DrawCurrentBlock();
    }
    if (RedrawSet.Marked(rrScore)) DrawScore();
    if (Game->GameOver && RedrawSet.Marked(rrCurtain)) DrawCurtain();
  } else if (ViewMode == vmHighScores) {
    if (RedrawSet.Marked(rrMenu)) DrawHighScores();
  }

  DXDraw->Flip();
  RedrawSet.Carry(PageFlipping);
}

void TBrikkonForm::DrawMenu() {
  TDirectDrawSurface& Surface = *DXDraw->Surface();
  const int c = CellSize;
  Surface.Fill(0);
  ImageList->Items[imgNewGame].StretchDraw(Surface, Rect(c, c, 6 * c, 2 * c), 0);
  ImageList->Items[FullScreen->Checked ? imgFullScreenOn : imgFullScreenOff].StretchDraw(
      Surface, Rect(c, 3 * c, 6 * c, 4 * c), 0);
  ImageList->Items[ViewMode == vmHighScores ? imgHighScoresOn : imgHighScoresOff].StretchDraw(
      Surface, Rect(c, 5 * c, 6 * c, 6 * c), 0);
  ImageList->Items[imgExit].StretchDraw(Surface, Rect(c, 9 * c, 6 * c, 10 * c), 0);
  ImageList->Items[SoundEnabled->Checked ? imgSoundOn : imgSoundOff].StretchDraw(Surface, Rect(c, 7 * c, 6 * c, 8 * c),
                                                                                 0);
}

void TBrikkonForm::DrawBoard() {
  TDirectDrawSurface& Surface = *DXDraw->Surface();
  const int c = CellSize;
  ImageList->Items[imgBackground].StretchDraw(Surface, Rect(BoardLeft, BoardTop, BoardLeft + 10 * c, BoardTop + 20 * c),
                                              0);
  for (std::uint8_t Col = 0; Col < BoardCols; ++Col) {
    for (std::uint8_t Row = 0; Row < BoardRows; ++Row) {
      const std::uint8_t Kind = Game->Cell(Row, Col);
      // Every settled kind is drawn, 2 included: skipping it would leave holes in the heap.
      if (Kind == 0) continue;
      ImageList->Items[Kind].DrawRotate(Surface, BoardLeft + Col * c, BoardTop + Row * c, c, c, 0, 0.0, 0.0, 0);
    }
  }
}

void TBrikkonForm::DrawCurrentBlock() {
  TDirectDrawSurface& Surface = *DXDraw->Surface();
  const int c = CellSize;
  for (const TBlockCell& Cell : Game->Current) {
    ImageList->Items[Game->CurrentKind].DrawRotate(Surface, BoardLeft + Cell.X * c, BoardTop + Cell.Y * c, c, c, 0, 0.0,
                                                   0.0, 0);
  }
}

void TBrikkonForm::DrawScore() {
  TDirectDrawSurface& Surface = *DXDraw->Surface();
  const int c = CellSize;
  const int h = (17 * c) / 12;  // keeps the 12:17 shape of the digits
  Surface.FillRect(Rect(BoardLeft + 12 * c, BoardTop + 10 * c, BoardLeft + 16 * c, BoardTop + 10 * c + h), 0);
  int x = BoardLeft + 15 * c;
  std::int32_t s = Game->Score;
  // Least significant digit in column 15, the others leftwards; a fifth digit falls outside the box.
  do {
    ImageList->Items[imgDigit0 + s % 10].StretchDraw(Surface, Rect(x, BoardTop + 10 * c, x + c, BoardTop + 10 * c + h),
                                                     0);
    x -= c;
    s /= 10;
  } while (s != 0);
}

void TBrikkonForm::DrawCurtain() {
  TDirectDrawSurface& Surface = *DXDraw->Surface();
  const int c = CellSize;
  ImageList->Items[imgGameOver].StretchDraw(
      Surface, Rect(BoardLeft, BoardTop + CurtainRow * c, BoardLeft + 10 * c, BoardTop + (CurtainRow + 2) * c), 0);
}

void TBrikkonForm::DrawHighScores() {
  TCanvas& Canvas = DXDraw->Surface()->Canvas();
  struct TReleaseOnExit {
    TCanvas& Canvas;
    ~TReleaseOnExit() { Canvas.Release(); }
  } Guard{Canvas};
  const int c = CellSize;
  Canvas.Brush.Color = clBlack;
  Canvas.Font.Color = clRed;
  Canvas.Font.Height = c;  // one line of text is one square high
  for (int i = 1; i <= HighScoreTable->Count; ++i) {
    const int RowTop = BoardTop + (i - 1) * c;
    const int RowBottom = BoardTop + i * c;
    // "%d: %s" with the place and the name (built by hand: a name may hold any byte).
    const std::string Text = IntToStr(i) + ": " + HighScoreTable->GetName(i);
    Canvas.TextRect(Rect(BoardLeft, RowTop, BoardLeft + 10 * c, RowBottom), BoardLeft, RowTop, Text);
    const std::string ScoreText = IntToStr(HighScoreTable->GetScore(i));
    const int ScoreWidth = Canvas.TextWidth(ScoreText);
    // The score ends at the board's right edge; its black box covers the end of a long name.
    Canvas.TextRect(Rect(BoardLeft + 10 * c - ScoreWidth, RowTop, BoardLeft + 10 * c, RowBottom),
                    BoardLeft + 10 * c - ScoreWidth, RowTop, ScoreText);
  }
}
