// What a game controller says to a window: one press at a time, as a key press is.
#pragma once

#include <cstdint>
#include <functional>

#include "Classes.h"

// The D-pad and the left stick give the four directions alike; a held direction repeats
// as a held key does. The other buttons, the triggers and the right stick act once per
// press; those without a name of their own arrive as cbOther.
enum class TControllerButton : std::uint8_t {
  cbLeft,
  cbRight,
  cbUp,
  cbDown,
  cbA,
  cbB,
  cbX,
  cbY,
  cbStart,
  cbBack,
  cbOther
};

using TControllerEvent = std::function<void(TObject* Sender, TControllerButton Button)>;
