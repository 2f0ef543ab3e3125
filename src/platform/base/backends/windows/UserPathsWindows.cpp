// The player's folders on Windows: the roaming application data folder, as the shell names it.
#include <shlobj.h>
#include <windows.h>

#include <string>

#include "SysUtils.h"
#include "UserPaths.h"
#include "Utf8.h"

std::string UserConfigFolder() {
  PWSTR Path = nullptr;
  const HRESULT Result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &Path);
  std::string Config;
  if (SUCCEEDED(Result) && Path != nullptr) {
    Config = Utf8::FromUtf16(reinterpret_cast<const char16_t*>(Path));
  }
  CoTaskMemFree(Path);
  if (Config.empty()) throw Exception("Cannot find the application data folder for the settings");
  while (!Config.empty() && (Config.back() == '\\' || Config.back() == '/')) Config.pop_back();
  return Config;
}
