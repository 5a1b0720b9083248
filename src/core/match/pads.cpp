/*
 * Turns held gamepad directions into held movement keys: HoldPadKeys asks PaddleOfPad which paddle
 * a connected slot drives and marks that paddle's keys for the tick to read.
 */
#include "pads.h"

namespace kivo {

PadPaddle PaddleOfPad(const Match& m, std::size_t slot) {
  if (m.Networked) return m.IsHost() ? PadPaddle::Right : PadPaddle::Left;
  if (!m.TwoPlayer) return PadPaddle::Right;
  if (slot == 0) return PadPaddle::Right;
  if (slot == 1) return PadPaddle::Left;
  return PadPaddle::None;
}

void HoldPadKeys(const Match& m, std::span<const PadHold> slots, KeyboardState& keys) {
  // The cast brings a negative key code into 128 to 255 instead of a huge index.
  const auto hold = [&keys](std::int16_t code) { keys[static_cast<std::uint8_t>(code)] |= 0x80; };
  for (std::size_t slot = 0; slot < slots.size(); ++slot) {
    const PadHold& pad = slots[slot];
    if (!pad.Connected) continue;
    const PadPaddle paddle = PaddleOfPad(m, slot);
    if (paddle == PadPaddle::None) continue;
    const bool right = paddle == PadPaddle::Right;
    if (pad.Up) hold(right ? m.KeyP1Up : m.KeyP2Up);
    if (pad.Down) hold(right ? m.KeyP1Down : m.KeyP2Down);
  }
}

}  // namespace kivo
