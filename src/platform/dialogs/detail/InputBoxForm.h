// The window of the text prompt. Platform-internal; tests reach its layout to click
// its buttons.
#pragma once

#include <string>

#include "Composition.h"
#include "EditText.h"
#include "ModalDialog.h"

namespace detail {

inline constexpr std::size_t InputBoxMaxLength = 255;

class TInputBoxForm : public TModalDialog {
 public:
  TInputBoxForm(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault);
  ~TInputBoxForm() override;

  TEditText Edit{InputBoxMaxLength};
  // What an input method is composing, shown at the caret until it is committed.
  TComposition Composition;
  std::string Prompt;

  // In client pixels; right and bottom outside.
  TRect PromptRect;
  TRect EditRect;
  TRect OkRect;
  TRect CancelRect;
  // The area last given to the input method for its candidate window: the caret, down to the
  // row of the composition's underline.
  TRect CaretRect;

 private:
  void KeyDown(std::uint16_t Key, TShiftState Shift);
  void MouseDown(int X, int Y);
  void Paste();
  void Paint(TDirectDrawSurface& Surface) override;
  void ModalStarted() override;
  void ModalEnded() override;
  void SetCaretFromX(int X);
  void PlaceCandidates(const TRect& Area);
  int FScroll = 0;
};

}  // namespace detail
