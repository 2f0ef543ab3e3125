// Virtual-key codes the game compares against: letters are the codes of their
// upper-case characters, digits their characters.
#pragma once

#include <cstdint>

#include "Classes.h"

// The codes listed here stay below 256, which leaves the high bits free: ShortCut packs a code and
// its modifier flags into one 16-bit value, so a shortcut can be compared as a plain number.
inline constexpr std::uint16_t VK_BACK = 8;
inline constexpr std::uint16_t VK_TAB = 9;
inline constexpr std::uint16_t VK_RETURN = 13;
inline constexpr std::uint16_t VK_SHIFT = 16;
inline constexpr std::uint16_t VK_CONTROL = 17;
inline constexpr std::uint16_t VK_MENU = 18;  // Alt
inline constexpr std::uint16_t VK_PAUSE = 19;
inline constexpr std::uint16_t VK_CAPITAL = 20;
inline constexpr std::uint16_t VK_ESCAPE = 27;
inline constexpr std::uint16_t VK_SPACE = 32;
inline constexpr std::uint16_t VK_PRIOR = 33;
inline constexpr std::uint16_t VK_NEXT = 34;
inline constexpr std::uint16_t VK_END = 35;
inline constexpr std::uint16_t VK_HOME = 36;
inline constexpr std::uint16_t VK_LEFT = 37;
inline constexpr std::uint16_t VK_UP = 38;
inline constexpr std::uint16_t VK_RIGHT = 39;
inline constexpr std::uint16_t VK_DOWN = 40;
inline constexpr std::uint16_t VK_INSERT = 45;
inline constexpr std::uint16_t VK_DELETE = 46;
inline constexpr std::uint16_t VK_F1 = 112;
inline constexpr std::uint16_t VK_F4 = 115;
inline constexpr std::uint16_t VK_F12 = 123;

// A shortcut: a virtual-key code with modifier flags above it.
using TShortCut = std::uint16_t;
// Each flag is a single bit of its own, so any mix of them can be joined by OR and tested apart.
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// VK_F4 with ssAlt gives 0x0073 | 0x8000 = 0x8073. Key is not masked, so it must stay below 0x2000
// or its bits would read as modifiers; other bits in Shift are dropped.
inline constexpr TShortCut ShortCut(std::uint16_t Key, TShiftState Shift) {
  return static_cast<TShortCut>(Key | ((Shift & ssShift) ? scShift : 0) | ((Shift & ssCtrl) ? scCtrl : 0) |
                                ((Shift & ssAlt) ? scAlt : 0));
}
