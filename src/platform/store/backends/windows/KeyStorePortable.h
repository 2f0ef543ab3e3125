// Where the settings live on Windows. An installed copy keeps them in the registry; a copy with a
// file named Brikkon.reg beside the program (an empty one, or a registry export of the game's
// key) is portable: its settings live in that file, in the registry-export format, and the
// registry is not touched at all. The file is written as the registry editor writes an export
// (UTF-16LE with its byte-order mark, CRLF), so reg import takes it back into the registry.
//
// The choice is made at the first session of the run and holds for the rest of it: a portable
// copy whose file is deleted while it runs writes a new one rather than its settings to the registry.
#pragma once

#include <string>

namespace PortableStore {

// <the program's folder>\Brikkon.reg (the folder of the running program, as the system names it).
std::string StoreFilePath();

// Whether this run keeps its settings in StoreFilePath(): the file was there, and not as a
// folder, when first asked.
bool IsPortable();

// ---- For tests ------------------------------------------------------------------------------

// From now on takes Folder in place of the program's folder ("" for the program's own again),
// and makes the choice anew at the next session.
void UseFolder(const std::string& Folder);

}  // namespace PortableStore
