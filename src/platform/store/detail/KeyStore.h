// Where the values of the game's key live, behind TRegIniFile: the build picks the system's own
// (backends/<system>/): on Linux the registry-export file with its lock and atomic replacement,
// on Windows the registry. TRegIniFile keeps what is the same everywhere: integers as text, the
// checks on names, the error for a value that is not a string, and when a failed commit is final.
#pragma once

#include <memory>
#include <string>

namespace Store {

enum class TFound { Missing, String, NotString };

// One session of the key: reads see the key as it was when the session opened, plus the
// session's own writes and deletes.
class TKeyStore {
 public:
  // Opens the key under the current user (KeyPath relative to the hive, "" for the hive). Raises
  // EStoreError when what is stored cannot be read.
  static std::unique_ptr<TKeyStore> Open(const std::string& KeyPath);
  virtual ~TKeyStore() = default;

  // Section "" is the key itself, otherwise a subkey of it. Text (when not null) receives a string value.
  virtual TFound Find(const std::string& Section, const std::string& Ident, std::string* Text) const = 0;
  virtual void Write(const std::string& Section, const std::string& Ident, const std::string& Text) = 0;
  // A value that is not there is no error.
  virtual void Delete(const std::string& Section, const std::string& Ident) = 0;
  // Stores the session's writes and deletes; a session that changed nothing touches nothing.
  // Raises EStoreError when they cannot be stored (they then stay pending).
  virtual void Commit() = 0;
};

}  // namespace Store
