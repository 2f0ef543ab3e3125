// The error box (ShowErrorBox in Dialogs.h): a dialog of the program's own (ModalDialog.h) with a
// caption, the message and one "OK" button; Enter, Esc and the close box close it too. Platform-internal; tests reach
// its layout to click its button.
#pragma once

#include <string>
#include <vector>

#include "ModalDialog.h"

namespace detail {

class TErrorBoxForm : public TModalDialog {
 public:
  TErrorBoxForm(const std::string& ACaption, const std::string& AMessage);
  ~TErrorBoxForm() override;

  // The message as shown: broken into lines that fit the box.
  std::vector<std::string> Lines;
  // In client pixels; right and bottom outside.
  TRect TextRect;
  TRect OkRect;

 private:
  void KeyDown(std::uint16_t Key);
  void Paint(TDirectDrawSurface& Surface) override;
  std::vector<std::string> Wrap(const std::string& Message, int Width);
};

}  // namespace detail
