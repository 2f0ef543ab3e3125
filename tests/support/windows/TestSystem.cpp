// The tests' system calls on Windows; the settings store is the game's registry key, prepared
// and read back with reg.exe as a registry export.
#include "../TestSystem.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "Utf8.h"

namespace test_system {

namespace {

constexpr const wchar_t* GameKey = L"Software\\Velmoc\\Brikkon";
// The same key as GameKey, with the root spelled out because reg.exe takes it as text and the
// registry functions take it as a handle.
constexpr const wchar_t* GameKeyForReg = L"HKCU\\Software\\Velmoc\\Brikkon";

std::wstring Wide(std::string_view Text) {
  const std::u16string Units = Utf8::ToUtf16(Text, Utf8::TBadBytes::Replace);
  // wchar_t is 16 bits on Windows, so the UTF-16 units carry over one to one, surrogate pairs
  // included.
  return {Units.begin(), Units.end()};
}

std::string Narrow(std::wstring_view Text) { return Utf8::FromUtf16(std::u16string(Text.begin(), Text.end())); }

// Runs reg.exe with Arguments and waits for it; its exit code.
DWORD RunReg(const std::wstring& Arguments) {
  // CreateProcessW may write into its command line, so it gets a string of its own and not a
  // literal.
  std::wstring CommandLine = L"reg.exe " + Arguments;
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  if (!CreateProcessW(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &Startup, &Process))
    throw std::runtime_error("reg.exe cannot be started");
  WaitForSingleObject(Process.hProcess, INFINITE);
  // Starts as a failure, so an exit code that cannot be fetched is not taken for success.
  DWORD ExitCode = 1;
  GetExitCodeProcess(Process.hProcess, &ExitCode);
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
  return ExitCode;
}

}  // namespace

void SetEnvironment(const std::string& Name, const std::string& Value) {
  // The C library keeps a copy of its own; SDL reads the process's.
  _putenv_s(Name.c_str(), Value.c_str());
  SetEnvironmentVariableW(Wide(Name).c_str(), Wide(Value).c_str());
}

void ClearEnvironment(const std::string& Name) {
  // An empty value makes _putenv_s remove the variable from the C library's copy; the null pointer
  // below does the same for the process's.
  _putenv_s(Name.c_str(), "");
  SetEnvironmentVariableW(Wide(Name).c_str(), nullptr);
}

std::string DummyFullScreenMissing() {
  return "SDL for Windows resizes a full-screen window through the system's video driver only";
}

std::string FontFallbackMissing() { return {}; }

std::string SoundDeviceMissing() { return {}; }

std::string MakeTempFolder() {
  wchar_t Temp[MAX_PATH + 1] = {};
  if (GetTempPathW(MAX_PATH + 1, Temp) == 0) throw std::runtime_error("no temporary folder");
  static unsigned Counter = 0;
  for (int Attempt = 0; Attempt < 1000; ++Attempt) {
    // The process id keeps test programs running side by side apart, the counter keeps calls
    // within one process apart, and the tick count helps when an id is reused. The second call in
    // process 4321 might give brikkon-test-4321-2-987654.
    const std::wstring Path = std::wstring(Temp) + L"brikkon-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++Counter) + L"-" + std::to_wstring(GetTickCount64());
    if (CreateDirectoryW(Path.c_str(), nullptr)) return Narrow(Path);
    // Only a taken name is worth another attempt; other errors would repeat.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("no temporary folder for a test");
}

// FFolder is unique to this object but the registry key is one per user, so two stores must not be
// in use at once. Whatever the key held before is deleted, not put back later.
TFreshSettingsStore::TFreshSettingsStore() : FFolder(MakeTempFolder()) { Clear(); }

TFreshSettingsStore::~TFreshSettingsStore() {
  Clear();
  std::error_code Ignored;
  std::filesystem::remove_all(std::filesystem::path(Wide(FFolder)), Ignored);
}

void TFreshSettingsStore::Write(const std::string& ExportText) const {
  // An import merges into what the key already holds, so it is emptied first to leave just the
  // values of ExportText.
  Clear();
  // reg.exe reads an export in UTF-16 with its byte-order mark whatever the names' scripts.
  const std::filesystem::path File = std::filesystem::path(Wide(FFolder)) / L"import.reg";
  const std::u16string Units = Utf8::ToUtf16(ExportText, Utf8::TBadBytes::Replace);
  {
    // The inner block closes the file, and so flushes it, before reg.exe opens it.
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out << "\xFF\xFE";
    // Low byte first, to match the mark above: U+4E2D is written as 2D 4E.
    for (const char16_t Unit : Units) Out << static_cast<char>(Unit & 0xFF) << static_cast<char>(Unit >> 8);
  }
  const DWORD Result = RunReg(L"import \"" + File.wstring() + L"\"");
  // Removed before the result is checked, so a failed import leaves no file behind.
  std::filesystem::remove(File);
  if (Result != 0) throw std::runtime_error("reg import failed");
}

std::string TFreshSettingsStore::Read() const {
  HKEY Key = nullptr;
  // A key that cannot be opened reads as an empty store; past this point a failed export is a real
  // error and throws.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, GameKey, 0, KEY_READ, &Key) != ERROR_SUCCESS) return {};
  RegCloseKey(Key);
  const std::filesystem::path File = std::filesystem::path(Wide(FFolder)) / L"export.reg";
  // With /y reg.exe overwrites an existing file without asking; a question would leave RunReg
  // waiting forever.
  if (RunReg(std::wstring(L"export ") + GameKeyForReg + L" \"" + File.wstring() + L"\" /y") != 0)
    throw std::runtime_error("reg export failed");
  std::string Bytes;
  {
    std::ifstream In(File, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(File);
  // Without the UTF-16 mark the bytes are returned as they are.
  if (Bytes.size() < 2 || Bytes[0] != '\xFF' || Bytes[1] != '\xFE') return Bytes;
  std::u16string Units;
  // Starts past the mark and ignores an odd last byte. The unsigned casts stop a byte such as E9
  // from being sign-extended and spoiling the high half of the unit.
  for (std::size_t I = 2; I + 1 < Bytes.size(); I += 2)
    Units.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(Bytes[I]) | (static_cast<unsigned char>(Bytes[I + 1]) << 8)));
  return Utf8::FromUtf16(Units);
}

// The registry opens the game's key by creating it, so an empty key is nothing stored yet.
bool TFreshSettingsStore::Exists() const {
  HKEY Key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, GameKey, 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
  DWORD SubKeys = 0;
  DWORD Values = 0;
  const LONG Result = RegQueryInfoKeyW(Key, nullptr, nullptr, nullptr, &SubKeys, nullptr, nullptr, &Values, nullptr,
                                       nullptr, nullptr, nullptr);
  RegCloseKey(Key);
  // If the key opens but cannot be queried, it counts as holding something.
  return Result != ERROR_SUCCESS || SubKeys > 0 || Values > 0;
}

// Removes the key itself with everything below it. The result is ignored, so clearing a store that
// has no key does nothing.
void TFreshSettingsStore::Clear() const { RegDeleteTreeW(HKEY_CURRENT_USER, GameKey); }

}  // namespace test_system
