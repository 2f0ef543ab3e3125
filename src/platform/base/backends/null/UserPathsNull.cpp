// A system without folders of the player's own: the current folder stands in. Nothing on it reads
// or writes there (the settings are kept in memory), so it only has to be a folder.
#include <string>

#include "UserPaths.h"

std::string UserConfigFolder() { return "."; }
