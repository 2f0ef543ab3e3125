// A session reads the stored document once when it opens, collects its writes and deletes, and
// applies only those to the document at Commit: two sessions open at once never lose each
// other's values, as with the settings file. Nothing can fail to be stored.
#include "MemoryStore.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "detail/KeyStore.h"
#include "detail/RegDocumentSession.h"
#include "detail/RegFileFormat.h"

namespace {

// The one document of the process, shared by every session.
struct TStored {
  std::mutex Lock;
  RegFormat::TRegDocument Document;
};

TStored& Stored() {
  static TStored Instance;
  return Instance;
}

class TMemoryKey final : public Store::TRegDocumentSession {
 public:
  explicit TMemoryKey(const std::string& Key) : TRegDocumentSession(Key, StoredNow()) {}

  void Commit() override {
    if (DropWhenNothingToStore()) return;
    const std::lock_guard Guard(Stored().Lock);
    ApplyPendingTo(Stored().Document);
    Committed(Stored().Document);
  }

 private:
  static RegFormat::TRegDocument StoredNow() {
    const std::lock_guard Guard(Stored().Lock);
    return Stored().Document;
  }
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
