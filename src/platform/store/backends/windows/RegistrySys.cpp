/*
 * Passes registry calls on to Windows after asking one process-wide fault plan whether the call
 * should fail instead. Each wrapper gives Faulted a verb and a name, and returns a nonzero answer
 * at once without touching the registry. Until ArmFault turns counting on, and again after Disarm,
 * nothing is logged and calls go straight through.
 */
#include "RegistrySys.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Utf8.h"

namespace RegistrySys {

namespace {

struct TFaultPlan {
  bool Counting = false;
  int Nth = 0;
  LONG Code = ERROR_SUCCESS;
  bool Kills = false;
  bool Fired = false;
  std::vector<std::string> Log;
};

TFaultPlan& Plan() {
  static TFaultPlan Instance;
  return Instance;
}

std::string Narrow(std::wstring_view Text) { return Utf8::FromUtf16(std::u16string(Text.begin(), Text.end())); }

// The error code this call is to fail with, or ERROR_SUCCESS.
LONG Faulted(std::string_view What, std::wstring_view Name) {
  TFaultPlan& P = Plan();
  if (!P.Counting) return ERROR_SUCCESS;
  // The log is also the call counter, so the entry goes in before the comparison: with Nth 2, the
  // second call finds size 2 and fails. The size is at least 1 by then, so Nth 0 never matches.
  P.Log.push_back(std::string(What) + " " + Narrow(Name));
  if (P.Fired) return P.Kills ? P.Code : ERROR_SUCCESS;
  if (static_cast<int>(P.Log.size()) != P.Nth) return ERROR_SUCCESS;
  P.Fired = true;
  return P.Code;
}

}  // namespace

LONG CreateKey(HKEY Parent, const std::wstring& SubKey, REGSAM Access, HKEY* Result) {
  // An injected failure leaves Result unwritten.
  if (const LONG Code = Faulted("create", SubKey)) return Code;
  return RegCreateKeyExW(Parent, SubKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Access, nullptr, Result, nullptr);
}

LONG OpenKey(HKEY Parent, const std::wstring& SubKey, REGSAM Access, HKEY* Result) {
  if (const LONG Code = Faulted("open", SubKey)) return Code;
  return RegOpenKeyExW(Parent, SubKey.c_str(), 0, Access, Result);
}

LONG QueryValue(HKEY Key, const std::wstring& Name, DWORD* Type, BYTE* Data, DWORD* Size) {
  if (const LONG Code = Faulted("query", Name)) return Code;
  return RegQueryValueExW(Key, Name.c_str(), nullptr, Type, Data, Size);
}

LONG SetString(HKEY Key, const std::wstring& Name, const std::wstring& Text) {
  if (const LONG Code = Faulted("set", Name)) return Code;
  // The byte count includes the terminating NUL: "Ann" gives (3 + 1) * 2 = 8.
  return RegSetValueExW(Key, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                        static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t)));
}

LONG DeleteValue(HKEY Key, const std::wstring& Name) {
  if (const LONG Code = Faulted("delete", Name)) return Code;
  return RegDeleteValueW(Key, Name.c_str());
}

void ArmFault(int Nth, LONG Code, bool Kills) {
  TFaultPlan& P = Plan();
  // Drops the previous log, so counting restarts at 1.
  P = TFaultPlan{};
  P.Counting = true;
  P.Nth = Nth;
  P.Code = Code;
  P.Kills = Kills;
}

void Disarm() { Plan() = TFaultPlan{}; }

// Refers to the live log, which the next ArmFault or Disarm empties.
const std::vector<std::string>& CallLog() { return Plan().Log; }

bool FaultFired() { return Plan().Fired; }

}  // namespace RegistrySys
