// The settings store in the registry itself, under the current user (KeyStoreRegistry.cpp): the
// store of an installed copy of the game. KeyStorePortable.cpp chooses between it and the file.
#pragma once

#include <memory>
#include <string>

#include "detail/KeyStore.h"

namespace RegistryStore {

// Opens HKEY_CURRENT_USER\KeyPath; as Store::TKeyStore::Open.
std::unique_ptr<Store::TKeyStore> OpenKey(const std::string& KeyPath);

}  // namespace RegistryStore
