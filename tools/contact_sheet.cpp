// Draws all 27 pictures of the picture list, through the game's own drawing component and at
// the cell sizes 10, 16, 23 and 40, into one 24-bit BMP file, so that the artwork can be judged
// as a player sees it: blocks one cell square, digits one cell wide and 17/12 of a cell high,
// the banner 10 × 2 cells, the buttons 5 × 1 cells.
//
//   cmake -S . -B build -DBRIKKON_TOOLS=ON && cmake --build build --target contact_sheet
//   build/tools/contact_sheet sheet.bmp && convert sheet.bmp sheet.png
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BrikkonAssets.h"
#include "DXDraws.h"
#include "Forms.h"
#include "SysUtils.h"

namespace {

constexpr int CellSizes[] = {10, 16, 23, 40};
constexpr int Margin = 12;
// Device values of the 32-bit drawing layout, 0x00RRGGBB.
constexpr std::uint32_t SheetGrey = 0x404040;

// A caption line, two rows of pictures 2½ cells high each, and a cell of space.
constexpr int CaptionHeight = 18;
int BandHeight(int C) { return CaptionHeight + 6 * C; }

int SheetWidth() { return Margin * 2 + 32 * CellSizes[3]; }

int SheetHeight() {
  int Height = Margin;
  for (int C : CellSizes) Height += BandHeight(C);
  return Height;
}

// One band of the sheet for cell size C, from the top edge Y.
void DrawBand(TDirectDrawSurface& Surface, TPictureCollection& Pictures, int C, int Y) {
  TCanvas& Canvas = Surface.Canvas();
  Canvas.Brush.Color = RGBColor(0x40, 0x40, 0x40);
  Canvas.Font.Color = clWhite;
  Canvas.Font.Height = 14;
  Canvas.TextRect(Rect(Margin, Y, Margin + 200, Y + 16), Margin, Y, Format("cell size %d", C));
  Y += CaptionHeight;

  // The well's background (as a 2 × 2 cell piece), the seven blocks side by side as they lie
  // on the board, then the ten digits as the score shows them.
  int X = Margin;
  Pictures[0].StretchDraw(Surface, Rect(X, Y, X + 2 * C, Y + 2 * C), 0);
  // Blocks on the background piece: two of them, touching, as settled squares are drawn.
  Pictures[1].DrawRotate(Surface, X, Y + C, C, C, 0, 0.0, 0.0, 0);
  Pictures[6].DrawRotate(Surface, X + C, Y + C, C, C, 0, 0.0, 0.0, 0);
  X += 2 * C + C / 2;
  for (int Kind = 1; Kind <= 7; ++Kind) Pictures[Kind].DrawRotate(Surface, X + (Kind - 1) * C, Y, C, C, 0, 0.0, 0.0, 0);
  X += 7 * C + C / 2;
  const int DigitHeight = (17 * C) / 12;
  for (int Digit = 0; Digit <= 9; ++Digit)
    Pictures[8 + Digit].StretchDraw(Surface, Rect(X + Digit * C, Y, X + (Digit + 1) * C, Y + DigitHeight), 0);
  Y += 2 * C + C / 2;

  // The banner, then the buttons: the four of the first row, the other four below.
  X = Margin;
  Pictures[18].StretchDraw(Surface, Rect(X, Y, X + 10 * C, Y + 2 * C), 0);
  X += 10 * C + C / 2;
  for (int I = 0; I < 8; ++I) {
    const int Left = X + (I % 4) * (5 * C + C / 2);
    const int Top = Y + (I / 4) * (C + C / 2);
    Pictures[19 + I].StretchDraw(Surface, Rect(Left, Top, Left + 5 * C, Top + C), 0);
  }
}

void Put(std::ofstream& Out, std::uint32_t Value, int Bytes) {
  for (int I = 0; I < Bytes; ++I) Out.put(static_cast<char>((Value >> (8 * I)) & 0xFF));
}

void SaveBmp(const TDirectDrawSurface& Surface, const std::string& Path) {
  const int Width = Surface.Width();
  const int Height = Surface.Height();
  const int RowBytes = (Width * 3 + 3) / 4 * 4;
  std::ofstream Out(Path, std::ios::binary);
  if (!Out) throw Exception("Cannot write " + Path);
  Out.put('B');
  Out.put('M');
  Put(Out, static_cast<std::uint32_t>(54 + RowBytes * Height), 4);
  Put(Out, 0, 4);
  Put(Out, 54, 4);
  Put(Out, 40, 4);
  Put(Out, static_cast<std::uint32_t>(Width), 4);
  Put(Out, static_cast<std::uint32_t>(Height), 4);
  Put(Out, 1, 2);
  Put(Out, 24, 2);
  Put(Out, 0, 4);
  Put(Out, static_cast<std::uint32_t>(RowBytes * Height), 4);
  Put(Out, 2835, 4);
  Put(Out, 2835, 4);
  Put(Out, 0, 4);
  Put(Out, 0, 4);
  for (int Y = Height - 1; Y >= 0; --Y) {
    for (int X = 0; X < Width; ++X) Put(Out, Surface.Pixel(X, Y), 3);  // stored blue, green, red
    for (int Pad = Width * 3; Pad < RowBytes; ++Pad) Out.put(0);
  }
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", Argv[0]);
    return 2;
  }
  // No display is needed: the sheet is drawn off screen.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  try {
    TApplication App;
    auto* Form = App.CreateForm<TDXForm>();
    Form->Caption = "Contact sheet";
    Form->ClientWidth = SheetWidth();
    Form->ClientHeight = SheetHeight();
    auto Draw = std::make_unique<TDXDraw>(*Form);
    auto Images = std::make_unique<TDXImageList>(*Draw);
    for (int I = 0; I < BrikkonAssets::PictureCount; ++I)
      Images->Items.Add(BrikkonAssets::PictureName(I), BrikkonAssets::Picture(I));
    Form->Show();
    if (!Draw->CanDraw()) throw Exception("The drawing surface could not be set up");
    TDirectDrawSurface& Surface = *Draw->Surface();
    Surface.Fill(SheetGrey);
    int Y = Margin;
    for (int C : CellSizes) {
      DrawBand(Surface, Images->Items, C, Y);
      Y += BandHeight(C);
    }
    Surface.Canvas().Release();
    SaveBmp(Surface, Argv[1]);
    Images.reset();
    Draw.reset();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
  return 0;
}
