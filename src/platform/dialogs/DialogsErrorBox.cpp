// The error box. Unlike a box of the system's, it runs the program's own nested loop, so the
// game's clock ticks and its frames are drawn behind it, as behind the name prompt.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes.h"
#include "DXDraws.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Graphics.h"
#include "Keys.h"
#include "SysUtils.h"
#include "Utf8.h"
#include "detail/ErrorBoxForm.h"
#include "detail/ModalDialog.h"

namespace detail {
namespace {

constexpr int MinTextWidth = 220;
constexpr int MaxTextWidth = 520;
constexpr int LineHeight = TModalDialog::FontHeight + 3;

}  // namespace

TErrorBoxForm::TErrorBoxForm(const std::string& ACaption, const std::string& AMessage) : TModalDialog(ACaption) {
  OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState) { KeyDown(Key); };
  DXDraw.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
    if (Contains(OkRect, X, Y)) Accept();
  };

  Lines = Wrap(AMessage, MaxTextWidth);
  int Widest = 0;
  for (const std::string& Line : Lines) Widest = std::max(Widest, TextWidth(Line));
  const int Width = std::clamp(Widest, MinTextWidth, MaxTextWidth) + 2 * Margin;
  TextRect = Rect(Margin, Margin + 4, Width - Margin, Margin + 4 + static_cast<int>(Lines.size()) * LineHeight);
  const int ButtonTop = TextRect.Bottom + 14;
  OkRect = Rect((Width - ButtonWidth) / 2, ButtonTop, (Width + ButtonWidth) / 2, ButtonTop + ButtonHeight);
  ClientWidth = Width;
  ClientHeight = ButtonTop + ButtonHeight + Margin;
}

TErrorBoxForm::~TErrorBoxForm() = default;

// Lines of the message broken at its line breaks, then between words; a word wider than the box
// (a long path) is broken between characters.
std::vector<std::string> TErrorBoxForm::Wrap(const std::string& Message, int Width) {
  std::vector<std::string> Result;
  std::size_t Start = 0;
  while (Start <= Message.size()) {
    std::size_t End = Message.find('\n', Start);
    if (End == std::string::npos) End = Message.size();
    std::string Rest = Message.substr(Start, End - Start);
    if (!Rest.empty() && Rest.back() == '\r') Rest.pop_back();
    do {
      if (TextWidth(Rest) <= Width) {
        Result.push_back(Rest);
        break;
      }
      // The longest start that fits, ending at a space when there is one.
      std::size_t Fit = 0;
      for (std::size_t Cut = 1; Cut <= Rest.size(); ++Cut) {
        if (Cut < Rest.size() && Utf8::IsContinuationByte(Rest[Cut])) continue;
        if (TextWidth(Rest.substr(0, Cut)) > Width) break;
        Fit = Cut;
      }
      if (Fit == 0) Fit = 1;
      while (Fit < Rest.size() && Utf8::IsContinuationByte(Rest[Fit])) ++Fit;
      const std::size_t Space = Rest.rfind(' ', Fit);
      const std::size_t Cut = (Space != std::string::npos && Space > 0 && Fit < Rest.size()) ? Space : Fit;
      Result.push_back(Rest.substr(0, Cut));
      Rest.erase(0, Cut);
      while (!Rest.empty() && Rest.front() == ' ') Rest.erase(0, 1);
    } while (!Rest.empty());
    Start = End + 1;
  }
  return Result;
}

void TErrorBoxForm::KeyDown(std::uint16_t Key) {
  if (Key == VK_RETURN || Key == VK_SPACE) Accept();
  if (Key == VK_ESCAPE) Cancel();
}

void TErrorBoxForm::Paint(TDirectDrawSurface& Surface) {
  TCanvas& Canvas = Surface.Canvas();
  Canvas.Font.Height = FontHeight;
  Canvas.Font.Color = clBlack;
  Canvas.Brush.Color = clBtnFace;
  int LineTop = TextRect.Top;
  for (const std::string& Line : Lines) {
    Canvas.TextRect(Rect(TextRect.Left, LineTop, TextRect.Right, LineTop + LineHeight), TextRect.Left, LineTop + 1,
                    Line);
    LineTop += LineHeight;
  }
  DrawButton(Surface, OkRect, "OK", true);
}

}  // namespace detail

void ShowErrorBox(const std::string& Caption, const std::string& Message) {
  if (Application == nullptr) throw Exception("The error box needs the application object");
  detail::TErrorBoxForm Box(Caption, Message);
  Box.ShowModal();
}
