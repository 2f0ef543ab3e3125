/*
 * Binds the opening of a settings key to the shared file store, with one fixed file per user.
 */
#include "KeyStoreRegFile.h"

#include <memory>
#include <string>

#include "UserPaths.h"
#include "detail/KeyStore.h"
#include "detail/RegFileKey.h"

std::string RegFileStore::StoreFilePath() { return UserConfigFolder() + "/Velmoc/Brikkon.reg"; }

std::unique_ptr<Store::TKeyStore> Store::TKeyStore::Open(const std::string& KeyPath) {
  return RegFileStore::OpenKey(RegFileStore::StoreFilePath(), KeyPath);
}
