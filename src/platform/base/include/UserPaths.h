// The folders of the player's own, as the system names them.
#pragma once

#include <string>

// The folder for a program's configuration, without a trailing separator ("" for the root):
// on Linux $XDG_CONFIG_HOME, or ~/.config when the variable is unset or not an absolute path
// (the home from $HOME, else the password database). Raises Exception when there is no home.
std::string UserConfigFolder();
