// A named mutex in the player's session: the installer opens it by the same name (brikkon.nsi's
// RUNNING_MARK) to know that the game runs. Only its name matters: nobody waits on it. Every
// copy of the game opens the same one; it goes when the last copy ends.
#include <windows.h>

#include "RunningMark.h"

TRunningMark::TRunningMark()
    : FMark(CreateMutexW(nullptr, FALSE, L"Local\\Brikkon running"), [](void* Handle) {
        if (Handle != nullptr) CloseHandle(Handle);
      }) {}
