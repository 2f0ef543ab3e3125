// The settings store: the game's registry key under the current user. A section is a subkey of
// the key; every value is a string. Where the key lives is the system's own: on Linux one text
// file in the registry-export format (backends/linux/KeyStoreRegFile.h), on Windows the registry.
//
// A TRegIniFile is one session. Reads see the key as it was when the session opened, plus the
// session's own writes. Writes and deletes are committed together by Close (or the destructor);
// two copies of the game never lose each other's values, and a crash leaves either the old or
// the new values.
//
// - Integers are decimal text. A value reads as an integer when, after leading and trailing
//   ASCII white space, it is an optional sign and decimal digits whose number fits into 32 bits
//   ("42", " -7 ", "+3", "007"); anything else ("", "0x10", "1.5", "12abc", "2147483648")
//   gives the default, as a missing value does.
// - Booleans are written "1" and "0" and read as an integer not equal to 0; text that is not a
//   number ("true", "") gives the default.
// - A value stored with a type other than a string (dword:, hex:, ...), or one whose data
//   cannot be read, is not taken as missing: reading it raises "Invalid data type for '<name>'".
// - Opening creates nothing: the key (and the file) come into being with the first value written.
//   An empty key and a missing one read the same, and a session that only reads (or deletes
//   values that are not there, or writes values that are already there) never touches the disk.
// - Section and value names may not hold control characters, and a section name no empty part
//   between backslashes; writing such a name raises Exception. Names compare without case.
// - On Linux, a file that is not a settings file as a whole (no header line, cut UTF-16) is copied aside
//   as "<file>.unreadable-<time>" before it is first rewritten; in every file, lines that make
//   no sense are kept as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "RegStoreError.h"

class TRegIniFile {
 public:
  // Opens the key under the current user, e.g. "Software\\Velmoc\\Brikkon". Raises EStoreError
  // when what is stored cannot be read (on Linux: the file exists but cannot be read; a
  // directory in its place reads as no file).
  explicit TRegIniFile(const std::string& KeyPath);
  ~TRegIniFile();  // closes unless a Close failed; a failure to commit is swallowed here only

  // Commits the pending writes and deletes at once; raises EStoreError when they cannot be stored
  // (they then stay pending; on Linux the file is the old one, or the new one when only its
  // flush failed). Calling it again with nothing pending does nothing.
  void Close();

  std::int32_t ReadInteger(const std::string& Section, const std::string& Ident, std::int32_t Default);
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default);
  void WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void DeleteKey(const std::string& Section, const std::string& Ident);  // an absent value is no error
  // True when the value is there, whatever its type.
  bool ValueExists(const std::string& Section, const std::string& Ident) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};
