// The settings in a browser: the game's key kept in the page's local storage (the browser keeps it
// for the page's address across reloads and restarts), as the text of a registry export under one
// item, "Velmoc/Brikkon.reg", so that it holds what the settings file holds and reads by the same
// rules. A session reads the stored text when it opens and collects its changes; a commit reads
// the text again (another tab of the game may have stored meanwhile), applies only its own changes
// and stores the result. A browser that refuses to store (storage disabled, private browsing,
// quota exceeded) fails the commit with its reason, as a settings file that cannot be written does.
#include <emscripten.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "RegStoreError.h"
#include "SysUtils.h"
#include "detail/KeyStore.h"
#include "detail/RegDocumentSession.h"
#include "detail/RegFileFormat.h"

namespace {

constexpr const char* StorageItem = "Velmoc/Brikkon.reg";

// clang-format off
// The item's text after a " " ("" when there is none), or "!" and the browser's reason when the
// storage cannot be read: allocated with malloc.
EM_JS(char*, BrikkonStorageRead, (const char* Item), {
  let text;
  try {
    const stored = window.localStorage.getItem(UTF8ToString(Item));
    text = " " + (stored === null ? "" : stored);
  } catch (e) {
    text = "!" + e.name + ": " + e.message;
  }
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

// Stores Text as the item; nullptr when it was stored, else the browser's reason (malloc).
EM_JS(char*, BrikkonStorageWrite, (const char* Item, const char* Text), {
  try {
    window.localStorage.setItem(UTF8ToString(Item), UTF8ToString(Text));
    return 0;
  } catch (e) {
    const reason = e.name + ": " + e.message;
    const size = lengthBytesUTF8(reason) + 1;
    const out = _malloc(size);
    stringToUTF8(reason, out, size);
    return out;
  }
});
// clang-format on

// Takes a string the page allocated.
std::string Take(char* Text) {
  std::string Result = Text;
  std::free(Text);
  return Result;
}

// A storage the page may not use (storage disabled, blocked for the site) reads as nothing stored,
// as a folder where the settings file belongs does on Linux: the game starts with the defaults,
// and its first save says why it cannot be kept.
RegFormat::TRegDocument StoredNow() {
  const std::string Read = Take(BrikkonStorageRead(StorageItem));
  if (Read.starts_with("!")) return {};
  return RegFormat::TRegDocument::Parse(Read.substr(1));
}

class TLocalStorageKey final : public Store::TRegDocumentSession {
 public:
  explicit TLocalStorageKey(const std::string& Key) : TRegDocumentSession(Key, StoredNow()) {}

  void Commit() override {
    if (DropWhenNothingToStore()) return;
    RegFormat::TRegDocument Fresh = StoredNow();
    if (ApplyPendingTo(Fresh)) {
      char* Refused = BrikkonStorageWrite(StorageItem, Fresh.Serialize().c_str());
      if (Refused != nullptr)
        throw EStoreError(
            Format("Cannot write the settings '%s' in the browser's storage: %s", StorageItem, Take(Refused).c_str()),
            StorageItem, EACCES);
    }
    Committed(std::move(Fresh));
  }
};

}  // namespace

std::unique_ptr<Store::TKeyStore> Store::TKeyStore::Open(const std::string& KeyPath) {
  return std::make_unique<TLocalStorageKey>(KeyPath);
}
