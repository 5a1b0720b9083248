// The 256-entry keyboard state the game reads each tick, kept from Qt key events and indexed
// by Windows virtual-key codes. On Windows they are the system's own, for the layout in use
// (keyboard_layout.h). Elsewhere they are made up from Qt's key codes: letters and digits are
// their ASCII upper-case codes, arrows 37..40, Enter 13, space 32, punctuation the US layout's
// OEM codes (",": 188, "-": 189, ...), so a key that types a letter has that letter's code
// wherever the layout puts it. A held key has bit 7 of its entry set.
//
// X11 repeats a held key as release/press pairs flagged auto-repeat: those releases are
// ignored, or a held key would flicker. When the application's active window changes, every
// key is released, so no key stays held for a window that no longer has the focus.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>

class QKeyEvent;

namespace kivo {

// The virtual-key code of a Qt key event (0 when the key has none).
std::uint8_t VirtualKeyOf(const QKeyEvent& event);
// The virtual-key code of a Qt key (as QKeyEvent::key() gives it).
std::uint8_t VirtualKeyOfQtKey(int qtKey, bool keypad = false);
// The virtual-key code of the key that types `ch`: on Windows in the layout in use, elsewhere
// (and for characters the layout lacks) on a US keyboard ("!" -> the "1" key, 49; "," -> 188);
// 0 when no key types it.
std::uint8_t VirtualKeyOfChar(char16_t ch);

class KeyboardStateTracker : public QObject {
  Q_OBJECT
 public:
  // Installs itself as an application-wide event filter.
  explicit KeyboardStateTracker(QObject* parent = nullptr);
  ~KeyboardStateTracker() override;

  void Get(std::array<std::uint8_t, 256>& state) const { state = state_; }
  bool IsHeld(std::uint8_t vk) const { return (state_[vk] & 0x80) != 0; }
  void Press(std::uint8_t vk);
  void Release(std::uint8_t vk);
  void ReleaseAll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<std::uint8_t, 256> state_{};
};

}  // namespace kivo
