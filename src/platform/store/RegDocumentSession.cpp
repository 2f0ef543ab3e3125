/*
 * Keeps a parsed settings document together with the edits made since it was opened or last
 * committed. Write and Delete change the document at once, so Find sees them, and queue what has
 * to be stored. ApplyPendingTo replays that queue in order on another document, and Committed
 * takes over the stored result and empties the queue.
 */
#include "detail/RegDocumentSession.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "detail/KeyStore.h"
#include "detail/RegFileFormat.h"

namespace Store {

namespace {
constexpr std::string_view Hive = "HKEY_CURRENT_USER";
}  // namespace

TRegDocumentSession::TRegDocumentSession(const std::string& Key, RegFormat::TRegDocument Opened)
    : KeyPath(Key.empty() ? std::string(Hive) : std::string(Hive) + "\\" + Key), Document(std::move(Opened)) {}

TFound TRegDocumentSession::Find(const std::string& Section, const std::string& Ident, std::string* Text) const {
  return Document.Find(SectionPath(Section), Ident, Text);
}

void TRegDocumentSession::Write(const std::string& Section, const std::string& Ident, const std::string& Text) {
  const std::string Path = SectionPath(Section);
  Document.EnsureKey(KeyPath);
  // A value that already reads so needs no write: the session is as if written at its opening.
  if (Document.Set(Path, Ident, Text)) Pending.push_back({Path, Ident, false, Text});
}

void TRegDocumentSession::Delete(const std::string& Section, const std::string& Ident) {
  const std::string Path = SectionPath(Section);
  const bool Seen = Document.Remove(Path, Ident);
  // Queued even when nothing was removed here, since the document it is replayed on may hold the
  // value. Such a deletion is marked OnlyAlong and does not call for storing by itself.
  Pending.push_back({Path, Ident, true, {}, !Seen});
}

bool TRegDocumentSession::DropWhenNothingToStore() {
  // An empty queue passes this test as well.
  if (!std::all_of(Pending.begin(), Pending.end(), [](const TChange& C) { return C.OnlyAlong; })) return false;
  Pending.clear();
  return true;
}

bool TRegDocumentSession::ApplyPendingTo(RegFormat::TRegDocument& Fresh) const {
  bool Changed = false;
  for (const TChange& Change : Pending) {
    if (Change.Delete) {
      // The call stands before the ||; the other way round, a Changed that is already true would
      // skip the edit.
      Changed = Fresh.Remove(Change.KeyPath, Change.Name) || Changed;
    } else {
      Changed = Fresh.EnsureKey(KeyPath) || Changed;
      Changed = Fresh.Set(Change.KeyPath, Change.Name, Change.Text) || Changed;
    }
  }
  return Changed;
}

void TRegDocumentSession::Committed(RegFormat::TRegDocument Stored) {
  Document = std::move(Stored);
  Pending.clear();
}

std::string TRegDocumentSession::SectionPath(const std::string& Section) const {
  return Section.empty() ? KeyPath : KeyPath + "\\" + Section;
}

}  // namespace Store
