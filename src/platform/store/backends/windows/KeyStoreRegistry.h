// The settings store on Windows: the key in the registry itself (see KeyStoreRegistry.cpp). What
// its tests need to know of the places it keeps for itself.
#pragma once

#include <string>

namespace RegistryStore {

// The value, in the key itself, that holds a save's changes while they are being applied. Its
// name starts with a control character, which no section or value name of the game may hold, so
// it never meets one of theirs.
extern const std::string JournalName;

// The name of the mutex that one writer of the key (KeyPath below the hive) holds at a time,
// across the player's processes.
std::wstring WriterMutexName(const std::string& KeyPath);

}  // namespace RegistryStore
