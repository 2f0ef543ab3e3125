// One session of the game's key over a registry-export document, whatever keeps the document (a
// file, the process's memory): it reads the key as it was when the session opened, plus its own
// writes and deletes, which it collects so that a commit applies only those to the document as
// it is stored by then. So two sessions open at once never lose each other's values.
#pragma once

#include <string>
#include <vector>

#include "KeyStore.h"
#include "RegFileFormat.h"

namespace Store {

class TRegDocumentSession : public TKeyStore {
 public:
  TFound Find(const std::string& Section, const std::string& Ident, std::string* Text) const override;
  void Write(const std::string& Section, const std::string& Ident, const std::string& Text) override;
  void Delete(const std::string& Section, const std::string& Ident) override;

 protected:
  // Key: below HKEY_CURRENT_USER, "" for the hive. Opened: the document as stored now.
  TRegDocumentSession(const std::string& Key, RegFormat::TRegDocument Opened);

  // True when the session holds nothing that needs storing (only deletes of values it never saw):
  // the pending changes are dropped.
  bool DropWhenNothingToStore();
  // Applies the pending changes to Fresh, the document as stored now; true when it changed.
  bool ApplyPendingTo(RegFormat::TRegDocument& Fresh) const;
  // After the store took the changes: the session reads Stored from now on, with nothing pending.
  void Committed(RegFormat::TRegDocument Stored);

 private:
  struct TChange {
    std::string KeyPath;
    std::string Name;
    bool Delete = false;
    std::string Text;
    // A delete of a value the session did not see: applied when the session writes anyway (the
    // store may hold it by then), but no reason by itself to write.
    bool OnlyAlong = false;
  };

  std::string SectionPath(const std::string& Section) const;

  std::string KeyPath;  // full path, from the hive
  RegFormat::TRegDocument Document;
  std::vector<TChange> Pending;
};

}  // namespace Store
