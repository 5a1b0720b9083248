// Measuring recorded sound: where tones are, how long they last, their pitch, and how strong a
// given pitch is in a stretch of samples.
#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

namespace kivo::test {

struct SoundSpan {
  std::size_t First = 0;   // sample index
  std::size_t Length = 0;  // samples
};

// The stretches where the signal's magnitude exceeds `threshold`; quieter gaps shorter than
// `gap` samples (the flat parts of a square wave never are, but a waveform's zero crossing is)
// do not split a stretch.
inline std::vector<SoundSpan> SoundSpans(std::span<const float> s, float threshold,
                                         std::size_t gap) {
  std::vector<SoundSpan> spans;
  bool inside = false;
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::fabs(s[i]) <= threshold) continue;
    if (inside && i - last <= gap) {
      spans.back().Length = i - spans.back().First + 1;
    } else {
      spans.push_back({i, 1});
      inside = true;
    }
    last = i;
  }
  return spans;
}

// The pitch of a single tone, from the number of sign changes between the first and the last.
inline double ZeroCrossingPitch(std::span<const float> s, int rate) {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t count = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if ((s[i - 1] < 0) != (s[i] < 0) && s[i] != 0 && s[i - 1] != 0) {
      if (count == 0) first = i;
      last = i;
      ++count;
    }
  }
  if (count < 3) return 0;
  return (static_cast<double>(count - 1) / 2.0) * rate / static_cast<double>(last - first);
}

// The amplitude of the `hz` sine component in `s` (a square wave of level A shows 4A/pi at its
// own pitch and nothing at twice it).
inline double ToneLevel(std::span<const float> s, int rate, double hz) {
  double re = 0;
  double im = 0;
  for (std::size_t n = 0; n < s.size(); ++n) {
    const double angle = 2 * std::numbers::pi * hz * static_cast<double>(n) / rate;
    re += s[n] * std::cos(angle);
    im += s[n] * std::sin(angle);
  }
  return s.empty() ? 0 : 2 * std::hypot(re, im) / static_cast<double>(s.size());
}

inline std::span<const float> Window(const std::vector<float>& s, int rate, double fromMs,
                                     double toMs) {
  const auto from = static_cast<std::size_t>(fromMs * rate / 1000);
  const auto to = static_cast<std::size_t>(toMs * rate / 1000);
  return std::span<const float>(s).subspan(from, to - from);
}

}  // namespace kivo::test
