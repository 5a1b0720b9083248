// What the system's keyboard layout says about keys, where the system has virtual-key codes of
// its own (Windows). Elsewhere both answers are 0 and the key table falls back on the US
// layout's codes (keyboard_state.cpp).
//
//   keyboard_layout_windows.cpp  the key event's own virtual-key code, and VkKeyScanW for the
//                                key that types a character in the current layout
//   keyboard_layout_us.cpp       no layout of its own: always 0
#pragma once

#include <cstdint>

class QKeyEvent;

namespace kivo {

// The virtual-key code the system gave the key event; 0 when it gave none (an event made by a
// program, or a system without such codes).
std::uint8_t SystemVirtualKeyOf(const QKeyEvent& event);
// The virtual-key code of the key that types `ch` in the current layout, shifted or not; 0 when
// no key of the layout types it, or the system has no such codes.
std::uint8_t SystemVirtualKeyOfChar(char16_t ch);

}  // namespace kivo
