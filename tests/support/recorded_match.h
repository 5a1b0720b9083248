// A replay file of a real single-player match, recorded as the game window records one (the
// court's operations and tones, a picture of the court at the start and every 20 s). The
// player's paddle follows the ball by the mouse and looks away for a second and a half every
// five, so rallies of hits (tones) end in points every few seconds.
#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

#include "court_window.h"
#include "replay_frames.h"

namespace kivo::test {

// The file's bytes of `ticks` ticks of a match at Legendary on a court of `width` x `height`,
// with a picture of the court every `pictureTicks` (as MatchRecording takes them; 0: at the
// start only). With `longRallies` the player never looks away: a point only when the computer
// misses, and between points the court is never painted whole.
inline std::vector<std::uint8_t> RecordMatch(std::int64_t ticks, int width = 640, int height = 545,
                                             std::int64_t pictureTicks = 2000,
                                             bool longRallies = false) {
  CourtFixture f(width, height);
  Match& m = f.match;
  m.WinScore = 1000;  // a long match never ends in the middle of a recording
  m.Difficulty = 3;
  m.SetDifficulty();
  m.MouseUsed = true;
  m.MousePlayer = 1;
  m.TrailOn = true;
  m.TrailLength = 20;
  m.ResizeTrail();
  f.window.foreground = true;
  Recording recording(f.window, m);
  for (std::int64_t t = 0; t < ticks; ++t) {
    if (!m.Ball->Running) m.FormKeyPress('\r');  // the next serve at once
    const int ballCentre = static_cast<int>(m.Ball->Y) + m.Ball->Bitmap.Height / 2;
    const int away = !longRallies && t % 500 >= 350 ? height / 2 : 0;
    f.window.cursorY = f.window.Top() + f.window.Height() / 2 + ballCentre - height / 2 + away;
    if (pictureTicks > 0 && t > 0 && t % pictureTicks == 0) recording.Picture();  // next tick's
    recording.Tick();
  }
  recording.Finish();
  return std::move(recording.sink.file);
}

inline bool WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto size = static_cast<qint64>(bytes.size());
  return file.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

}  // namespace kivo::test
