// A session of the game's key kept in one text file in the registry-export format: the store of
// every system that keeps the key in a file (on Linux always, on Windows for a portable copy).
//
// A session reads the file once when it opens. Its writes and deletes are collected and
// committed together: under an exclusive lock the file is read again, only this session's
// changes are applied to it, and the result replaces the file atomically. So two copies of the
// game never lose each other's values, and a crash leaves either the old or the new file.
// Opening creates nothing: the file comes into being with the first value written. A file that
// is not a settings file as a whole is copied aside before it is first rewritten. The file
// operations are the system's own (RegFileIo.h).
//
// Defined here, in the header, so that only the systems that keep a file build it: a system
// without RegFileIo (null) would otherwise be handed its unresolved calls by the linker.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "KeyStore.h"
#include "RegFileFormat.h"
#include "RegFileIo.h"

namespace RegFileStore {

// How the file is written.
enum class TFileForm {
  AsRead,    // in UTF-8, with a BOM only when the file read had one; each line ends as it did
  RegExport  // as reg export writes a file, for reg import to take back: UTF-16LE with its
             // byte-order mark, every line ending in CR LF, whatever it was read in
};

namespace Session {

inline constexpr std::string_view Hive = "HKEY_CURRENT_USER";

struct TChange {
  std::string KeyPath;
  std::string Name;
  bool Delete = false;
  std::string Text;
  // A delete of a value the session did not see: applied when the session writes anyway (the
  // file may hold it by then), but no reason by itself to write.
  bool OnlyAlong = false;
};

class TRegFileKey final : public Store::TKeyStore {
 public:
  TRegFileKey(std::string AFilePath, const std::string& Key, TFileForm AForm)
      : FilePath(std::move(AFilePath)),
        KeyPath(Key.empty() ? std::string(Hive) : std::string(Hive) + "\\" + Key),
        Form(AForm) {
    std::string Bytes;
    RegFileIo::ReadWholeFile(FilePath, Bytes);
    Document = RegFormat::TRegDocument::Parse(Bytes);
  }

  Store::TFound Find(const std::string& Section, const std::string& Ident, std::string* Text) const override {
    return Document.Find(SectionPath(Section), Ident, Text);
  }

  void Write(const std::string& Section, const std::string& Ident, const std::string& Text) override {
    const std::string Path = SectionPath(Section);
    Document.EnsureKey(KeyPath);
    // A value that already reads so needs no write: the session is as if written at its opening.
    if (Document.Set(Path, Ident, Text)) Pending.push_back({Path, Ident, false, Text});
  }

  void Delete(const std::string& Section, const std::string& Ident) override {
    const std::string Path = SectionPath(Section);
    const bool Seen = Document.Remove(Path, Ident);
    Pending.push_back({Path, Ident, true, {}, !Seen});
  }

  void Commit() override {
    if (std::all_of(Pending.begin(), Pending.end(), [](const TChange& C) { return C.OnlyAlong; })) {
      Pending.clear();
      return;
    }
    RegFileIo::MakeFolderOf(FilePath);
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
      RegFileIo::ReplaceWhole(FilePath, Form == TFileForm::RegExport ? Fresh.SerializeAsExport() : Fresh.Serialize());
    }
    Document = std::move(Fresh);
    Pending.clear();
  }

 private:
  std::string SectionPath(const std::string& Section) const {
    return Section.empty() ? KeyPath : KeyPath + "\\" + Section;
  }

  std::string FilePath;
  std::string KeyPath;  // full path, from the hive
  TFileForm Form;
  RegFormat::TRegDocument Document;
  std::vector<TChange> Pending;
};

}  // namespace Session

// Opens the key KeyPath (below HKEY_CURRENT_USER, "" for the hive) kept in the file FilePath.
// Raises EStoreError when the file exists but cannot be read.
inline std::unique_ptr<Store::TKeyStore> OpenKey(const std::string& FilePath, const std::string& KeyPath,
                                                 TFileForm Form = TFileForm::AsRead) {
  return std::make_unique<Session::TRegFileKey>(FilePath, KeyPath, Form);
}

}  // namespace RegFileStore
