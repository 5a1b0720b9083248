// The paddles: their sprite sizes and the computer opponent that moves the left one.
#include "arithmetic.h"
#include "court_geometry.h"
#include "match.h"

namespace kivo {

namespace {

// The extended-precision constants of the sprite formula; with them a 2500-pixel client height
// gives exactly 643.5 and so a 644-pixel paddle.
constexpr long double kPaddleHeightRatio = 0.2574L;
constexpr long double kPaddleWidthRatio = 0.02656L;

}  // namespace

std::int32_t PaddleHeight(int clientHeight) {
  return Round(static_cast<long double>(clientHeight) * kPaddleHeightRatio);
}

std::int32_t PaddleWidth(int clientWidth) {
  return Round(static_cast<long double>(clientWidth) * kPaddleWidthRatio);
}

void TAISide::Track(Match& m) {
  const int ch = m.Window->ClientHeight();
  const std::int32_t step = Div(ch, 100) + 1;
  std::int32_t burst = 0;
  const std::int32_t y = m.Ball->GetPos().Y;

  if (m.FromPlayer) {
    if (m.AIBurst > 0 && m.Random(11) == 7) {
      m.AIBurst += 1;
      burst = m.AIBurst;
    }
    // A loaded game's Pos is whatever the key held: the sums wrap in 32 bits.
    const std::int32_t move = WrapAdd(WrapAdd(step, Skill), burst);
    if (PaddleEdge(ch, Pos, 6) < y) {
      Pos = WrapAdd(Pos, move);
    } else {
      // Compares the ball's top edge with the step itself, not with the paddle.
      const std::int32_t k = WrapAdd(step, Skill);
      if (y > k || y < -k) Pos = WrapAdd(Pos, -move);
    }
  } else if (Pos > 0) {
    Pos -= 1;
  } else if (Pos < 0) {
    Pos += 1;
  }

  Pos = ClampPaddle(Pos, ch, Bitmap.Height);
  if (m.AIBurst >= 5) m.AIBurst = 0;
}

}  // namespace kivo
