// SDL keys -> virtual-key codes. The game only compares codes, so every key a player
// can press gets the code a keyboard driver would give it: layout letters as
// letters, the digit row as digits whatever the layout prints on it, the keypad as
// digits with Num Lock on and as the navigation keys without it.
#include "detail/KeyMap.h"
#include <cstdint>

#include "Classes.h"
#include "Keys.h"

namespace detail {
namespace {

constexpr std::uint16_t VK_CLEAR = 12;
constexpr std::uint16_t VK_SNAPSHOT = 44;
constexpr std::uint16_t VK_LWIN = 91;
constexpr std::uint16_t VK_RWIN = 92;
constexpr std::uint16_t VK_APPS = 93;
constexpr std::uint16_t VK_NUMPAD0 = 96;
constexpr std::uint16_t VK_MULTIPLY = 106;
constexpr std::uint16_t VK_ADD = 107;
constexpr std::uint16_t VK_SUBTRACT = 109;
constexpr std::uint16_t VK_DECIMAL = 110;
constexpr std::uint16_t VK_DIVIDE = 111;
constexpr std::uint16_t VK_NUMLOCK = 144;
constexpr std::uint16_t VK_SCROLL = 145;
constexpr std::uint16_t VK_OEM_1 = 0xBA;       // ;
constexpr std::uint16_t VK_OEM_PLUS = 0xBB;    // =
constexpr std::uint16_t VK_OEM_COMMA = 0xBC;   // ,
constexpr std::uint16_t VK_OEM_MINUS = 0xBD;   // -
constexpr std::uint16_t VK_OEM_PERIOD = 0xBE;  // .
constexpr std::uint16_t VK_OEM_2 = 0xBF;       // /
constexpr std::uint16_t VK_OEM_3 = 0xC0;       // `
constexpr std::uint16_t VK_OEM_4 = 0xDB;       // [
constexpr std::uint16_t VK_OEM_5 = 0xDC;       // backslash
constexpr std::uint16_t VK_OEM_6 = 0xDD;       // ]
constexpr std::uint16_t VK_OEM_7 = 0xDE;       // '
constexpr std::uint16_t VK_OEM_102 = 0xE2;     // the extra key beside left Shift

// Keys whose meaning does not depend on the layout.
std::uint16_t FixedKey(SDL_Keycode Sym) {
  switch (Sym) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_MODE: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    default: break;
  }
  if (Sym >= SDLK_F1 && Sym <= SDLK_F12) return static_cast<std::uint16_t>(VK_F1 + (Sym - SDLK_F1));
  return 0;
}

// The keypad's digit keys type digits with Num Lock on and act as the navigation keys
// printed under the digits with it off.
std::uint16_t KeypadKey(SDL_Keycode Sym, bool NumLock) {
  struct TPad {
    SDL_Keycode Sym;
    std::uint16_t Digit;
    std::uint16_t Navigation;
  };
  static constexpr TPad Pad[] = {
      {SDLK_KP_0, VK_NUMPAD0 + 0, VK_INSERT},  {SDLK_KP_1, VK_NUMPAD0 + 1, VK_END},
      {SDLK_KP_2, VK_NUMPAD0 + 2, VK_DOWN},    {SDLK_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
      {SDLK_KP_4, VK_NUMPAD0 + 4, VK_LEFT},    {SDLK_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
      {SDLK_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},   {SDLK_KP_7, VK_NUMPAD0 + 7, VK_HOME},
      {SDLK_KP_8, VK_NUMPAD0 + 8, VK_UP},      {SDLK_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
      {SDLK_KP_PERIOD, VK_DECIMAL, VK_DELETE}, {SDLK_KP_DECIMAL, VK_DECIMAL, VK_DELETE},
  };
  for (const TPad& Key : Pad) {
    if (Key.Sym == Sym) return NumLock ? Key.Digit : Key.Navigation;
  }
  return 0;
}

// Punctuation by the character the layout puts on the key (US names of the OEM codes).
std::uint16_t PunctuationKey(SDL_Keycode Sym) {
  switch (Sym) {
    case ';': return VK_OEM_1;
    case '=': return VK_OEM_PLUS;
    case ',': return VK_OEM_COMMA;
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    case '/': return VK_OEM_2;
    case '`': return VK_OEM_3;
    case '[': return VK_OEM_4;
    case '\\': return VK_OEM_5;
    case ']': return VK_OEM_6;
    case '\'': return VK_OEM_7;
    case '<': return VK_OEM_102;
    default: return 0;
  }
}

// Punctuation by position, for layouts whose keys carry no ASCII character.
std::uint16_t PunctuationByPosition(SDL_Scancode Scancode) {
  switch (Scancode) {
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    default: return 0;
  }
}

}  // namespace

std::uint16_t VirtualKeyFromSdl(SDL_Keycode Sym, SDL_Scancode Scancode, std::uint16_t Mod) {
  if (const std::uint16_t Key = FixedKey(Sym)) return Key;
  if (const std::uint16_t Key = KeypadKey(Sym, (Mod & KMOD_NUM) != 0)) return Key;
  if (Sym >= 'a' && Sym <= 'z') return static_cast<std::uint16_t>('A' + (Sym - 'a'));
  // The digit row gives its digits whatever the layout prints there (some put
  // punctuation on the unshifted level).
  if (Scancode >= SDL_SCANCODE_1 && Scancode <= SDL_SCANCODE_9) {
    return static_cast<std::uint16_t>('1' + (Scancode - SDL_SCANCODE_1));
  }
  if (Scancode == SDL_SCANCODE_0) return '0';
  if (Sym >= '0' && Sym <= '9') return static_cast<std::uint16_t>(Sym);
  if (Sym > 0 && Sym < 128) return PunctuationKey(Sym);
  // A layout without Latin letters (Cyrillic, Greek, ...) reports its own characters:
  // the letter keys then count by their position, as the US layout names them.
  if (Scancode >= SDL_SCANCODE_A && Scancode <= SDL_SCANCODE_Z) {
    return static_cast<std::uint16_t>('A' + (Scancode - SDL_SCANCODE_A));
  }
  return PunctuationByPosition(Scancode);
}

TShiftState ShiftStateFromSdl(std::uint16_t Mod) {
  TShiftState Shift = 0;
  if (Mod & KMOD_SHIFT) Shift |= ssShift;
  if (Mod & KMOD_CTRL) Shift |= ssCtrl;
  if (Mod & KMOD_ALT) Shift |= ssAlt;
  return Shift;
}

}  // namespace detail
