// What the program's dialogs (the text prompt, the error box) share: a small window of its own,
// centred on the screen, modal for the main window, drawn with the same surface and canvas as
// the game, and a nested message loop that keeps the game's timer and idle drawing going while
// it drops the other windows' keys and clicks. Platform-internal.
#pragma once

#include <string>

#include "DXDraws.h"
#include "Forms.h"

namespace detail {

class TModalDialog : public TDXForm {
 public:
  explicit TModalDialog(const std::string& ACaption);
  ~TModalDialog() override;

  // Shows the dialog modal for the main window and runs the nested loop until Accept or
  // Cancel (or the application ends: Cancel). Returns mrOk or mrCancel.
  TModalResult ShowModal();

  // The two ways out. Every key, button and click that closes a dialog comes through one of
  // these; the close box is Cancel.
  void Accept() { ModalResult = mrOk; }
  void Cancel() { ModalResult = mrCancel; }

  TDXDraw DXDraw{*this};

  static constexpr int FontHeight = 16;  // one line of text, in pixels
  static constexpr int Margin = 10;
  static constexpr int ButtonWidth = 80;
  static constexpr int ButtonHeight = 26;
  static constexpr int ButtonGap = 8;

 protected:
  // Draws the dialog's content over its face colour; the frame is presented afterwards.
  virtual void Paint(TDirectDrawSurface& Surface) = 0;
  // Called as the dialog becomes modal and as it stops being so, whichever way it ends.
  virtual void ModalStarted() {}
  virtual void ModalEnded() {}
  // The dialog is drawn again before the loop's next pass.
  void Invalidate() { FDirty = true; }

  int TextWidth(const std::string& Text);
  void DrawButton(TDirectDrawSurface& Surface, const TRect& Rect, const std::string& ButtonCaption, bool Default);

 private:
  void Draw();
  TDirectDrawSurface FMeasure;  // a surface without pixels, for the canvas that measures text
  bool FDirty = true;
};

// Small drawing helpers of the dialogs.
void FillRect(TDirectDrawSurface& Surface, const TRect& Rect, TColor Color);
// A one-pixel frame: TopLeft along the top and left edges, BottomRight along the others.
void Frame(TDirectDrawSurface& Surface, const TRect& R, TColor TopLeft, TColor BottomRight);
TRect Inflate(const TRect& R, int By);
bool Contains(const TRect& R, int X, int Y);

inline constexpr TColor clBtnShadow = RGBColor(128, 128, 128);
inline constexpr TColor clBtnHighlight = RGBColor(255, 255, 255);
inline constexpr TColor cl3DLight = RGBColor(223, 223, 223);
inline constexpr TColor cl3DDkShadow = RGBColor(64, 64, 64);

}  // namespace detail
