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

#include <memory>
#include <string>
#include <utility>

#include "KeyStore.h"
#include "RegDocumentSession.h"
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

class TRegFileKey final : public Store::TRegDocumentSession {
 public:
  TRegFileKey(std::string AFilePath, const std::string& Key, TFileForm AForm)
      : TRegDocumentSession(Key, ReadDocument(AFilePath)), FilePath(std::move(AFilePath)), Form(AForm) {}

  void Commit() override {
    if (DropWhenNothingToStore()) return;
    RegFileIo::MakeFolderOf(FilePath);
    RegFileIo::TFileLock Lock(FilePath + ".lock");
    std::string Bytes;
    const bool Exists = RegFileIo::ReadWholeFile(FilePath, Bytes, true);
    RegFormat::TRegDocument Fresh = RegFormat::TRegDocument::Parse(Bytes);
    if (ApplyPendingTo(Fresh)) {
      if (Exists && !Fresh.Understood()) RegFileIo::CopyAside(FilePath, Bytes);
      RegFileIo::ReplaceWhole(FilePath, Form == TFileForm::RegExport ? Fresh.SerializeAsExport() : Fresh.Serialize());
    }
    Committed(std::move(Fresh));
  }

 private:
  static RegFormat::TRegDocument ReadDocument(const std::string& FilePath) {
    std::string Bytes;
    RegFileIo::ReadWholeFile(FilePath, Bytes);
    return RegFormat::TRegDocument::Parse(Bytes);
  }

  std::string FilePath;
  TFileForm Form;
};

}  // namespace Session

// Opens the key KeyPath (below HKEY_CURRENT_USER, "" for the hive) kept in the file FilePath.
// Raises EStoreError when the file exists but cannot be read.
inline std::unique_ptr<Store::TKeyStore> OpenKey(const std::string& FilePath, const std::string& KeyPath,
                                                 TFileForm Form = TFileForm::AsRead) {
  return std::make_unique<Session::TRegFileKey>(FilePath, KeyPath, Form);
}

}  // namespace RegFileStore
