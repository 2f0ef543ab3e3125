// The settings store in the registry itself, under the current user (KeyStoreRegistry.cpp): the
// store of an installed copy of the game. KeyStorePortable.cpp chooses between it and the file.
// Also what its tests need to know of the places it keeps for itself.
#pragma once

#include <memory>
#include <string>

// Declared only: the tests include this header for the store's own names, and reach the store's
// private headers by their subsystem's folder, not as the store's files do.
namespace Store {
class TKeyStore;
}  // namespace Store

namespace RegistryStore {

// Opens HKEY_CURRENT_USER\KeyPath; as Store::TKeyStore::Open.
std::unique_ptr<Store::TKeyStore> OpenKey(const std::string& KeyPath);

// The value, in the key itself, that holds a save's changes while they are being applied. Its
// name starts with a control character, which no section or value name of the game may hold, so
// it never meets one of theirs.
extern const std::string JournalName;

// The name of the mutex that one writer of the key (KeyPath below the hive) holds at a time,
// across the player's processes.
std::wstring WriterMutexName(const std::string& KeyPath);

}  // namespace RegistryStore
