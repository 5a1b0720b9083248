// Reading a replay file and painting its court. Open checks the whole file once (every block's
// CRC-32, every record's bounds) and keeps only a small index per block and per point; memory and
// work stay within a fixed multiple of the file's size. A file cut short or damaged after some
// good blocks still plays up to its last good tick, and Damage() says what was lost.
//
// For a viewer: Header, TickCount, the score and time at a tick, the points (ticks where a score
// changed) to jump between, the tones started and the countdown shown at a tick, and a
// ReplayPainter that leaves a court exactly as it was at the end of any tick.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"
#include "replay_format.h"

namespace kivo {

// What a replay is painted on: a canvas that can change size as the live court did.
class IReplayCourt {
 public:
  virtual ~IReplayCourt() = default;
  virtual ICanvas& Canvas() = 0;
  // The new size; the pixels that still fit are kept, new ones are black (QtCanvas::Resize).
  virtual void Resize(int width, int height) = 0;
  // Optional: keep a copy of the court's pixels (and size) under `key`, put one back, forget
  // one. A court that keeps none (the defaults) makes seeking paint from the last whole
  // repaint; one that does lets a seek start from the nearest copy.
  virtual bool Keep(std::int64_t /*key*/) { return false; }
  virtual bool Restore(std::int64_t /*key*/) { return false; }
  virtual void Forget(std::int64_t /*key*/) {}
};

class ReplayReader {
 public:
  // Takes a whole file. Null, with a message for the player in `error`, when nothing of it can
  // be played (not a replay, newer format, damaged or cut short header, too big, no tick).
  static std::unique_ptr<ReplayReader> Open(std::vector<std::uint8_t> bytes, std::string& error);
  ~ReplayReader();
  ReplayReader(const ReplayReader&) = delete;
  ReplayReader& operator=(const ReplayReader&) = delete;

  const ReplayHeader& Header() const;
  // Ticks 0..TickCount()-1 can be shown; at least one.
  std::int64_t TickCount() const;
  // Empty when the file is whole; else why it ends early ("damaged at 1:02", "cut short at ...").
  const std::string& Damage() const;

  // The match's time at the end of a tick, in ms: (tick + 1) * kReplayTickMs.
  static std::int64_t TimeMs(std::int64_t tick) { return (tick + 1) * kReplayTickMs; }
  // The scores at the end of `tick` (clamped into range).
  ReplayScore ScoreAt(std::int64_t tick) const;
  ReplayScore FinalScore() const;
  // The ticks at whose end a score changed, ascending.
  const std::vector<std::int64_t>& Points() const;
  // The last point before `tick`, or -1; the first point after `tick`, or -1.
  std::int64_t PreviousPoint(std::int64_t tick) const;
  std::int64_t NextPoint(std::int64_t tick) const;
  // The tones started during `tick`, in order.
  std::vector<ReplayTone> TonesAt(std::int64_t tick) const;
  // The countdown's words over the court at the end of `tick`; empty when it was hidden.
  std::string CountdownAt(std::int64_t tick) const;
  // The court's size at the end of `tick`.
  CourtSize SizeAt(std::int64_t tick) const;

  struct Index;  // what Open keeps: one entry per block and per event

 private:
  ReplayReader();
  friend class ReplayPainter;
  std::unique_ptr<Index> index_;
};

// Paints a replay's court onto one IReplayCourt. Show(t) leaves it exactly as the live court
// was at the end of tick t: moving forward it paints the ticks in between; otherwise it paints
// from the last tick at or before t from which the court was painted whole (a serve, the scene's
// start, a resize), so seeking costs a few seconds of ticks at most in a match's usual course.
class ReplayPainter {
 public:
  ReplayPainter(const ReplayReader& replay, IReplayCourt& court);
  ~ReplayPainter();
  // `tick` is clamped into 0..TickCount()-1.
  void Show(std::int64_t tick);
  // The first tick that Show(tick) would paint (Show then paints up to `tick`): its cost. After
  // Shown() when it paints on; past `tick` when there is nothing to paint.
  std::int64_t FirstPainted(std::int64_t tick) const;
  // The tick last shown, -1 before the first Show.
  std::int64_t Shown() const;
  // Forgets what the court holds: the next Show paints from a whole repaint (another owner
  // painted on the court meanwhile).
  void Invalidate();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kivo
