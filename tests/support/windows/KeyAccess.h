// Access to a registry key as a player's administrator may set it.
#pragma once

#include <windows.h>

#include <string>

namespace test_system {

// Sets the access list of HKEY_CURRENT_USER\SubKey: full access for the current user, with
// writing values and making subkeys denied when Deny. The key must exist. A Windows error code.
LONG SetWritesDenied(const std::wstring& SubKey, bool Deny);

}  // namespace test_system
