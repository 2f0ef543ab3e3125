// The settings store of a system without a registry or files of the game's own: the key kept in
// memory for the life of the process, as a document in the registry-export format, so that it
// holds what the file and the registry hold (sections, strings, values of other types) and its
// sessions behave as theirs do. What the game stores is gone when the program ends.
//
// The functions below reach the store from outside a session: a test prepares and reads it, as
// it would the settings file or the registry key elsewhere.
#pragma once

#include <string>

namespace MemoryStore {

// What is stored, as the text of a registry export; empty when nothing is.
std::string ExportText();
// Replaces what is stored by the keys and values of a registry export.
void Import(const std::string& ExportText);
// Whether anything is stored: a key, even an empty one.
bool Holds();
// Back to nothing stored.
void Clear();

}  // namespace MemoryStore
