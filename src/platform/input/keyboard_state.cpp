/*
 * Turns key events into virtual-key codes and keeps a table of which codes are held. An event
 * takes the system's own code if there is one, then goes through a table of Qt keys, and a key
 * missing there is tried as the character it types. The tracker filters the application's events,
 * so it updates the table before the receiver handles the key. Code 0 means no key: the lookups
 * hand it on and the table ignores it.
 */
#include "keyboard_state.h"

#include <QApplication>
#include <QKeyEvent>

#include "keyboard_layout.h"

namespace kivo {

namespace {

// Punctuation keys of the US layout: the character they type unshifted and shifted.
struct OemKey {
  char16_t plain;
  char16_t shifted;
  std::uint8_t vk;
};
constexpr OemKey kOemKeys[] = {
    {u';', u':', 186},  {u'=', u'+', 187}, {u',', u'<', 188},  {u'-', u'_', 189},
    {u'.', u'>', 190},  {u'/', u'?', 191}, {u'`', u'~', 192},  {u'[', u'{', 219},
    {u'\\', u'|', 220}, {u']', u'}', 221}, {u'\'', u'"', 222},
};
// Shifted digits of the US layout: ")!@#$%^&*(" on 0..9.
constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";

}  // namespace

std::uint8_t VirtualKeyOfChar(char16_t ch) {
  // The layout in use comes first; the US rules below serve only characters for which it gives no
  // key.
  if (const std::uint8_t vk = SystemVirtualKeyOfChar(ch); vk != 0) return vk;
  if (ch >= u'a' && ch <= u'z') return static_cast<std::uint8_t>(ch - u'a' + 'A');
  if ((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u' ') {
    return static_cast<std::uint8_t>(ch);
  }
  // Stopping at 10 leaves out the literal's closing zero, which would otherwise match character 0.
  // "%" is at index 5, so it gives '5', code 53.
  for (int d = 0; d < 10; ++d) {
    if (kShiftedDigits[d] == ch) return static_cast<std::uint8_t>('0' + d);
  }
  for (const OemKey& k : kOemKeys) {
    if (k.plain == ch || k.shifted == ch) return k.vk;
  }
  if (ch == u'\r') return 13;
  if (ch == u'\b') return 8;
  if (ch == u'\t') return 9;
  if (ch == 27) return 27;
  return 0;
}

std::uint8_t VirtualKeyOfQtKey(int key, bool keypad) {
  // Qt gives both sets of digits the same key values, so the keypad must be tested first: 7 is 96
  // + 7 = 103 there and 55 on the main row.
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) {
    return static_cast<std::uint8_t>(96 + (key - Qt::Key_0));
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint8_t>(key);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint8_t>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    return static_cast<std::uint8_t>(112 + (key - Qt::Key_F1));
  }
  switch (key) {
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Print:
      return 44;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Meta:
      return 91;
    case Qt::Key_Menu:
      return 93;
    case Qt::Key_NumLock:
      return 144;
    case Qt::Key_ScrollLock:
      return 145;
    default:
      break;
  }
  // Qt's values below 0x10000 are the characters themselves, so a comma (44) becomes 188. Special
  // keys lie above, and the cast would cut them down to unrelated characters.
  if (key > 0 && key < 0x10000) return VirtualKeyOfChar(static_cast<char16_t>(key));
  return 0;
}

std::uint8_t VirtualKeyOf(const QKeyEvent& event) {
  if (const std::uint8_t vk = SystemVirtualKeyOf(event); vk != 0) return vk;
  return VirtualKeyOfQtKey(event.key(), (event.modifiers() & Qt::KeypadModifier) != 0);
}

KeyboardStateTracker::KeyboardStateTracker(QObject* parent) : QObject(parent) {
  if (qApp != nullptr) qApp->installEventFilter(this);
}

KeyboardStateTracker::~KeyboardStateTracker() {
  // The application may already be gone when the tracker is destroyed; qApp is null then.
  if (qApp != nullptr) qApp->removeEventFilter(this);
}

void KeyboardStateTracker::Press(std::uint8_t vk) {
  // Entry 0 stays clear, so a key without a code never shows as held.
  if (vk != 0) state_[vk] |= 0x80;
}

void KeyboardStateTracker::Release(std::uint8_t vk) {
  if (vk != 0) state_[vk] &= 0x7F;
}

void KeyboardStateTracker::ReleaseAll() {
  for (auto& s : state_) s &= 0x7F;
}

bool KeyboardStateTracker::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // A key event reaches the filter once per widget it propagates through; only the first
      // delivery (to a window) or any delivery is fine since Press is idempotent.
      Press(VirtualKeyOf(*static_cast<QKeyEvent*>(event)));
      break;
    }
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(event);
      if (!ke->isAutoRepeat()) Release(VirtualKeyOf(*ke));
      break;
    }
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowDeactivate:
      ReleaseAll();
      break;
    default:
      break;
  }
  // The base filter returns false, which lets the event go on to its receiver.
  return QObject::eventFilter(watched, event);
}

}  // namespace kivo
