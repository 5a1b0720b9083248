// The replay file's coding, shared by the recorder and the reader: canvas operations as values,
// the byte writer and the bounded byte reader, the header, and the tick coder with its
// prediction. docs/replay.md has the layout.
//
// A tick's operations are coded against the same tick position one and two ticks before: an
// operation's numbers are predicted to move as they moved last tick (2 * previous - the one
// before), so a ball in flight, a trail that follows it and a still court all cost a byte or
// two a tick. The first tick of every block is coded without history, so a block decodes alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "canvas.h"
#include "replay_format.h"

namespace kivo::replay {

enum class OpKind : std::uint8_t {
  Brush = 1,
  Pen,
  PenWidth,
  ResetFont,
  FontSize,
  FontName,
  FontColor,
  FillRect,
  Rectangle,
  Draw,  // x, y, width, height, colour
  MoveTo,
  LineTo,
  TextOut,
};
inline constexpr std::uint8_t kLastOpKind = static_cast<std::uint8_t>(OpKind::TextOut);

// How many numbers an operation of `kind` carries; FontName and TextOut also carry a text.
int FieldCount(OpKind kind);
bool HasText(OpKind kind);

struct CanvasOp {
  OpKind Kind = OpKind::ResetFont;
  std::array<std::int32_t, 5> F{};
  std::string Text;
  friend bool operator==(const CanvasOp&, const CanvasOp&) = default;
};

// Performs `op` on `canvas`.
void ApplyOp(const CanvasOp& op, ICanvas& canvas);

// Values a live court never paints with are refused when read: they would only make a hostile
// file slow to paint.
inline constexpr std::int32_t kMaxPenWidth = 64;
inline constexpr std::int32_t kMaxFontPoints = 400;
inline constexpr std::int64_t kMaxCourtArea = 4096ll * 4096;

// Little-endian and variable-length numbers appended to a byte vector.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void U64(std::uint64_t v);
  void Var(std::uint64_t v);       // 7 bits a byte, low first, high bit set on all but the last
  void SignedVar(std::int64_t v);  // zigzag, then Var
  void ShortText(const std::string& s);  // a byte of length (at most 255), then the bytes

 private:
  std::vector<std::uint8_t>& out_;
};

// Reads what ByteWriter wrote; every read past the end, or a number too long, sets Failed and
// returns 0 or an empty text.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> in) : in_(in) {}
  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::uint64_t U64();
  std::uint64_t Var();
  std::int64_t SignedVar();
  std::string ShortText();
  std::span<const std::uint8_t> Take(std::size_t n);
  bool Failed() const { return failed_; }
  bool AtEnd() const { return pos_ >= in_.size(); }
  std::size_t Position() const { return pos_; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

// File header and block framing.
inline constexpr std::array<std::uint8_t, 8> kReplayMagic{'K', 'i', 'v', 'o', 'R', 'p', 'l', 'y'};
inline constexpr std::size_t kBlockFrameBytes = 4 + 4 + 4 + 4;  // length, ticks, first tick, CRC
// Set in a block's tick count: the block's first tick is coded against the previous block's
// last ticks. A block without it starts afresh (one in ten); a reader starts there.
inline constexpr std::uint32_t kBlockContinues = 0x80000000u;

std::vector<std::uint8_t> EncodeHeader(const ReplayHeader& header);
// Reads the header at the start of `bytes`; on success the header's length in `used`.
// On failure a message for the player in `error`.
std::optional<ReplayHeader> DecodeHeader(std::span<const std::uint8_t> bytes, std::size_t& used,
                                         std::string& error);
// Frames a block's payload: length, tick count, first tick, payload, CRC-32.
std::vector<std::uint8_t> FrameBlock(std::span<const std::uint8_t> payload, std::uint32_t ticks,
                                     std::uint32_t firstTick);

// Item codes inside a block's payload.
enum class Code : std::uint8_t {
  EndTick = 0x00,
  Run = 0x01,        // Var n: the next n operations are known as the same place's last tick
  Delta = 0x02,      // a mask byte, then for each set bit (field i) a SignedVar residual
  Same = 0x03,       // the tick repeats the previous tick's operations exactly, and ends
  Shifted = 0x05,    // the operation is the previous tick's two places before (a trail)
  Predicted = 0x06,  // the operation is as its numbers' motion predicts
  TwoAgo = 0x07,     // the operation is the same place's two ticks before (a paddle that jitters)
  Idle = 0x04,       // Var n: n ticks that painted nothing (ends the current, empty, tick first)
  Tone = 0x20,       // SignedVar frequency, SignedVar duration
  Countdown = 0x21,  // ShortText, empty when hidden
  Resize = 0x22,     // Var width, Var height
  Score = 0x23,      // SignedVar left, SignedVar right
  Picture = 0x24,    // Var width, Var height, Var length, then that many bytes of rows
  NewOp = 0x40,      // 0x40 + kind: the operation in full
};

// A picture's rows: per row either 0 (the same as the row above) or Var runs, then per run
// Var length and three bytes red, green, blue; the runs of a row add up to its width.
std::vector<std::uint8_t> EncodePicture(int width, int height, std::span<const std::uint32_t> rgb);
// Checks a picture's rows and, with a canvas, paints them (a fill per run, rows that repeat in
// one fill); leaves the canvas's brush at `brush`.
bool PaintPicture(std::span<const std::uint8_t> rows, int width, int height, ICanvas* canvas,
                  TColor brush = kBlack);

// One tick as the game painted it, in order; resizes and pictures split the operations.
struct TickRecord {
  struct Entry {
    enum class What : std::uint8_t { Op, Resize, Picture } Is = What::Op;
    CanvasOp Op;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> Rows;  // a picture's
  };
  std::vector<Entry> Entries;
  std::vector<ReplayTone> Tones;
  std::optional<std::string> Countdown;
  std::optional<ReplayScore> Score;
  void Clear();
};

// What a tick's operations are coded against: the two ticks before, and how each operation of
// the last one was known. An operation is known either by prediction (the same place's
// operation one tick before, its numbers moved as they moved from the tick before that) or as
// the operation two places before in the last tick (a trail square one place older). A Run
// takes each operation as the same place was known last tick.
struct TickHistory {
  static constexpr std::uint8_t kPredicted = 0;
  static constexpr std::uint8_t kShifted = 1;
  static constexpr std::uint8_t kTwoAgo = 2;
  std::vector<CanvasOp> Prev1;
  std::vector<CanvasOp> Prev2;
  std::vector<std::uint8_t> Known1;  // how each of Prev1 was known
  void Clear();
  std::uint8_t Default(std::size_t i) const { return i < Known1.size() ? Known1[i] : kPredicted; }
  // The operation at place `i` known by `how`; false when there is none to know it from.
  bool Candidate(std::size_t i, std::uint8_t how, CanvasOp& out) const;
  // The tick just coded becomes the last one.
  void Push(std::vector<CanvasOp> ops, std::vector<std::uint8_t> known);
};

// Codes ticks one after another into a block's payload.
class TickEncoder {
 public:
  // Forgets the history: the next tick is coded alone (the first of a fresh block).
  void StartBlock();
  void Encode(const TickRecord& tick, std::vector<std::uint8_t>& out);
  // `n` ticks that painted nothing and changed nothing.
  void EncodeIdle(std::uint64_t n, std::vector<std::uint8_t>& out);

 private:
  TickHistory history_;
};

// What a decoded tick tells its reader, in order.
class TickVisitor {
 public:
  virtual ~TickVisitor() = default;
  virtual void Op(const CanvasOp& op) = 0;
  // The whole tick is `ops` again (the previous tick's); the default visits them one by one.
  virtual void Same(const std::vector<CanvasOp>& ops) {
    for (const CanvasOp& op : ops) Op(op);
  }
  virtual void Resize(std::int32_t width, std::int32_t height) = 0;
  // The court's pixels, coded as EncodePicture codes them (already checked).
  virtual void Picture(std::int32_t width, std::int32_t height,
                       std::span<const std::uint8_t> rows) = 0;
  virtual void Tone(const ReplayTone& tone) = 0;
  virtual void Countdown(const std::string& caption) = 0;
  virtual void Score(const ReplayScore& score) = 0;
};

// Decodes one block's payload a tick at a time, checking every bound.
class TickDecoder {
 public:
  explicit TickDecoder(std::span<const std::uint8_t> payload) : in_(payload) {}
  // Goes on with the next block's payload, which continues this one's coding.
  void Continue(std::span<const std::uint8_t> payload) {
    in_ = ByteReader(payload);
    lastTicks_ = 0;
  }
  // Decodes the next tick for `visitor`. Returns false at the end of the payload (nothing
  // visited) or on bad data (then Error() says what).
  bool Next(TickVisitor& visitor);
  // Ticks of the last Next: 1, or the count of an Idle run.
  std::uint64_t LastTicks() const { return lastTicks_; }
  const std::string& Error() const { return error_; }
  // Operations decoded so far (a Same tick's counted in full), picture rows, and one per idle
  // run: what painting the block costs.
  std::uint64_t Work() const { return work_; }

 private:
  bool Fail(const char* what);
  bool ReadOp(OpKind kind, CanvasOp& op);
  bool Push(const CanvasOp& op, std::uint8_t how, TickVisitor& visitor);
  ByteReader in_;
  TickHistory history_;
  std::vector<CanvasOp> cur_;
  std::vector<std::uint8_t> known_;
  bool historySame_ = false;  // history_.Prev2 == history_.Prev1
  std::uint64_t lastTicks_ = 0;
  std::uint64_t work_ = 0;
  std::string error_;
};

}  // namespace kivo::replay
