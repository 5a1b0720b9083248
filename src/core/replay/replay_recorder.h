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
#include "replay_codec.h"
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

namespace replay {

inline constexpr std::size_t kMostWordsPerOp = 1 + 5;

// The operations of the tick being painted, as the recorder captures them: one after another in
// plain words (the kind, its numbers as FieldCount says, then for FontName and TextOut the
// text's index in `texts`, which holds the open block's texts). The recorder's own; the
// recording canvas only adds to it.
struct TickCapture {
  bool capturing = true;
  bool used = false;                 // something happened since the last tick's end
  std::vector<std::uint32_t> words;  // sized ahead: `size` of them hold operations
  std::size_t size = 0;
  std::vector<std::string> texts;

  template <typename... Field>
  void Add(OpKind kind, Field... fields) {
    if (!capturing) return;
    constexpr std::size_t kWords = 1 + sizeof...(Field);
    static_assert(kWords <= kMostWordsPerOp);
    if (words.size() - size < kWords) Grow();
    std::uint32_t* w = words.data() + size;
    *w = static_cast<std::uint32_t>(kind);
    ((*++w = static_cast<std::uint32_t>(fields)), ...);
    size += kWords;
    used = true;
  }
  template <typename... Field>
  void AddText(OpKind kind, const std::string& text, Field... fields) {
    if (!capturing) return;
    texts.push_back(text);
    Add(kind, fields..., texts.size() - 1);
  }
  // Seldom: only while a tick paints more than any tick before it.
  void Grow();
};

// Paints on `Court` and captures what it painted. With the court's own final class as `Court`
// each operation reaches it by a direct call: the painting pays one virtual call per operation,
// as without a recording.
template <class Court>
class RecordingCanvas final : public ICanvas {
 public:
  RecordingCanvas(Court& court, TickCapture& capture) : court_(court), capture_(capture) {}
  void SetBrushColor(TColor c) override {
    court_.SetBrushColor(c);
    capture_.Add(OpKind::Brush, c);
  }
  void SetPenColor(TColor c) override {
    court_.SetPenColor(c);
    capture_.Add(OpKind::Pen, c);
  }
  void SetPenWidth(int w) override {
    court_.SetPenWidth(w);
    capture_.Add(OpKind::PenWidth, w);
  }
  void ResetFont() override {
    court_.ResetFont();
    capture_.Add(OpKind::ResetFont);
  }
  void SetFontSize(int points) override {
    court_.SetFontSize(points);
    capture_.Add(OpKind::FontSize, points);
  }
  void SetFontName(const std::string& name) override {
    court_.SetFontName(name);
    capture_.AddText(OpKind::FontName, name);
  }
  void SetFontColor(TColor c) override {
    court_.SetFontColor(c);
    capture_.Add(OpKind::FontColor, c);
  }
  void FillRect(int l, int t, int r, int b) override {
    court_.FillRect(l, t, r, b);
    capture_.Add(OpKind::FillRect, l, t, r, b);
  }
  void Rectangle(int l, int t, int r, int b) override {
    court_.Rectangle(l, t, r, b);
    capture_.Add(OpKind::Rectangle, l, t, r, b);
  }
  void Draw(int x, int y, const TBitmap& sprite) override {
    court_.Draw(x, y, sprite);
    capture_.Add(OpKind::Draw, x, y, sprite.Width, sprite.Height, sprite.Color);
  }
  void MoveTo(int x, int y) override {
    court_.MoveTo(x, y);
    capture_.Add(OpKind::MoveTo, x, y);
  }
  void LineTo(int x, int y) override {
    court_.LineTo(x, y);
    capture_.Add(OpKind::LineTo, x, y);
  }
  void TextOut(int x, int y, const std::string& text) override {
    court_.TextOut(x, y, text);
    capture_.AddText(OpKind::TextOut, text, x, y);
  }
  int TextWidth(const std::string& text) override { return court_.TextWidth(text); }

 private:
  Court& court_;
  TickCapture& capture_;
};

}  // namespace replay

class ReplayRecorder {
 public:
  // Writes the header to `sink` at once. `court` and `tones` (which may be null) are what the
  // match painted and played on before; `pens` is the state `court` is in now. Give `court` as
  // its own class (the game's QtCanvas) rather than as an ICanvas: the recording canvas then
  // calls it directly.
  template <class Court>
  ReplayRecorder(const ReplayHeader& header, Court& court, ITonePlayer* tones, IReplaySink& sink,
                 CanvasPens pens = {})
      : ReplayRecorder(Parts{}, header, tones, sink, pens) {
    canvas_ = std::make_unique<replay::RecordingCanvas<Court>>(court, Capture());
  }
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
  struct Parts {};
  ReplayRecorder(Parts, const ReplayHeader& header, ITonePlayer* tones, IReplaySink& sink,
                 CanvasPens pens);
  replay::TickCapture& Capture();
  struct State;
  std::unique_ptr<State> state_;
  std::unique_ptr<ICanvas> canvas_;  // on state_'s capture: declared after it, gone before it
};

}  // namespace kivo
