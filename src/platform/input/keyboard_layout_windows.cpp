// Windows' own virtual-key codes: what GetKeyboardState would index. With a layout other than
// the US one, punctuation sits on other keys (the German "-" is where the US "/" is, with that
// key's code VK_OEM_MINUS) and letters outside A-Z have keys of their own (the German "ö" is
// VK_OEM_3); only the system knows which.
#include <QKeyEvent>

#include "keyboard_layout.h"
#include "win32.h"

namespace kivo {

std::uint8_t SystemVirtualKeyOf(const QKeyEvent& event) {
  const quint32 vk = event.nativeVirtualKey();
  return vk < 256 ? static_cast<std::uint8_t>(vk) : 0;
}

std::uint8_t SystemVirtualKeyOfChar(char16_t ch) {
  // Low byte: the key; high byte: the shift state it needs; -1: no key of the layout types it.
  const SHORT scan = VkKeyScanW(static_cast<WCHAR>(ch));
  if (scan == -1) return 0;
  return static_cast<std::uint8_t>(scan & 0xFF);
}

}  // namespace kivo
