// Paddle geometry shared by the ball's rules, the computer opponent and the tick: where a
// paddle may stand and where its hit span lies. Internal to the court's rules.
#pragma once

#include <cstdint>

#include "arithmetic.h"

namespace kivo {

// Limits a paddle's centre offset to the court: lowest place first, then highest.
inline std::int32_t ClampPaddle(std::int32_t pos, int clientHeight, std::int32_t spriteHeight) {
  const std::int32_t half = Div(clientHeight, 2);
  if (pos > half - Div(spriteHeight, 2)) pos = half - Div(spriteHeight, 2);
  if (pos < Div(spriteHeight, 2) - half) pos = Div(spriteHeight, 2) - half;
  return pos;
}

// A row of a paddle's hit span: CH div 2 + Pos + offset. A network peer's Pos arrives
// unclamped, so the sum wraps in 32 bits as every integer sum of the court does.
inline std::int32_t PaddleEdge(int clientHeight, std::int32_t pos, std::int32_t offset) {
  return WrapAdd(WrapAdd(Div(clientHeight, 2), pos), offset);
}

}  // namespace kivo
