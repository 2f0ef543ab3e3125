/*
 * Offers typed reads and writes of settings over a key store that takes and gives text. Integers
 * and booleans are written as decimal text and parsed on reading; the caller's default stands in
 * when a value is missing or does not parse. Writes and deletes go to the key store, and Close
 * commits them. The destructor closes too, unless the last Close failed.
 */
#include "RegIniFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "detail/KeyStore.h"
#include "detail/RegText.h"
#include "SysUtils.h"

namespace {

bool IsSpace(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\v' || C == '\f'; }

// Decimal text with an optional sign and surrounding white space, within 32 bits.
bool ParseInteger(std::string_view Text, std::int32_t& Value) {
  while (!Text.empty() && IsSpace(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsSpace(Text.back())) Text.remove_suffix(1);
  bool Negative = false;
  if (!Text.empty() && (Text.front() == '+' || Text.front() == '-')) {
    Negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  // A sign alone, or nothing but white space, is no number.
  if (Text.empty()) return false;
  std::int64_t Magnitude = 0;
  for (const char C : Text) {
    if (C < '0' || C > '9') return false;
    Magnitude = Magnitude * 10 + (C - '0');
    // Checked at each digit, so a long run of digits cannot overflow the 64-bit sum. The limit is
    // one above the largest positive value because -2147483648 is valid; the check after the loop
    // turns away 2147483648 without a minus.
    if (Magnitude > 2147483648LL) return false;
  }
  if (!Negative && Magnitude > 2147483647LL) return false;
  Value = static_cast<std::int32_t>(Negative ? -Magnitude : Magnitude);
  return true;
}

// A key name: no control character, no empty part between backslashes.
bool IsValidKeyName(std::string_view Name) {
  if (RegText::HasControlCharacter(Name)) return false;
  // The empty name is allowed, and must leave here because front() and back() need at least one
  // character.
  if (Name.empty()) return true;
  return Name.front() != '\\' && Name.back() != '\\' && Name.find("\\\\") == std::string_view::npos;
}

}  // namespace

struct TRegIniFile::TImpl {
  std::unique_ptr<Store::TKeyStore> Key;
  bool CloseFailed = false;

  // True with the string when the value is there, false when missing; raises for values that are not strings.
  bool Lookup(const std::string& Section, const std::string& Ident, std::string& Text) const {
    switch (Key->Find(Section, Ident, &Text)) {
      case Store::TFound::Missing: return false;
      case Store::TFound::String: return true;
      case Store::TFound::NotString: break;
    }
    // A value of another type raises instead of giving the default, so a read never passes it off
    // as missing.
    throw Exception(Format("Invalid data type for '%s'", Ident.c_str()));
  }

  void Write(const std::string& Section, const std::string& Ident, const std::string& Text) {
    if (!IsValidKeyName(Section)) throw Exception(Format("Invalid key name '%s'", Section.c_str()));
    if (RegText::HasControlCharacter(Ident)) throw Exception(Format("Invalid value name '%s'", Ident.c_str()));
    Key->Write(Section, Ident, Text);
  }
};

TRegIniFile::TRegIniFile(const std::string& KeyPath) : Impl(std::make_unique<TImpl>()) {
  if (!IsValidKeyName(KeyPath)) throw Exception(Format("Invalid key name '%s'", KeyPath.c_str()));
  Impl->Key = Store::TKeyStore::Open(KeyPath);
}

TRegIniFile::~TRegIniFile() {
  // After a failed Close the caller knows; trying again unasked could store what it was told
  // was not stored.
  if (Impl->CloseFailed) return;
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; callers that care call Close() themselves.
  }
}

void TRegIniFile::Close() {
  // Set before Commit so that an exception leaves it true for the destructor; a later Close that
  // succeeds clears it again.
  Impl->CloseFailed = true;
  Impl->Key->Commit();
  Impl->CloseFailed = false;
}

bool TRegIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
  // Compares with Missing alone, so a value that is not a string exists here although reading it
  // raises.
  return Impl->Key->Find(Section, Ident, nullptr) != Store::TFound::Missing;
}

std::int32_t TRegIniFile::ReadInteger(const std::string& Section, const std::string& Ident, std::int32_t Default) {
  std::string Text;
  std::int32_t Value = 0;
  if (Impl->Lookup(Section, Ident, Text) && ParseInteger(Text, Value)) return Value;
  return Default;
}

bool TRegIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
  // Every number but 0 is true: "2" gives true, "0" false, and "yes" falls back to Default,
  // carried through as 1 or 0.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

std::string TRegIniFile::ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) {
  std::string Text;
  return Impl->Lookup(Section, Ident, Text) ? Text : Default;
}

void TRegIniFile::WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value) {
  Impl->Write(Section, Ident, std::to_string(Value));
}

void TRegIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  Impl->Write(Section, Ident, Value ? "1" : "0");
}

void TRegIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  Impl->Write(Section, Ident, Value);
}

// Deletes the single value Ident, whatever the method's name suggests; like the writes, it is
// stored only by a commit.
void TRegIniFile::DeleteKey(const std::string& Section, const std::string& Ident) { Impl->Key->Delete(Section, Ident); }
