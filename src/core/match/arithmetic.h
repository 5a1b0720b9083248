// Kivo's integer and floating-point rules, shared by every rule of the court.
//
// - Integer division truncates toward zero and the remainder keeps the dividend's sign: C++'s
//   own `/` and `%` on signed integers already do this, so `Div` only names the intent.
// - Floating values are stored as 64-bit doubles but computed in 80-bit extended precision
//   (`long double` on x86-64 with GCC).
// - "Rounded" means to the nearest integer, halves to the even neighbour (6.5 -> 6, 7.5 -> 8),
//   and a result is kept as a wrapping signed 32-bit integer, as every integer of the court is.
//   Nothing here is undefined behaviour for any input.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kivo {

constexpr std::int32_t Div(std::int32_t a, std::int32_t b) { return b == 0 ? 0 : a / b; }

// Two's complement wrap of a 64-bit value to 32 bits.
constexpr std::int32_t Wrap32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return Wrap32(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b));
}

// Round half to even, then wrap to 32 bits. Non-finite or astronomically large values (which
// the game never produces) give 0 rather than undefined behaviour.
inline std::int32_t Round(long double v) {
  if (!std::isfinite(v) || std::fabs(v) >= 9.0e18L) return 0;
  const long double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
  return Wrap32(static_cast<std::int64_t>(r));
}

}  // namespace kivo
