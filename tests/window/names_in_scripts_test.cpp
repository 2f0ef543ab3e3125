// The HIGH SCORES view with names in several scripts: the letters the interface font lacks
// come from another font, and every score still ends at the board's right edge, drawn the same
// whatever name stands before it.
#include "BrikkonFrm.h"
#include "Graphics.h"
#include "WindowFixture.h"
#include <string>

namespace {

TEST_F(BrikkonWindowTest, MixedScriptNamesKeepTheScoresRightAligned) {
  Start();
  const std::string Names[] = {"Ann", "李小龍", "Ann 東京 Bo", "さくら Zoë", "김민수김민수김민수김민수김민수"};
  for (const std::string& Name : Names) Form->HighScoreTable->Add(7, Name);
  Form->HighScores->Execute();
  Settle();
  ASSERT_EQ(Form->ViewMode, vmHighScores);

  const int c = CellSize;
  const int Right = BoardLeft + 10 * c;
  TCanvas& Canvas = Form->DXDraw->Surface()->Canvas();
  Canvas.Font.Height = c;
  const int ScoreWidth = Canvas.TextWidth("7");
  ASSERT_GT(ScoreWidth, 0);
  const auto RowTop = [c](int Place) { return BoardTop + (Place - 1) * c; };
  for (int Place = 2; Place <= 5; ++Place) {
    // The score's box matches the first row's pixel for pixel, and nothing spills past the edge.
    for (int Y = 0; Y < c; ++Y) {
      for (int X = Right - ScoreWidth; X < Right; ++X)
        ASSERT_EQ(Pixel(X, RowTop(Place) + Y), Pixel(X, RowTop(1) + Y)) << "row " << Place << " at " << X << "," << Y;
      ASSERT_EQ(Pixel(Right, RowTop(Place) + Y), colour::Black) << "row " << Place;
    }
    // The name has ink of its own between the place and the score.
    bool Ink = false;
    for (int Y = RowTop(Place); Y < RowTop(Place) + c && !Ink; ++Y)
      for (int X = BoardLeft + 2 * c; X < BoardLeft + 4 * c && !Ink; ++X) Ink = colour::IsRedInk(Pixel(X, Y));
    EXPECT_TRUE(Ink) << Names[Place - 1];
  }
}

}  // namespace
