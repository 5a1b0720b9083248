/*
 * Writes and reads the bytes of a replay: a checksummed header, checksummed blocks, and ticks
 * stored as differences from the two ticks before. TickEncoder turns a TickRecord into coded
 * records, and TickDecoder rebuilds the canvas operations and hands them to a TickVisitor; ApplyOp
 * can then paint one on a canvas. Both sides keep a TickHistory and must update it in step, since
 * a record often says only where in that history its operation is found. ByteWriter and ByteReader
 * fix the number formats, so a change to one needs the matching change in the other.
 */
#include "replay_codec.h"

#include <algorithm>

namespace kivo {

const char* ReplayModeName(ReplayMode mode) {
  switch (mode) {
    case ReplayMode::Single:
      return "Single player";
    case ReplayMode::TwoPlayer:
      return "Two players";
    case ReplayMode::NetworkHost:
      return "Network (host)";
    case ReplayMode::NetworkClient:
      return "Network (client)";
  }
  return "Unknown";
}

// Table-driven CRC-32 with the reflected polynomial. The inversions on entry and exit cancel out
// between calls, so passing an earlier result as `crc` continues it: Crc32(b, Crc32(a, 0)) equals
// the checksum of a followed by b.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (const std::uint8_t b : bytes) crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace kivo

namespace kivo::replay {

// The number of leading entries of F that an operation uses; its text is not counted. The writer,
// the reader and the change mask all rely on it, so another count for a kind changes the stored
// format. The mask has 8 bits, which leaves room for at most 8 fields.
int FieldCount(OpKind kind) {
  switch (kind) {
    case OpKind::Brush:
    case OpKind::Pen:
    case OpKind::PenWidth:
    case OpKind::FontSize:
    case OpKind::FontColor:
      return 1;
    case OpKind::ResetFont:
    case OpKind::FontName:
      return 0;
    case OpKind::FillRect:
    case OpKind::Rectangle:
      return 4;
    case OpKind::Draw:
      return 5;
    case OpKind::MoveTo:
    case OpKind::LineTo:
    case OpKind::TextOut:
      return 2;
  }
  return 0;
}

bool HasText(OpKind kind) { return kind == OpKind::FontName || kind == OpKind::TextOut; }

void ApplyOp(const CanvasOp& op, ICanvas& c) {
  const auto& f = op.F;
  const auto colour = [](std::int32_t v) { return static_cast<TColor>(v); };
  switch (op.Kind) {
    case OpKind::Brush:
      return c.SetBrushColor(colour(f[0]));
    case OpKind::Pen:
      return c.SetPenColor(colour(f[0]));
    case OpKind::PenWidth:
      return c.SetPenWidth(f[0]);
    case OpKind::ResetFont:
      return c.ResetFont();
    case OpKind::FontSize:
      return c.SetFontSize(f[0]);
    case OpKind::FontName:
      return c.SetFontName(op.Text);
    case OpKind::FontColor:
      return c.SetFontColor(colour(f[0]));
    case OpKind::FillRect:
      return c.FillRect(f[0], f[1], f[2], f[3]);
    case OpKind::Rectangle:
      return c.Rectangle(f[0], f[1], f[2], f[3]);
    // F holds x, y, width, height and colour; a stored sprite is just a rectangle of one colour,
    // rebuilt here for the call.
    case OpKind::Draw: {
      TBitmap sprite;
      sprite.Width = f[2];
      sprite.Height = f[3];
      sprite.Color = colour(f[4]);
      return c.Draw(f[0], f[1], sprite);
    }
    case OpKind::MoveTo:
      return c.MoveTo(f[0], f[1]);
    case OpKind::LineTo:
      return c.LineTo(f[0], f[1]);
    case OpKind::TextOut:
      return c.TextOut(f[0], f[1], op.Text);
  }
}

// The fixed-size numbers go out lowest byte first on any machine: 0x1234 becomes 34 12.
void ByteWriter::U16(std::uint16_t v) {
  for (int i = 0; i < 2; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
}
void ByteWriter::U32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
}
void ByteWriter::U64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Seven bits per byte, lowest first, with the top bit set on every byte but the last. 300 becomes
// AC 02: the low seven bits 2C with the top bit set, then 300 >> 7 = 2.
void ByteWriter::Var(std::uint64_t v) {
  while (v >= 0x80) {
    U8(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  U8(static_cast<std::uint8_t>(v));
}
// Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Without this -1 would take ten bytes.
void ByteWriter::SignedVar(std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  Var((u << 1) ^ (v < 0 ? ~std::uint64_t{0} : 0));
}
// The length takes a single byte, so kMaxTextBytes must not exceed 255; longer text is cut to that
// many bytes.
void ByteWriter::ShortText(const std::string& s) {
  const std::size_t n = std::min<std::size_t>(s.size(), kMaxTextBytes);
  U8(static_cast<std::uint8_t>(n));
  out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// Reading past the end gives 0 and sets a flag that no later read clears. Callers can therefore
// read several values in a row and test Failed() once, before they use them.
std::uint8_t ByteReader::U8() {
  if (pos_ >= in_.size()) {
    failed_ = true;
    return 0;
  }
  return in_[pos_++];
}
std::uint16_t ByteReader::U16() {
  std::uint16_t v = 0;
  for (int i = 0; i < 2; ++i) v = static_cast<std::uint16_t>(v | (U8() << (8 * i)));
  return v;
}
std::uint32_t ByteReader::U32() {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(U8()) << (8 * i);
  return v;
}
std::uint64_t ByteReader::U64() {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(U8()) << (8 * i);
  return v;
}
std::uint64_t ByteReader::Var() {
  std::uint64_t v = 0;
  // Ten bytes at most, at shifts 0 to 63. If the tenth still announces another byte the number is
  // refused, so damaged input cannot keep the loop going.
  for (int shift = 0; shift < 64; shift += 7) {
    const std::uint8_t b = U8();
    if (failed_) return 0;
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return v;
  }
  failed_ = true;
  return 0;
}
std::int64_t ByteReader::SignedVar() {
  const std::uint64_t u = Var();
  // Undoes the fold: the second term is all ones when the lowest bit is set and 0 otherwise, so 3
  // gives 1 ^ ~0 = -2.
  return static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
}
std::string ByteReader::ShortText() {
  const std::size_t n = U8();
  // Compares with what is left rather than adding to pos_; pos_ never passes the end, so the
  // subtraction cannot wrap.
  if (failed_ || in_.size() - pos_ < n) {
    failed_ = true;
    return {};
  }
  std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
  pos_ += n;
  return s;
}

// The result is a view into the input, not a copy, and is valid only as long as those bytes are. A
// failed call leaves the position where it was.
std::span<const std::uint8_t> ByteReader::Take(std::size_t n) {
  if (failed_ || in_.size() - pos_ < n) {
    failed_ = true;
    return {};
  }
  const std::span<const std::uint8_t> s = in_.subspan(pos_, n);
  pos_ += n;
  return s;
}

// Each row is a run count followed by that many runs of length, red, green and blue; a count of 0
// repeats the row above, which the first row never uses. Three red pixels and a blue one give 02,
// 03 FF 00 00, 01 00 00 FF. The top byte of a pixel is ignored. `rgb` must hold at least width *
// height pixels.
std::vector<std::uint8_t> EncodePicture(int width, int height, std::span<const std::uint32_t> rgb) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  const auto wu = static_cast<std::size_t>(width);
  const auto same = [](std::uint32_t a, std::uint32_t b) { return ((a ^ b) & 0xFFFFFF) == 0; };
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const std::span<const std::uint32_t> row = rgb.subspan(y * wu, wu);
    if (y > 0 && std::equal(row.begin(), row.end(), rgb.subspan((y - 1) * wu, wu).begin(), same)) {
      w.U8(0);
      continue;
    }
    // The count is written ahead of the runs, so the row is walked once to count them and again to
    // write them. Both walks must split it alike.
    std::size_t count = 0;
    for (std::size_t x = 0; x < wu; ++count) {
      std::size_t end = x + 1;
      while (end < wu && same(row[end], row[x])) ++end;
      x = end;
    }
    w.Var(count);
    for (std::size_t x = 0; x < wu;) {
      std::size_t end = x + 1;
      while (end < wu && same(row[end], row[x])) ++end;
      w.Var(end - x);
      w.U8(static_cast<std::uint8_t>(row[x] >> 16));
      w.U8(static_cast<std::uint8_t>(row[x] >> 8));
      w.U8(static_cast<std::uint8_t>(row[x]));
      x = end;
    }
  }
  return out;
}

// Checks the rows and, given a canvas, paints them. Painting goes along with reading, so bad data
// can leave a picture half painted; a first call with a null canvas finds out without painting.
// Rows left over after the last one also fail.
bool PaintPicture(std::span<const std::uint8_t> rows, int width, int height, ICanvas* canvas,
                  TColor brush) {
  ByteReader r(rows);
  struct Run {
    int X = 0;
    int Length = 0;
    TColor Colour = 0;
  };
  std::vector<Run> runs;
  int top = 0;  // the first row the runs stand for
  // Paints the kept runs as rectangles from `top` down to `bottom`, exclusive. Repeated rows only
  // make these taller: if rows 1 to 9 repeat row 0, the runs of row 10 cause one flush from 0 to
  // 10. At row 0 there are no runs yet and nothing is painted.
  const auto flush = [&](int bottom) {
    if (canvas == nullptr) return;
    for (const Run& run : runs) {
      canvas->SetBrushColor(run.Colour);
      canvas->FillRect(run.X, top, run.X + run.Length, bottom);
    }
  };
  for (int y = 0; y < height; ++y) {
    const std::uint64_t n = r.Var();
    if (r.Failed() || n > static_cast<std::uint64_t>(width)) return false;
    if (n == 0) {
      // The first row has none above it to repeat.
      if (y == 0) return false;
      continue;
    }
    flush(y);
    runs.clear();
    top = y;
    std::uint64_t x = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
      const std::uint64_t length = r.Var();
      const std::uint8_t red = r.U8();
      const std::uint8_t green = r.U8();
      const std::uint8_t blue = r.U8();
      // x never exceeds width, so the subtraction cannot wrap. Refusing empty runs makes each one
      // advance x, and the test after the loop makes the row end exactly at width.
      if (r.Failed() || length == 0 || length > static_cast<std::uint64_t>(width) - x) {
        return false;
      }
      runs.push_back({static_cast<int>(x), static_cast<int>(length), RGB(red, green, blue)});
      x += length;
    }
    if (x != static_cast<std::uint64_t>(width)) return false;
  }
  if (!r.AtEnd()) return false;
  flush(height);
  // The runs changed the brush; this sets the colour the caller wants for the operations that
  // follow.
  if (canvas != nullptr) canvas->SetBrushColor(brush);
  return true;
}

// Layout: magic, format version, body length, body, then a checksum of everything before it. The
// order of the body's fields must match DecodeHeader.
std::vector<std::uint8_t> EncodeHeader(const ReplayHeader& h) {
  std::vector<std::uint8_t> body;
  ByteWriter b(body);
  // DecodeHeader refuses a longer version text, so it is cut here.
  std::string version = h.ProgramVersion.substr(0, kMaxVersionBytes);
  b.ShortText(version);
  b.U8(static_cast<std::uint8_t>(h.Mode));
  b.U8(h.Level);
  b.U32(static_cast<std::uint32_t>(h.WinScore));
  b.U32(static_cast<std::uint32_t>(h.Width));
  b.U32(static_cast<std::uint32_t>(h.Height));
  b.U64(static_cast<std::uint64_t>(h.StartUtcMs));

  std::vector<std::uint8_t> out(kReplayMagic.begin(), kReplayMagic.end());
  ByteWriter w(out);
  w.U16(kReplayFormatVersion);
  w.U16(static_cast<std::uint16_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  w.U32(Crc32(out));
  return out;
}

// On success `used` is the header's whole length, where the data after it begins; on failure it is
// left alone and `error` holds the reason. A body longer than the fields read here is accepted and
// its tail passed over, because `used` follows the stored length.
std::optional<ReplayHeader> DecodeHeader(std::span<const std::uint8_t> bytes, std::size_t& used,
                                         std::string& error) {
  constexpr std::size_t kFixed = kReplayMagic.size() + 2 + 2;
  if (bytes.size() < kReplayMagic.size() ||
      !std::equal(kReplayMagic.begin(), kReplayMagic.end(), bytes.begin())) {
    error = "This is not a Kivo replay.";
    return std::nullopt;
  }
  ByteReader r(bytes.subspan(kReplayMagic.size()));
  const std::uint16_t version = r.U16();
  const std::uint16_t length = r.U16();
  if (r.Failed()) {
    error = "The replay is cut short in its header.";
    return std::nullopt;
  }
  // Tested before the length and checksum, so a newer format is reported as newer and not as
  // damaged. That works only while magic and version keep their places at the front.
  if (version > kReplayFormatVersion) {
    error = "The replay was made by a newer version of Kivo (replay format " +
            std::to_string(version) + "); this version reads format " +
            std::to_string(kReplayFormatVersion) + ".";
    return std::nullopt;
  }
  if (version == 0) {
    error = "The replay's header is damaged.";
    return std::nullopt;
  }
  if (bytes.size() < kFixed + length + 4) {
    error = "The replay is cut short in its header.";
    return std::nullopt;
  }
  const std::span<const std::uint8_t> checked = bytes.first(kFixed + length);
  ByteReader crc(bytes.subspan(kFixed + length, 4));
  if (crc.U32() != Crc32(checked)) {
    error = "The replay's header is damaged.";
    return std::nullopt;
  }
  ByteReader b(bytes.subspan(kFixed, length));
  ReplayHeader h;
  h.ProgramVersion = b.ShortText();
  const std::uint8_t mode = b.U8();
  h.Level = b.U8();
  h.WinScore = static_cast<std::int32_t>(b.U32());
  h.Width = static_cast<std::int32_t>(b.U32());
  h.Height = static_cast<std::int32_t>(b.U32());
  h.StartUtcMs = static_cast<std::int64_t>(b.U64());
  // The sides are bounded first and the area is multiplied in 64 bits, so the product cannot
  // overflow.
  if (b.Failed() || h.ProgramVersion.size() > kMaxVersionBytes ||
      mode > static_cast<std::uint8_t>(ReplayMode::NetworkClient) || h.Level > 3 || h.Width < 1 ||
      h.Height < 1 || h.Width > kMaxCourtSide || h.Height > kMaxCourtSide ||
      static_cast<std::int64_t>(h.Width) * h.Height > kMaxCourtArea) {
    error = "The replay's header is damaged.";
    return std::nullopt;
  }
  h.Mode = static_cast<ReplayMode>(mode);
  used = kFixed + length + 4;
  return h;
}

// The checksum covers the three leading numbers as well as the payload, so a changed length or
// tick number is noticed too.
std::vector<std::uint8_t> FrameBlock(std::span<const std::uint8_t> payload, std::uint32_t ticks,
                                     std::uint32_t firstTick) {
  std::vector<std::uint8_t> out;
  out.reserve(payload.size() + kBlockFrameBytes);
  ByteWriter w(out);
  w.U32(static_cast<std::uint32_t>(payload.size()));
  w.U32(ticks);
  w.U32(firstTick);
  out.insert(out.end(), payload.begin(), payload.end());
  w.U32(Crc32(out));
  return out;
}

void TickRecord::Clear() {
  Entries.clear();
  Tones.clear();
  Countdown.reset();
  Score.reset();
}

namespace {

// What the operation at position `i` is expected to be, from the two ticks before.
bool Predict(const std::vector<CanvasOp>& prev1, const std::vector<CanvasOp>& prev2, std::size_t i,
             CanvasOp& out) {
  if (i >= prev1.size()) return false;
  out = prev1[i];
  if (i < prev2.size() && prev2[i].Kind == out.Kind && prev2[i].Text == out.Text) {
    for (std::size_t k = 0; k < out.F.size(); ++k) {
      const auto a = static_cast<std::uint32_t>(prev1[i].F[k]);
      const auto b = static_cast<std::uint32_t>(prev2[i].F[k]);
      // Carries on the last step in a straight line: 100 and then 104 predicts 108. Unsigned
      // arithmetic wraps on overflow, so writer and reader get the same value for any input.
      out.F[k] = static_cast<std::int32_t>(2 * a - b);
    }
  }
  return true;
}

// The difference wrapped to 32 bits, which the reader's wrapping addition undoes exactly. From a
// prediction of INT32_MAX to an actual INT32_MIN it is 1, so the result always fits the range the
// reader accepts.
std::int64_t Residual(std::int32_t actual, std::int32_t predicted) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(actual) -
                                   static_cast<std::uint32_t>(predicted));
}

void WriteOpFull(ByteWriter& w, const CanvasOp& op) {
  w.U8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(Code::NewOp) +
                                 static_cast<std::uint8_t>(op.Kind)));
  for (int k = 0; k < FieldCount(op.Kind); ++k) w.SignedVar(op.F[static_cast<std::size_t>(k)]);
  if (HasText(op.Kind)) w.ShortText(op.Text);
}

}  // namespace

void TickHistory::Clear() {
  Prev1.clear();
  Prev2.clear();
  Known1.clear();
}

// Finds the operation that `how` names for position i, or returns false if the history has none
// there. kShifted looks two places back in the previous tick: the ball's trail paints a brush and
// a rectangle per entry, so a square that moves on by one entry turns up two operations later.
// kTwoAgo takes the same position two ticks back, and anything else is the straight-line
// prediction.
bool TickHistory::Candidate(std::size_t i, std::uint8_t how, CanvasOp& out) const {
  if (how == kShifted) {
    if (i < 2 || i - 2 >= Prev1.size()) return false;
    out = Prev1[i - 2];
    return true;
  }
  if (how == kTwoAgo) {
    if (i >= Prev2.size()) return false;
    out = Prev2[i];
    return true;
  }
  return Predict(Prev1, Prev2, i, out);
}

void TickHistory::Push(std::vector<CanvasOp> ops, std::vector<std::uint8_t> known) {
  // Prev1 must move on to Prev2 before it is replaced.
  Prev2 = std::move(Prev1);
  Prev1 = std::move(ops);
  Known1 = std::move(known);
}

// With an empty history no candidate exists, so the next tick's operations are written in full and
// the block can be read without the ones before it.
void TickEncoder::StartBlock() { history_.Clear(); }

// Appends one tick to `out`. Tones, countdown and score go first, whatever their place in the
// tick, because the reader accepts a Same record only before any drawing. Then come the entries in
// order, and EndTick unless the tick was a repeat.
void TickEncoder::Encode(const TickRecord& tick, std::vector<std::uint8_t>& out) {
  ByteWriter w(out);
  for (const ReplayTone& t : tick.Tones) {
    w.U8(static_cast<std::uint8_t>(Code::Tone));
    w.SignedVar(t.Frequency);
    w.SignedVar(t.Duration);
  }
  if (tick.Countdown) {
    w.U8(static_cast<std::uint8_t>(Code::Countdown));
    w.ShortText(*tick.Countdown);
  }
  if (tick.Score) {
    w.U8(static_cast<std::uint8_t>(Code::Score));
    w.SignedVar(tick.Score->Left);
    w.SignedVar(tick.Score->Right);
  }

  std::vector<CanvasOp> ops;
  ops.reserve(tick.Entries.size());
  bool others = false;
  for (const TickRecord::Entry& e : tick.Entries) {
    if (e.Is == TickRecord::Entry::What::Op) {
      ops.push_back(e.Op);
    } else {
      others = true;
    }
  }
  // Resizes and pictures are not part of the history, so a tick with one is never written as Same.
  // Setting Prev2 to Prev1 makes the next prediction stand still (2a - a = a); the reader does the
  // same.
  if (!others && ops == history_.Prev1) {
    w.U8(static_cast<std::uint8_t>(Code::Same));
    history_.Prev2 = history_.Prev1;
    return;
  }
  std::vector<std::uint8_t> known;
  known.reserve(ops.size());

  std::size_t i = 0;
  std::uint64_t run = 0;
  // Operations found in their usual way are only counted. The count has to be written before any
  // other record, or the reader would place that record too early.
  const auto flushRun = [&] {
    if (run == 0) return;
    w.U8(static_cast<std::uint8_t>(Code::Run));
    w.Var(run);
    run = 0;
  };
  CanvasOp predicted;
  for (const TickRecord::Entry& e : tick.Entries) {
    if (e.Is == TickRecord::Entry::What::Resize) {
      flushRun();
      w.U8(static_cast<std::uint8_t>(Code::Resize));
      w.Var(static_cast<std::uint32_t>(e.Width));
      w.Var(static_cast<std::uint32_t>(e.Height));
      continue;
    }
    if (e.Is == TickRecord::Entry::What::Picture) {
      flushRun();
      w.U8(static_cast<std::uint8_t>(Code::Picture));
      w.Var(static_cast<std::uint32_t>(e.Width));
      w.Var(static_cast<std::uint32_t>(e.Height));
      w.Var(e.Rows->size());
      out.insert(out.end(), e.Rows->begin(), e.Rows->end());
      continue;
    }
    const CanvasOp& op = e.Op;
    // Positions count operations only, as the reader's cur_.size() does; resizes and pictures take
    // none.
    const std::size_t at = i;
    const auto knownAs = [&](std::uint8_t how) {
      CanvasOp c;
      return history_.Candidate(at, how, c) && c == op;
    };
    const std::uint8_t usual = history_.Default(at);
    const bool hasPrediction = history_.Candidate(at, TickHistory::kPredicted, predicted);
    ++i;
    if (knownAs(usual)) {
      ++run;
      known.push_back(usual);
      continue;
    }
    flushRun();
    if (knownAs(TickHistory::kShifted)) {
      w.U8(static_cast<std::uint8_t>(Code::Shifted));
      known.push_back(TickHistory::kShifted);
      continue;
    }
    if (knownAs(TickHistory::kTwoAgo)) {
      w.U8(static_cast<std::uint8_t>(Code::TwoAgo));
      known.push_back(TickHistory::kTwoAgo);
      continue;
    }
    // Deltas and full operations are also noted as kPredicted, just as the reader notes them; the
    // two lists must agree for later runs to decode.
    known.push_back(TickHistory::kPredicted);
    if (hasPrediction && op == predicted) {
      w.U8(static_cast<std::uint8_t>(Code::Predicted));
    } else if (hasPrediction && op.Kind == predicted.Kind && op.Text == predicted.Text) {
      // Bit k is set when field k differs, and only those differences follow. A sprite predicted
      // at y 50 but drawn at 46, with the rest as predicted, gives mask 02 and then 07, the folded
      // form of -4.
      std::uint8_t mask = 0;
      for (int k = 0; k < FieldCount(op.Kind); ++k) {
        const auto sk = static_cast<std::size_t>(k);
        if (op.F[sk] != predicted.F[sk]) mask = static_cast<std::uint8_t>(mask | (1u << k));
      }
      w.U8(static_cast<std::uint8_t>(Code::Delta));
      w.U8(mask);
      for (int k = 0; k < FieldCount(op.Kind); ++k) {
        const auto sk = static_cast<std::size_t>(k);
        if ((mask & (1u << k)) != 0) w.SignedVar(Residual(op.F[sk], predicted.F[sk]));
      }
    } else {
      WriteOpFull(w, op);
    }
  }
  flushRun();
  w.U8(static_cast<std::uint8_t>(Code::EndTick));
  history_.Push(std::move(ops), std::move(known));
}

// Idle ticks leave the history untouched on both sides. Zero writes nothing since the reader
// refuses an empty run; it also refuses more than kMaxTicksPerBlock, so `n` must stay within that.
void TickEncoder::EncodeIdle(std::uint64_t n, std::vector<std::uint8_t>& out) {
  if (n == 0) return;
  ByteWriter w(out);
  w.U8(static_cast<std::uint8_t>(Code::Idle));
  w.Var(n);
}

// The stored text also stops later calls: Next returns false at once while it is not empty.
bool TickDecoder::Fail(const char* what) {
  error_ = what;
  return false;
}

bool TickDecoder::ReadOp(OpKind kind, CanvasOp& op) {
  op.Kind = kind;
  // Next reuses one operation for its full records, so old fields and text must be cleared to keep
  // comparisons with the history exact.
  op.F = {};
  op.Text.clear();
  for (int k = 0; k < FieldCount(kind); ++k) {
    const std::int64_t v = in_.SignedVar();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    op.F[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(v);
  }
  if (HasText(kind)) op.Text = in_.ShortText();
  return !in_.Failed();
}

namespace {

// Refuses what no live court paints: pens and fonts that would make painting slow.
bool Plausible(const CanvasOp& op) {
  switch (op.Kind) {
    case OpKind::PenWidth:
      return op.F[0] >= 0 && op.F[0] <= kMaxPenWidth;
    case OpKind::FontSize:
      return op.F[0] >= 1 && op.F[0] <= kMaxFontPoints;
    case OpKind::FontName:
      return op.Text.size() <= kMaxVersionBytes;
    default:
      return true;
  }
}

}  // namespace

// Every rebuilt operation passes through here, so the limits also hold for predicted and changed
// values, which can leave the range although the earlier ones were inside it. cur_ and known_ grow
// together, one entry per operation.
bool TickDecoder::Push(const CanvasOp& op, std::uint8_t how, TickVisitor& visitor) {
  if (!Plausible(op)) return Fail("a drawing value is out of range");
  if (cur_.size() >= kMaxOpsPerTick) return Fail("a tick paints too much");
  cur_.push_back(op);
  known_.push_back(how);
  ++work_;
  visitor.Op(op);
  return true;
}

// Reads up to the end of one tick or one idle run. False means either the end of the data or an
// error, told apart by error_. The visitor is called while reading, so on an error it may already
// have received part of the tick; lastTicks_ is then 0.
bool TickDecoder::Next(TickVisitor& visitor) {
  lastTicks_ = 0;
  if (!error_.empty() || in_.AtEnd()) return false;
  cur_.clear();
  known_.clear();
  CanvasOp predicted;
  CanvasOp op;
  while (true) {
    const std::uint8_t code = in_.U8();
    if (in_.Failed()) return Fail("a tick is cut short");
    if (code >= static_cast<std::uint8_t>(Code::NewOp) &&
        code <= static_cast<std::uint8_t>(Code::NewOp) + kLastOpKind) {
      const auto kind = static_cast<OpKind>(code - static_cast<std::uint8_t>(Code::NewOp));
      if (kind < OpKind::Brush) return Fail("an unknown record");
      if (!ReadOp(kind, op)) return Fail("a record is cut short");
      if (!Push(op, TickHistory::kPredicted, visitor)) return false;
      continue;
    }
    switch (static_cast<Code>(code)) {
      case Code::EndTick:
        history_.Push(cur_, known_);
        historySame_ = false;
        lastTicks_ = 1;
        return true;
      case Code::Same:
        if (!cur_.empty()) return Fail("a repeated tick after drawing");
        // Counted as what painting it costs, though following it here costs nothing.
        work_ += std::max<std::size_t>(1, history_.Prev1.size());
        visitor.Same(history_.Prev1);
        // A long row of repeats copies the list only once, since Prev2 already equals Prev1 after
        // the first. EndTick clears the flag.
        if (!historySame_) {
          history_.Prev2 = history_.Prev1;
          historySame_ = true;
        }
        lastTicks_ = 1;
        return true;
      case Code::Idle: {
        if (!cur_.empty()) return Fail("idle ticks after drawing");
        const std::uint64_t n = in_.Var();
        if (in_.Failed() || n == 0 || n > kMaxTicksPerBlock) return Fail("a bad idle run");
        ++work_;
        lastTicks_ = n;
        return true;
      }
      case Code::Run: {
        const std::uint64_t n = in_.Var();
        if (in_.Failed() || n == 0 || n > kMaxOpsPerTick) return Fail("a bad repeat");
        for (std::uint64_t k = 0; k < n; ++k) {
          // cur_ grows with each Push, so every round asks for the next position, as the writer
          // did when it counted the run.
          const std::uint8_t how = history_.Default(cur_.size());
          if (!history_.Candidate(cur_.size(), how, predicted)) {
            return Fail("a repeat beyond the previous tick");
          }
          if (!Push(predicted, how, visitor)) return false;
        }
        continue;
      }
      case Code::Shifted:
      case Code::TwoAgo:
      case Code::Predicted: {
        const auto c = static_cast<Code>(code);
        const std::uint8_t how = c == Code::Shifted  ? TickHistory::kShifted
                                 : c == Code::TwoAgo ? TickHistory::kTwoAgo
                                                     : TickHistory::kPredicted;
        if (!history_.Candidate(cur_.size(), how, predicted)) {
          return Fail("a repeat beyond the previous tick");
        }
        if (!Push(predicted, how, visitor)) return false;
        continue;
      }
      case Code::Delta: {
        if (!history_.Candidate(cur_.size(), TickHistory::kPredicted, predicted)) {
          return Fail("a change beyond the previous tick");
        }
        const std::uint8_t mask = in_.U8();
        const int fields = FieldCount(predicted.Kind);
        // Bits beyond the kind's fields would name values that do not exist; for a kind with no
        // fields the mask must be 0.
        if (in_.Failed() || (mask >> fields) != 0) return Fail("a bad change record");
        for (int k = 0; k < fields; ++k) {
          if ((mask & (1u << k)) == 0) continue;
          const std::int64_t r = in_.SignedVar();
          if (r < INT32_MIN || r > INT32_MAX) return Fail("a bad change record");
          auto& f = predicted.F[static_cast<std::size_t>(k)];
          // The wrapping counterpart of Residual: 50 plus -4 gives 46 again.
          f = static_cast<std::int32_t>(static_cast<std::uint32_t>(f) +
                                        static_cast<std::uint32_t>(r));
        }
        if (in_.Failed()) return Fail("a record is cut short");
        if (!Push(predicted, TickHistory::kPredicted, visitor)) return false;
        continue;
      }
      case Code::Tone: {
        const std::int64_t f = in_.SignedVar();
        const std::int64_t d = in_.SignedVar();
        if (in_.Failed() || f < 0 || f > 100000 || d < 0 || d > 10000) {
          return Fail("a bad tone record");
        }
        visitor.Tone({static_cast<std::int32_t>(f), static_cast<std::int32_t>(d)});
        continue;
      }
      case Code::Countdown: {
        const std::string caption = in_.ShortText();
        if (in_.Failed()) return Fail("a record is cut short");
        visitor.Countdown(caption);
        continue;
      }
      case Code::Resize: {
        const std::uint64_t w = in_.Var();
        const std::uint64_t h = in_.Var();
        // The sides are limited before they are multiplied, so the product stays small enough for
        // the area test.
        if (in_.Failed() || w < 1 || h < 1 || w > kMaxCourtSide || h > kMaxCourtSide ||
            static_cast<std::int64_t>(w * h) > kMaxCourtArea) {
          return Fail("a bad court size");
        }
        visitor.Resize(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
        continue;
      }
      case Code::Picture: {
        const std::uint64_t w = in_.Var();
        const std::uint64_t h = in_.Var();
        const std::uint64_t n = in_.Var();
        if (in_.Failed() || w < 1 || h < 1 || w > kMaxCourtSide || h > kMaxCourtSide ||
            static_cast<std::int64_t>(w * h) > kMaxCourtArea || n > kMaxBlockPayload) {
          return Fail("a bad picture");
        }
        const std::span<const std::uint8_t> rows = in_.Take(static_cast<std::size_t>(n));
        if (in_.Failed()) return Fail("a record is cut short");
        const auto wi = static_cast<int>(w);
        const auto hi = static_cast<int>(h);
        // The whole picture is checked without a canvas before the visitor gets it, so painting it
        // later with the same size cannot stop halfway on bad rows.
        if (!PaintPicture(rows, wi, hi, nullptr)) return Fail("a bad picture");
        work_ += h;
        visitor.Picture(wi, hi, rows);
        continue;
      }
      case Code::Score: {
        const std::int64_t l = in_.SignedVar();
        const std::int64_t r = in_.SignedVar();
        if (in_.Failed() || l < INT32_MIN || l > INT32_MAX || r < INT32_MIN || r > INT32_MAX) {
          return Fail("a bad score record");
        }
        visitor.Score({static_cast<std::int32_t>(l), static_cast<std::int32_t>(r)});
        continue;
      }
      default:
        return Fail("an unknown record");
    }
  }
}

}  // namespace kivo::replay
