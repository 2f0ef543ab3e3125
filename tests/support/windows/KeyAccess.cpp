/*
 * Builds an access list for the user running the process and puts it on a registry key in place of
 * the list there. The user's SID is copied out of the process token first; without it the registry
 * stays untouched. Each call builds the whole list anew, so Deny false undoes an earlier denial.
 */
#include "KeyAccess.h"

#include <vector>

namespace test_system {

namespace {

// The current user's own SID, from the process token.
std::vector<BYTE> CurrentUserSid() {
  HANDLE Token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &Token)) return {};
  DWORD Size = 0;
  // This call only asks for the size the buffer needs.
  GetTokenInformation(Token, TokenUser, nullptr, 0, &Size);
  std::vector<BYTE> User(Size);
  const bool Got = GetTokenInformation(Token, TokenUser, User.data(), Size, &Size);
  CloseHandle(Token);
  if (!Got) return {};
  const PSID Sid = reinterpret_cast<TOKEN_USER*>(User.data())->User.Sid;
  const auto* First = static_cast<const BYTE*>(Sid);
  return {First, First + GetLengthSid(Sid)};
}

}  // namespace

LONG SetWritesDenied(const std::wstring& SubKey, bool Deny) {
  std::vector<BYTE> Sid = CurrentUserSid();
  if (Sid.empty()) return ERROR_INVALID_SID;
  std::vector<BYTE> AclBytes(sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) + Sid.size()));
  auto* Acl = reinterpret_cast<ACL*>(AclBytes.data());
  InitializeAcl(Acl, static_cast<DWORD>(AclBytes.size()), ACL_REVISION);
  // Windows reads entries in order, so the denial must precede the full access that would
  // otherwise grant these rights first.
  if (Deny) AddAccessDeniedAce(Acl, ACL_REVISION, KEY_SET_VALUE | KEY_CREATE_SUB_KEY, Sid.data());
  AddAccessAllowedAce(Acl, ACL_REVISION, KEY_ALL_ACCESS, Sid.data());
  SECURITY_DESCRIPTOR Descriptor;
  InitializeSecurityDescriptor(&Descriptor, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&Descriptor, TRUE, Acl, FALSE);
  HKEY Handle = nullptr;
  LONG Result = RegOpenKeyExW(HKEY_CURRENT_USER, SubKey.c_str(), 0, WRITE_DAC, &Handle);
  if (Result != ERROR_SUCCESS) return Result;
  Result = RegSetKeySecurity(Handle, DACL_SECURITY_INFORMATION, &Descriptor);
  RegCloseKey(Handle);
  return Result;
}

}  // namespace test_system
