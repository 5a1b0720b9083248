// No virtual-key codes of the system's own (Linux and other X11 or Wayland systems): Qt's key
// codes are translated through the US layout's table instead (keyboard_state.cpp), which gives
// a letter's key the letter's code wherever the layout puts it.
#include "keyboard_layout.h"

namespace kivo {

std::uint8_t SystemVirtualKeyOf(const QKeyEvent&) { return 0; }

std::uint8_t SystemVirtualKeyOfChar(char16_t) { return 0; }

}  // namespace kivo
