// A game controller made by tests: SDL's virtual joystick of the controller type with every
// button and axis of SDL's standard layout, which SDL maps as a controller by itself. Its
// state changes reach the program at the program's next reading of the controllers.
#pragma once

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace synthetic {

class TVirtualController {
 public:
  // Plugs it in; SDL's controller support must be up. Mapped false makes a plain joystick
  // with a few buttons, for which SDL has no controller layout.
  explicit TVirtualController(bool Mapped = true) {
    SDL_VirtualJoystickDesc Desc{};
    Desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    Desc.type = Mapped ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    Desc.nbuttons = Mapped ? SDL_CONTROLLER_BUTTON_MAX : 4;
    Desc.naxes = Mapped ? SDL_CONTROLLER_AXIS_MAX : 2;
    const int Index = SDL_JoystickAttachVirtualEx(&Desc);
    if (Index < 0) throw std::runtime_error(std::string("no virtual joystick: ") + SDL_GetError());
    FJoystick = SDL_JoystickOpen(Index);
    if (FJoystick == nullptr) throw std::runtime_error(std::string("cannot open it: ") + SDL_GetError());
    FId = SDL_JoystickInstanceID(FJoystick);
  }
  ~TVirtualController() { Unplug(); }
  TVirtualController(const TVirtualController&) = delete;
  TVirtualController& operator=(const TVirtualController&) = delete;

  // Button and axis numbers are SDL's controller ones (the mapping SDL makes is one to one).
  void Set(SDL_GameControllerButton Button, bool Down) {
    SDL_JoystickSetVirtualButton(FJoystick, Button, Down ? SDL_PRESSED : SDL_RELEASED);
  }
  void Set(SDL_GameControllerAxis Axis, Sint16 Value) { SDL_JoystickSetVirtualAxis(FJoystick, Axis, Value); }
  // The button as the program's last reading of the controllers found it.
  bool Seen(SDL_GameControllerButton Button) const { return SDL_JoystickGetButton(FJoystick, Button) != 0; }

  void Unplug() {
    if (FJoystick == nullptr) return;
    for (int Index = 0; Index < SDL_NumJoysticks(); ++Index) {
      if (SDL_JoystickGetDeviceInstanceID(Index) == FId) SDL_JoystickDetachVirtual(Index);
    }
    SDL_JoystickClose(FJoystick);
    FJoystick = nullptr;
  }

 private:
  SDL_Joystick* FJoystick = nullptr;
  SDL_JoystickID FId = -1;
};

}  // namespace synthetic
