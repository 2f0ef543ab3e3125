// The window of the text prompt. Platform-internal; tests reach its layout to click
// its buttons.
#pragma once

#include <string>

#include "DXDraws.h"
#include "../Forms.h"
#include "EditText.h"

namespace detail {

inline constexpr std::size_t InputBoxMaxLength = 255;

class TInputBoxForm : public TDXForm {
 public:
  TInputBoxForm(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault);
  ~TInputBoxForm() override;

  // Shows the prompt modal for the main window and runs the nested loop until OK or
  // Cancel (or the application ends: Cancel).
  TModalResult ShowModal();

  TDXDraw DXDraw{*this};
  TEditText Edit{InputBoxMaxLength};
  // What an input method is composing, shown at the caret until it is committed.
  std::string Composition;
  std::string Prompt;

  // In client pixels; right and bottom outside.
  TRect PromptRect;
  TRect EditRect;
  TRect OkRect;
  TRect CancelRect;
  // Where the caret was last drawn: the input method's candidate window goes there.
  TRect CaretRect;

 private:
  void KeyDown(std::uint16_t Key, TShiftState Shift);
  void MouseDown(int X, int Y);
  void Paste();
  void Draw();
  void DrawButton(TDirectDrawSurface& Surface, const TRect& Rect, const std::string& Caption, bool Default);
  void SetCaretFromX(int X);
  void PlaceCandidates(const TRect& Caret);
  int TextWidth(const std::string& Text);
  TDirectDrawSurface FMeasure;  // a surface without pixels, for the canvas that measures text
  int FScroll = 0;
  std::size_t FCompositionCursor = 0;
  bool FDirty = true;
};

}  // namespace detail
