/*
 * Runs a settings session on a parsed copy of the file plus a list of changes. Reads and writes
 * work on the copy taken at opening, while Pending records in order what the session altered.
 * Commit reads the file anew under the lock and replays Pending onto it, so values that others
 * stored meanwhile stay unless this session changed the same ones.
 */
#include "detail/RegFileKey.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "detail/KeyStore.h"
#include "detail/RegFileFormat.h"
#include "detail/RegFileIo.h"

namespace {

constexpr std::string_view Hive = "HKEY_CURRENT_USER";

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
  TRegFileKey(std::string AFilePath, const std::string& Key, RegFileStore::TFileForm AForm)
      : FilePath(std::move(AFilePath)),
        KeyPath(Key.empty() ? std::string(Hive) : std::string(Hive) + "\\" + Key),
        Form(AForm) {
    // Read without the lock: writers swap the file by a rename, so this sees a whole old or new
    // one. A missing file leaves Bytes empty.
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
    // Also true for an empty list, so a session that changed nothing creates neither folder nor
    // lock file.
    if (std::all_of(Pending.begin(), Pending.end(), [](const TChange& C) { return C.OnlyAlong; })) {
      Pending.clear();
      return;
    }
    RegFileIo::MakeFolderOf(FilePath);
    // Held from before the read until after the replacement; otherwise another writer's values
    // could be stored in between and then overwritten.
    RegFileIo::TFileLock Lock(FilePath + ".lock");
    std::string Bytes;
    const bool Exists = RegFileIo::ReadWholeFile(FilePath, Bytes, true);
    RegFormat::TRegDocument Fresh = RegFormat::TRegDocument::Parse(Bytes);
    bool Changed = false;
    // Each call below stands left of the || so that it still runs once Changed is true.
    for (const TChange& Change : Pending) {
      if (Change.Delete) {
        Changed = Fresh.Remove(Change.KeyPath, Change.Name) || Changed;
      } else {
        Changed = Fresh.EnsureKey(KeyPath) || Changed;
        Changed = Fresh.Set(Change.KeyPath, Change.Name, Change.Text) || Changed;
      }
    }
    if (Changed) {
      // The copy comes first, so if it raises, the file is still as it was.
      if (Exists && !Fresh.Understood()) RegFileIo::CopyAside(FilePath, Bytes);
      RegFileIo::ReplaceFile(
          FilePath, Form == RegFileStore::TFileForm::RegExport ? Fresh.SerializeAsExport() : Fresh.Serialize());
    }
    // Reached only when nothing raised; after a failure Pending is still full and a later Commit
    // can try again.
    Document = std::move(Fresh);
    Pending.clear();
  }

 private:
  std::string SectionPath(const std::string& Section) const {
    return Section.empty() ? KeyPath : KeyPath + "\\" + Section;
  }

  std::string FilePath;
  std::string KeyPath;  // full path, from the hive
  RegFileStore::TFileForm Form;
  RegFormat::TRegDocument Document;
  std::vector<TChange> Pending;
};

}  // namespace

std::unique_ptr<Store::TKeyStore> RegFileStore::OpenKey(const std::string& FilePath, const std::string& KeyPath,
                                                        TFileForm Form) {
  return std::make_unique<TRegFileKey>(FilePath, KeyPath, Form);
}
