// The registry calls of the settings store, in one place, so that tests can make any of them
// fail. A full registry hive or a key another program locks cannot be arranged on demand, and a
// save cannot be stopped at a chosen value from outside: instead a test arms a fault, and the Nth
// call made through here from then on fails with the error code it chose. A fault that kills
// stands for the process dying there: that call and every later one fail, so nothing more of
// the save reaches the registry.
//
// Each function behaves as the registry function it is named after, returning its error code.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace RegistrySys {

LONG CreateKey(HKEY Parent, const std::wstring& SubKey, REGSAM Access, HKEY* Result);
LONG OpenKey(HKEY Parent, const std::wstring& SubKey, REGSAM Access, HKEY* Result);
LONG QueryValue(HKEY Key, const std::wstring& Name, DWORD* Type, BYTE* Data, DWORD* Size);
LONG SetString(HKEY Key, const std::wstring& Name, const std::wstring& Text);  // REG_SZ
LONG DeleteValue(HKEY Key, const std::wstring& Name);

// ---- For tests ------------------------------------------------------------------------------

// From now on, counts the calls made through this seam and makes call number Nth (1 for the
// next one) fail with Code; Nth 0 fails nothing and only counts. The fault fires once, unless
// Kills: then every call after it fails too, as if the process had died there.
void ArmFault(int Nth, LONG Code, bool Kills = false);
// Stops counting and failing.
void Disarm();
// The calls counted since ArmFault, each by what it does and the name it acts on ("create
// HighScore", "open HighScore", "query Count", "set Name1", "delete Score"), and whether the
// armed fault has fired.
const std::vector<std::string>& CallLog();
bool FaultFired();

}  // namespace RegistrySys
