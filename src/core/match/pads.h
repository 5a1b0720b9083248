// Which paddle a gamepad drives, and the keys it holds for it. A pad stands in for its player's
// two movement keys: held up or down, it sets those keys in the keyboard state the tick reads,
// so its paddle steps exactly as the keys make it step, the mouse still overrides it where the
// mouse drives that paddle, and keys and pads can be used side by side.
//
// Pads sit in slots, numbered from 0 in the order they were plugged in; a pad keeps its slot
// until it is pulled out, and the next pad takes the lowest free slot.
//
//   mode                  slot 0                 slot 1                 slots 2 and up
//   single player         right (KeyP1Up/Down)   right                  right
//   local two-player      right (player 1)       left (KeyP2Up/Down)    nothing
//   network host          right (local player)   right                  right
//   network client        left (local player)    left                   left
#pragma once

#include <cstdint>
#include <span>

#include "match.h"

namespace kivo {

// What one slot's pad holds this tick.
struct PadHold {
  bool Connected = false;
  bool Up = false;
  bool Down = false;
};

enum class PadPaddle { None, Right, Left };

// The paddle the pad in `slot` drives in the match's mode.
PadPaddle PaddleOfPad(const Match& m, std::size_t slot);

// Sets bit 7 of the movement keys that the connected pads hold in `keys` (a key already held
// stays held).
void HoldPadKeys(const Match& m, std::span<const PadHold> slots, KeyboardState& keys);

}  // namespace kivo
