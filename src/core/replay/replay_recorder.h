// Recording a match as its court showed it: every canvas operation the court painted, tick by
// tick, the tones it started, the countdown's words over the court, the court's resizes and the
// scores. Painting a replay's operations onto a canvas in the same order repeats the live
// frames exactly, whatever decided them (keys, mouse, random draws, a network peer), so the
// rules are never run again. docs/replay.md says why and how the ticks are coded.
//
// The game window paints through Canvas() and starts tones through Tones() while recording,
// and calls EndTick once a tick's frame is complete. A tick only captures its operations as
// plain numbers; a thread of the recorder's own codes each second of them and hands the block
// to a sink (the header first, on the caller's thread). The recorder never writes to disk, and
// a sink that refuses bytes (or a coder that falls behind) stops the recording; the match goes
// on, painting straight through.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "canvas.h"
#include "match.h"
#include "replay_format.h"

namespace kivo {

// Takes the file's bytes in order: the header (on the recorder's creator's thread), then whole
// blocks (on the recorder's coding thread; one call at a time).
class IReplaySink {
 public:
  virtual ~IReplaySink() = default;
  // Never waits. False: the bytes cannot be kept (a full queue, a failed disk); nothing more is
  // offered after that.
  virtual bool Write(std::vector<std::uint8_t> bytes) = 0;
};

// The drawing state a canvas holds when a recording starts; a fresh canvas has these values.
struct CanvasPens {
  TColor Brush = kWhite;
  TColor Pen = kBlack;
  int PenWidth = 1;
};

// The header for recording `m` from now on: its mode (a network match by the side recording),
// level, winning score and court size.
ReplayHeader MatchReplayHeader(const Match& m, std::string programVersion, std::int64_t startUtcMs);

class ReplayRecorder {
 public:
  // Writes the header to `sink` at once. `court` and `tones` (which may be null) are what the
  // match painted and played on before; `pens` is the state `court` is in now.
  ReplayRecorder(const ReplayHeader& header, ICanvas& court, ITonePlayer* tones, IReplaySink& sink,
                 CanvasPens pens = {});
  ~ReplayRecorder();  // Finish()
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Paints on the court and records what it painted (TextWidth is only passed on).
  ICanvas& Canvas();
  // Starts tones on the player given (if any) and records them at the current tick.
  ITonePlayer& Tones();

  // The court's canvas has just been given a new size; the pixels that still fit were kept, new
  // ones are black. Call it before the repaint that follows.
  void Resized(int width, int height);
  // The court holds these pixels now: `rgb` has width x height values, row by row, each
  // 0x..RRGGBB (the top byte is ignored). A replay seeks from such a picture, whatever was
  // painted before; a court that is never painted whole (a network client's) needs them.
  void Picture(int width, int height, std::span<const std::uint32_t> rgb);
  // The countdown over the court shows `caption` from now on; empty: it is hidden.
  void Countdown(const std::string& caption);
  // The current tick's frame is complete; the match's scores as they are now. A block is handed
  // to the sink every 100 ticks.
  void EndTick(const Match& m);
  // `ticks` ticks' time passed without a tick (the court held still under the countdown): they
  // join the time line as ticks that painted nothing.
  void Idle(std::int64_t ticks);
  // Hands the open block to the sink now, even when shorter than a second.
  void Flush();
  // Flushes and stops recording; painting and tones still pass through.
  void Finish();

  // True once the sink refused bytes or Finish ran.
  bool Stopped() const;
  // True when the sink refused bytes: the recording is cut at its last accepted block.
  bool Failed() const;
  std::int64_t TicksRecorded() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kivo
