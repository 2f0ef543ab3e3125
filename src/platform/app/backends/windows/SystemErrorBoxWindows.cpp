// A windowed program's standard error goes nowhere a player sees: what the program could not show
// in a window of its own is shown in the system's message box, in UTF-16 as Windows reads it.
#include "SystemErrorBoxWindows.h"

#include <string>

#include "SystemErrorBox.h"
#include "Utf8.h"

namespace {

SystemErrorBoxWindows::TMessageBox MessageBoxCall = nullptr;

std::wstring Wide(const std::string& Text) {
  const std::u16string Units = Utf8::ToUtf16(Text, Utf8::TBadBytes::Replace);
  return std::wstring(Units.begin(), Units.end());
}

}  // namespace

void SystemErrorBoxWindows::UseMessageBox(TMessageBox Call) { MessageBoxCall = Call; }

void ShowSystemErrorBox(const std::string& Caption, const std::string& Message) {
  const SystemErrorBoxWindows::TMessageBox Show = MessageBoxCall != nullptr ? MessageBoxCall : MessageBoxW;
  // No window of the program's to belong to: a box of its own in the taskbar, in front.
  Show(nullptr, Wide(Message).c_str(), Wide(Caption).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
