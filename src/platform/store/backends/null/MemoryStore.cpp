// A session reads the stored document once when it opens, collects its writes and deletes, and
// applies only those to the document at Commit: two sessions open at once never lose each
// other's values, as with the settings file. Nothing can fail to be stored.
#include "MemoryStore.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "detail/KeyStore.h"
#include "detail/RegFileFormat.h"

namespace {

constexpr std::string_view Hive = "HKEY_CURRENT_USER";

// The one document of the process, shared by every session.
struct TStored {
  std::mutex Lock;
  RegFormat::TRegDocument Document;
};

TStored& Stored() {
  static TStored Instance;
  return Instance;
}

struct TChange {
  std::string KeyPath;
  std::string Name;
  bool Delete = false;
  std::string Text;
  // A delete of a value the session did not see: no reason by itself to write.
  bool OnlyAlong = false;
};

class TMemoryKey final : public Store::TKeyStore {
 public:
  explicit TMemoryKey(const std::string& Key)
      : KeyPath(Key.empty() ? std::string(Hive) : std::string(Hive) + "\\" + Key) {
    const std::lock_guard Guard(Stored().Lock);
    Document = Stored().Document;
  }

  Store::TFound Find(const std::string& Section, const std::string& Ident, std::string* Text) const override {
    return Document.Find(SectionPath(Section), Ident, Text);
  }

  void Write(const std::string& Section, const std::string& Ident, const std::string& Text) override {
    const std::string Path = SectionPath(Section);
    Document.EnsureKey(KeyPath);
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
    const std::lock_guard Guard(Stored().Lock);
    RegFormat::TRegDocument& Fresh = Stored().Document;
    for (const TChange& Change : Pending) {
      if (Change.Delete) {
        Fresh.Remove(Change.KeyPath, Change.Name);
      } else {
        Fresh.EnsureKey(KeyPath);
        Fresh.Set(Change.KeyPath, Change.Name, Change.Text);
      }
    }
    Document = Fresh;
    Pending.clear();
  }

 private:
  std::string SectionPath(const std::string& Section) const {
    return Section.empty() ? KeyPath : KeyPath + "\\" + Section;
  }

  std::string KeyPath;  // full path, from the hive
  RegFormat::TRegDocument Document;
  std::vector<TChange> Pending;
};

}  // namespace

std::unique_ptr<Store::TKeyStore> Store::TKeyStore::Open(const std::string& KeyPath) {
  return std::make_unique<TMemoryKey>(KeyPath);
}

std::string MemoryStore::ExportText() {
  const std::lock_guard Guard(Stored().Lock);
  return Stored().Document.Serialize();
}

void MemoryStore::Import(const std::string& ExportText) {
  RegFormat::TRegDocument Document = RegFormat::TRegDocument::Parse(ExportText);
  const std::lock_guard Guard(Stored().Lock);
  Stored().Document = std::move(Document);
}

bool MemoryStore::Holds() { return !ExportText().empty(); }

void MemoryStore::Clear() { Import({}); }
