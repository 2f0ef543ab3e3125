// What the program says when it finds no display to open its window on: the player is told what
// the game needs, in the words of the system it runs on. Platform-internal.
#pragma once

#include <string>

namespace detail {

// The message, without a full stop: SDL's reason follows it after a colon when there is one.
std::string NoDisplayMessage();

}  // namespace detail
