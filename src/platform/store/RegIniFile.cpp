#include "RegIniFile.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RegFileFormat.h"
#include "RegFileIo.h"
#include "RegText.h"
#include "SysUtils.h"

namespace {

constexpr std::string_view Hive = "HKEY_CURRENT_USER";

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
  if (Text.empty()) return false;
  std::int64_t Magnitude = 0;
  for (const char C : Text) {
    if (C < '0' || C > '9') return false;
    Magnitude = Magnitude * 10 + (C - '0');
    if (Magnitude > 2147483648LL) return false;
  }
  if (!Negative && Magnitude > 2147483647LL) return false;
  Value = static_cast<std::int32_t>(Negative ? -Magnitude : Magnitude);
  return true;
}

// A key name for the file's block headers: no control character, no empty part.
bool IsValidKeyName(std::string_view Name) {
  if (RegText::HasControlCharacter(Name)) return false;
  if (Name.empty()) return true;
  return Name.front() != '\\' && Name.back() != '\\' && Name.find("\\\\") == std::string_view::npos;
}

struct TChange {
  std::string KeyPath;
  std::string Name;
  bool Delete = false;
  std::string Text;
  // A delete of a value the session did not see: applied when the session writes anyway (the
  // file may hold it by then), but no reason by itself to write.
  bool OnlyAlong = false;
};

}  // namespace

struct TRegIniFile::TImpl {
  std::string FilePath;
  std::string KeyPath;  // full path, from the hive
  RegFormat::TRegDocument Document;
  std::vector<TChange> Pending;
  bool CloseFailed = false;

  std::string SectionPath(const std::string& Section) const {
    return Section.empty() ? KeyPath : KeyPath + "\\" + Section;
  }

  // True with the string when the value is there, false when missing; raises for values that are not strings.
  bool Lookup(const std::string& Section, const std::string& Ident, std::string& Text) const {
    switch (Document.Find(SectionPath(Section), Ident, &Text)) {
      case RegFormat::TFound::Missing: return false;
      case RegFormat::TFound::String: return true;
      case RegFormat::TFound::NotString: break;
    }
    throw Exception(Format("Invalid data type for '%s'", Ident.c_str()));
  }

  void Write(const std::string& Section, const std::string& Ident, const std::string& Text) {
    if (!IsValidKeyName(Section)) throw Exception(Format("Invalid key name '%s'", Section.c_str()));
    if (RegText::HasControlCharacter(Ident)) throw Exception(Format("Invalid value name '%s'", Ident.c_str()));
    const std::string Path = SectionPath(Section);
    Document.EnsureKey(KeyPath);
    // A value that already reads so needs no write: the session is as if written at its opening.
    if (Document.Set(Path, Ident, Text)) Pending.push_back({Path, Ident, false, Text});
  }

  void Commit() {
    const std::string Directory = FilePath.substr(0, FilePath.rfind('/'));
    RegFileIo::MakeDirectories(Directory);
    RegFileIo::TFileLock Lock(FilePath + ".lock");
    std::string Bytes;
    const bool Exists = RegFileIo::ReadWholeFile(FilePath, Bytes, true);
    RegFormat::TRegDocument Fresh = RegFormat::TRegDocument::Parse(Bytes);
    bool Changed = false;
    for (const TChange& Change : Pending) {
      if (Change.Delete) {
        Changed = Fresh.Remove(Change.KeyPath, Change.Name) || Changed;
      } else {
        Changed = Fresh.EnsureKey(KeyPath) || Changed;
        Changed = Fresh.Set(Change.KeyPath, Change.Name, Change.Text) || Changed;
      }
    }
    if (Changed) {
      if (Exists && !Fresh.Understood()) RegFileIo::CopyAside(FilePath, Bytes);
      RegFileIo::ReplaceFile(FilePath, Fresh.Serialize());
    }
    Document = std::move(Fresh);
    Pending.clear();
  }
};

TRegIniFile::TRegIniFile(const std::string& KeyPath) : Impl(std::make_unique<TImpl>()) {
  if (!IsValidKeyName(KeyPath)) throw Exception(Format("Invalid key name '%s'", KeyPath.c_str()));
  Impl->FilePath = StoreFilePath();
  Impl->KeyPath = KeyPath.empty() ? std::string(Hive) : std::string(Hive) + "\\" + KeyPath;
  std::string Bytes;
  RegFileIo::ReadWholeFile(Impl->FilePath, Bytes);
  Impl->Document = RegFormat::TRegDocument::Parse(Bytes);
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
  if (std::all_of(Impl->Pending.begin(), Impl->Pending.end(), [](const TChange& C) { return C.OnlyAlong; })) {
    Impl->Pending.clear();
    return;
  }
  Impl->CloseFailed = true;
  Impl->Commit();
  Impl->CloseFailed = false;
}

bool TRegIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
  return Impl->Document.Find(Impl->SectionPath(Section), Ident, nullptr) != RegFormat::TFound::Missing;
}

std::int32_t TRegIniFile::ReadInteger(const std::string& Section, const std::string& Ident, std::int32_t Default) {
  std::string Text;
  std::int32_t Value = 0;
  if (Impl->Lookup(Section, Ident, Text) && ParseInteger(Text, Value)) return Value;
  return Default;
}

bool TRegIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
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

void TRegIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  const std::string Path = Impl->SectionPath(Section);
  const bool Seen = Impl->Document.Remove(Path, Ident);
  Impl->Pending.push_back({Path, Ident, true, {}, !Seen});
}

std::string TRegIniFile::StoreFilePath() {
  std::string Base;
  const char* ConfigHome = std::getenv("XDG_CONFIG_HOME");
  if (ConfigHome != nullptr && ConfigHome[0] == '/') {
    Base = ConfigHome;
  } else {
    const char* Home = std::getenv("HOME");
    if (Home != nullptr && Home[0] == '/') {
      Base = Home;
    } else {
      std::vector<char> Buffer(16384);
      passwd Entry{};
      passwd* Found = nullptr;
      if (::getpwuid_r(::getuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found != nullptr &&
          Found->pw_dir != nullptr && Found->pw_dir[0] == '/')
        Base = Found->pw_dir;
    }
    if (Base.empty()) throw Exception("Cannot find the home directory for the settings file");
    while (!Base.empty() && Base.back() == '/') Base.pop_back();
    Base += "/.config";
  }
  while (!Base.empty() && Base.back() == '/') Base.pop_back();  // "/" becomes "", the root
  return Base + "/Velmoc/Brikkon.reg";
}
