// The message box behind ShowSystemErrorBox on Windows, which tests replace: a real one would wait
// for a click that never comes.
#pragma once

#include <windows.h>

namespace SystemErrorBoxWindows {

using TMessageBox = int(WINAPI*)(HWND Owner, LPCWSTR Text, LPCWSTR Caption, UINT Type);

// The function that shows the box from now on; nullptr puts the system's MessageBoxW back.
void UseMessageBox(TMessageBox Call);

}  // namespace SystemErrorBoxWindows
