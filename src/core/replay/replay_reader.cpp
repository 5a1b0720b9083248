#include "replay_reader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "replay_codec.h"

namespace kivo {

using replay::CanvasOp;
using replay::OpKind;

namespace {

// The drawing state a canvas carries from one tick to the next, and the court's size: what a
// painting that starts in the middle of a replay must set first.
struct PaintState {
  std::int32_t Brush = static_cast<std::int32_t>(kWhite);
  std::int32_t Pen = static_cast<std::int32_t>(kBlack);
  std::int32_t PenWidth = 1;
  std::optional<std::int32_t> FontPoints;
  std::optional<std::string> FontName;
  std::optional<std::int32_t> FontColor;
  std::int32_t PenX = 0;
  std::int32_t PenY = 0;
  CourtSize Size;

  void Apply(const CanvasOp& op) {
    switch (op.Kind) {
      case OpKind::Brush:
        Brush = op.F[0];
        break;
      case OpKind::Pen:
        Pen = op.F[0];
        break;
      case OpKind::PenWidth:
        PenWidth = op.F[0];
        break;
      case OpKind::ResetFont:
        FontPoints.reset();
        FontName.reset();
        break;
      case OpKind::FontSize:
        FontPoints = op.F[0];
        break;
      case OpKind::FontName:
        FontName = op.Text;
        break;
      case OpKind::FontColor:
        FontColor = op.F[0];
        break;
      case OpKind::MoveTo:
      case OpKind::LineTo:
        PenX = op.F[0];
        PenY = op.F[1];
        break;
      default:
        break;
    }
  }

  // Puts `c` in this state.
  void Prelude(ICanvas& c) const {
    c.SetBrushColor(static_cast<TColor>(Brush));
    c.SetPenColor(static_cast<TColor>(Pen));
    c.SetPenWidth(PenWidth);
    c.ResetFont();
    if (FontPoints) c.SetFontSize(*FontPoints);
    if (FontName) c.SetFontName(*FontName);
    if (FontColor) c.SetFontColor(static_cast<TColor>(*FontColor));
    c.MoveTo(PenX, PenY);
  }
};

// Whether one tick's painting (after its last resize) left every pixel of a w x h court
// depending on nothing painted before it: whether the opaque fills of the tick (rectangles'
// insides, sprites, pictures) cover the court. Every other operation is a function of each
// pixel's own earlier value (lines overwrite, text blends its glyphs' edges pixel by pixel), so
// it keeps a pixel that depends on nothing before the tick so. Lines count for nothing here:
// leaving out an opaque write can only make the answer no, never a wrong yes.
class CoverCheck {
 public:
  static constexpr std::size_t kMaxRects = 64;

  void Clear() {
    rects_.clear();
    big_ = false;
  }
  void Size(CourtSize s) {
    Clear();
    w_ = s.Width;
    h_ = s.Height;
  }

  void Op(const CanvasOp& op) {
    const auto& f = op.F;
    switch (op.Kind) {
      case OpKind::FillRect:
      case OpKind::Rectangle:
        Add(f[0], f[1], f[2], f[3]);
        break;
      case OpKind::Draw:
        Add(f[0], f[1], std::int64_t{f[0]} + f[2], std::int64_t{f[1]} + f[3]);
        break;
      default:
        break;
    }
  }
  // The court's pixels, all of them when the picture has its size.
  void Picture(CourtSize s) {
    if (s.Width == w_ && s.Height == h_) Add(0, 0, w_, h_);
  }

  // Worth a check: something painted at least an eighth of the court at once.
  bool Big() const { return big_; }

  bool Covered() const {
    if (!big_ || w_ <= 0 || h_ <= 0) return false;
    // The largest rectangles only: the few that make a whole repaint.
    std::vector<Rect> rects = rects_;
    if (rects.size() > kMaxRects) {
      std::nth_element(rects.begin(), rects.begin() + (kMaxRects - 1), rects.end(),
                       [](const Rect& a, const Rect& b) { return a.Area() > b.Area(); });
      rects.resize(kMaxRects);
    }
    std::vector<std::int64_t> xs{0, w_};
    std::vector<std::int64_t> ys{0, h_};
    for (const Rect& r : rects) {
      xs.insert(xs.end(), {r.L, r.R});
      ys.insert(ys.end(), {r.T, r.B});
    }
    const auto unique = [](std::vector<std::int64_t>& v) {
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    unique(xs);
    unique(ys);
    const std::size_t nx = xs.size() - 1;
    std::vector<std::uint8_t> covered(nx * (ys.size() - 1), 0);
    const auto index = [](const std::vector<std::int64_t>& v, std::int64_t x) {
      return static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), x) - v.begin());
    };
    for (const Rect& r : rects) {
      const std::size_t x0 = index(xs, r.L);
      const std::size_t x1 = index(xs, r.R);
      for (std::size_t y = index(ys, r.T); y < index(ys, r.B); ++y) {
        std::fill(covered.begin() + static_cast<std::ptrdiff_t>(y * nx + x0),
                  covered.begin() + static_cast<std::ptrdiff_t>(y * nx + x1), 1);
      }
    }
    return std::all_of(covered.begin(), covered.end(), [](std::uint8_t c) { return c != 0; });
  }

 private:
  struct Rect {
    std::int64_t L = 0;
    std::int64_t T = 0;
    std::int64_t R = 0;
    std::int64_t B = 0;
    std::int64_t Area() const { return (R - L) * (B - T); }
  };
  void Add(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
    Rect c{std::clamp<std::int64_t>(l, 0, w_), std::clamp<std::int64_t>(t, 0, h_),
           std::clamp<std::int64_t>(r, 0, w_), std::clamp<std::int64_t>(b, 0, h_)};
    if (c.L >= c.R || c.T >= c.B) return;
    if (c.Area() * 8 >= w_ * h_) big_ = true;
    rects_.push_back(c);
  }

  std::vector<Rect> rects_;
  bool big_ = false;
  std::int64_t w_ = 0;
  std::int64_t h_ = 0;
};

// Checks per block for a whole repaint: a serve or a resize is rare, a file that claims one
// every tick must not cost a check every tick.
constexpr int kCoverChecksPerBlock = 4;

std::string Clock(std::int64_t ms) {
  const std::int64_t s = ms / 1000;
  // Appended piece by piece: GCC 12 at -O3 takes `string + ":0" + string` for an overlapping
  // copy (-Wrestrict) and fails the release build.
  std::string text = std::to_string(s / 60);
  text += s % 60 < 10 ? ":0" : ":";
  text += std::to_string(s % 60);
  return text;
}

}  // namespace

struct ReplayReader::Index {
  std::vector<std::uint8_t> Bytes;
  ReplayHeader Header;
  std::string Damage;
  std::int64_t Ticks = 0;
  struct Block {
    std::size_t Offset = 0;  // of the payload
    std::size_t Length = 0;
    std::int64_t First = 0;
    std::int64_t Ticks = 0;
    PaintState Start;
    std::size_t Chain = 0;  // the fresh block this one's coding goes on from (itself if fresh)
  };
  std::vector<Block> Blocks;
  std::vector<std::pair<std::int64_t, ReplayScore>> Scores;
  std::vector<std::int64_t> Points;
  std::vector<std::pair<std::int64_t, ReplayTone>> Tones;
  std::vector<std::pair<std::int64_t, std::string>> Countdowns;
  std::vector<std::pair<std::int64_t, CourtSize>> Sizes;
  std::vector<std::int64_t> Resets;

  std::span<const std::uint8_t> Payload(const Block& b) const {
    return std::span<const std::uint8_t>(Bytes).subspan(b.Offset, b.Length);
  }
  // The block holding `tick`.
  std::size_t BlockOf(std::int64_t tick) const {
    const auto it = std::upper_bound(Blocks.begin(), Blocks.end(), tick,
                                     [](std::int64_t t, const Block& b) { return t < b.First; });
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - Blocks.begin() - 1));
  }
};

namespace {

// Everything Open learns from one block, kept apart until the block has decoded whole.
struct BlockScan final : replay::TickVisitor {
  PaintState State;
  CoverCheck Cover;
  std::int64_t Tick = 0;  // the tick being decoded
  std::vector<std::pair<std::int64_t, ReplayScore>> Scores;
  std::vector<std::pair<std::int64_t, ReplayTone>> Tones;
  std::vector<std::pair<std::int64_t, std::string>> Countdowns;
  std::vector<std::pair<std::int64_t, CourtSize>> Sizes;
  std::vector<std::int64_t> Resets;

  void Op(const CanvasOp& op) override {
    Cover.Op(op);
    State.Apply(op);
  }
  // Painting the same operations again leaves the same drawing state.
  void Same(const std::vector<CanvasOp>& /*ops*/) override {}
  void Resize(std::int32_t width, std::int32_t height) override {
    State.Size = {width, height};
    Cover.Size(State.Size);
    Sizes.emplace_back(Tick, State.Size);
  }
  void Picture(std::int32_t width, std::int32_t height,
               std::span<const std::uint8_t> /*rows*/) override {
    Cover.Picture({width, height});
  }

  void Tone(const ReplayTone& tone) override { Tones.emplace_back(Tick, tone); }
  void Countdown(const std::string& caption) override { Countdowns.emplace_back(Tick, caption); }
  void Score(const ReplayScore& score) override { Scores.emplace_back(Tick, score); }
};

}  // namespace

ReplayReader::ReplayReader() : index_(std::make_unique<Index>()) {}
ReplayReader::~ReplayReader() = default;

std::unique_ptr<ReplayReader> ReplayReader::Open(std::vector<std::uint8_t> bytes,
                                                 std::string& error) {
  error.clear();
  if (bytes.size() > kMaxReplayFileBytes) {
    error = "The replay is too big to be a Kivo replay (" + std::to_string(bytes.size() >> 20) +
            " MB; at most " + std::to_string(kMaxReplayFileBytes >> 20) + " MB).";
    return nullptr;
  }
  std::size_t pos = 0;
  const std::optional<ReplayHeader> header = replay::DecodeHeader(bytes, pos, error);
  if (!header) return nullptr;

  std::unique_ptr<ReplayReader> reader(new ReplayReader());
  Index& ix = *reader->index_;
  ix.Header = *header;
  ix.Bytes = std::move(bytes);
  PaintState state;
  state.Size = {header->Width, header->Height};
  std::string damage;
  bool cut = false;

  const std::span<const std::uint8_t> all(ix.Bytes);
  std::optional<replay::TickDecoder> chain;  // decodes a fresh block and those that continue it
  while (pos < all.size()) {
    const std::size_t left = all.size() - pos;
    if (left < replay::kBlockFrameBytes) {
      cut = true;
      break;
    }
    replay::ByteReader frame(all.subspan(pos, 12));
    const std::uint32_t length = frame.U32();
    const std::uint32_t ticksField = frame.U32();
    const std::uint32_t first = frame.U32();
    const bool continues = (ticksField & replay::kBlockContinues) != 0;
    const std::uint32_t ticks = ticksField & ~replay::kBlockContinues;
    if (length > kMaxBlockPayload) {
      damage = "a block is too long";
      break;
    }
    if (left < replay::kBlockFrameBytes + length) {
      cut = true;
      break;
    }
    replay::ByteReader crc(all.subspan(pos + 12 + length, 4));
    if (crc.U32() != Crc32(all.subspan(pos, 12 + length))) {
      damage = "a block's check does not match";
      break;
    }
    if (first != static_cast<std::uint64_t>(ix.Ticks) || ticks == 0 || ticks > kMaxTicksPerBlock) {
      damage = "a block is out of order";
      break;
    }
    if (continues && ix.Blocks.empty()) {
      damage = "the first block continues nothing";
      break;
    }
    Index::Block block{pos + 12, length, ix.Ticks,
                       ticks,    state,  continues ? ix.Blocks.back().Chain : ix.Blocks.size()};
    BlockScan scan;
    scan.State = state;
    scan.Tick = ix.Ticks;
    scan.Cover.Size(state.Size);
    if (continues) {
      chain->Continue(ix.Payload(block));
    } else {
      chain.emplace(ix.Payload(block));
    }
    replay::TickDecoder& decoder = *chain;
    const std::uint64_t workBefore = decoder.Work();
    int checks = 0;
    std::uint64_t decoded = 0;
    const std::uint64_t budget =
        workBefore + kMaxReplayWorkPerByte * length + kMaxReplayWorkPerBlock;
    while (decoder.Next(scan)) {
      decoded += decoder.LastTicks();
      if (decoded > ticks) break;
      if (decoder.LastTicks() == 1 && scan.Cover.Big() && checks < kCoverChecksPerBlock) {
        ++checks;
        if (scan.Cover.Covered()) scan.Resets.push_back(scan.Tick);
      }
      scan.Tick += static_cast<std::int64_t>(decoder.LastTicks());
      scan.Cover.Clear();
      if (decoder.Work() > budget) break;
    }
    if (!decoder.Error().empty()) {
      damage = decoder.Error();
      break;
    }
    if (decoder.Work() > budget) {
      damage = "a block paints far more than its size allows";
      break;
    }
    if (decoded != ticks) {
      damage = "a block's tick count does not match";
      break;
    }
    ix.Blocks.push_back(block);
    const auto append = [](auto& to, auto& from) {
      to.insert(to.end(), std::make_move_iterator(from.begin()),
                std::make_move_iterator(from.end()));
    };
    append(ix.Scores, scan.Scores);
    append(ix.Tones, scan.Tones);
    append(ix.Countdowns, scan.Countdowns);
    append(ix.Sizes, scan.Sizes);
    append(ix.Resets, scan.Resets);
    state = scan.State;
    ix.Ticks += ticks;
    pos += replay::kBlockFrameBytes + length;
  }

  if (ix.Ticks == 0) {
    if (!damage.empty()) {
      error = "The replay is damaged: " + damage + ".";
    } else {
      error = cut ? "The replay is cut short before its first second of play."
                  : "The replay holds no play.";
    }
    return nullptr;
  }
  const std::string at = Clock(TimeMs(ix.Ticks - 1));
  if (!damage.empty()) {
    ix.Damage = "The replay is damaged after " + at + " (" + damage + "); it plays up to there.";
  } else if (cut) {
    ix.Damage = "The replay is cut short after " + at + "; it plays up to there.";
  }
  // A point: a tick that ends with another score than the tick before it (the recording's first
  // score is where it starts, not a point).
  for (std::size_t i = 0; i < ix.Scores.size(); ++i) {
    const std::int64_t tick = ix.Scores[i].first;
    if (i + 1 < ix.Scores.size() && ix.Scores[i + 1].first == tick) continue;  // the tick's last
    if (tick > ix.Scores.front().first && reader->ScoreAt(tick) != reader->ScoreAt(tick - 1)) {
      ix.Points.push_back(tick);
    }
  }
  return reader;
}

const ReplayHeader& ReplayReader::Header() const { return index_->Header; }
std::int64_t ReplayReader::TickCount() const { return index_->Ticks; }
const std::string& ReplayReader::Damage() const { return index_->Damage; }

namespace {

// The value of the last event at or before `tick`, or `otherwise`.
template <class T>
T LastAt(const std::vector<std::pair<std::int64_t, T>>& events, std::int64_t tick, T otherwise) {
  const auto it = std::upper_bound(
      events.begin(), events.end(), tick,
      [](std::int64_t t, const std::pair<std::int64_t, T>& e) { return t < e.first; });
  return it == events.begin() ? otherwise : std::prev(it)->second;
}

}  // namespace

ReplayScore ReplayReader::ScoreAt(std::int64_t tick) const {
  return LastAt(index_->Scores, tick, ReplayScore{});
}
ReplayScore ReplayReader::FinalScore() const { return ScoreAt(index_->Ticks); }
const std::vector<std::int64_t>& ReplayReader::Points() const { return index_->Points; }

std::int64_t ReplayReader::PreviousPoint(std::int64_t tick) const {
  const auto& p = index_->Points;
  const auto it = std::lower_bound(p.begin(), p.end(), tick);
  return it == p.begin() ? -1 : *std::prev(it);
}

std::int64_t ReplayReader::NextPoint(std::int64_t tick) const {
  const auto& p = index_->Points;
  const auto it = std::upper_bound(p.begin(), p.end(), tick);
  return it == p.end() ? -1 : *it;
}

std::vector<ReplayTone> ReplayReader::TonesAt(std::int64_t tick) const {
  const auto& t = index_->Tones;
  const auto less = [](const std::pair<std::int64_t, ReplayTone>& e, std::int64_t v) {
    return e.first < v;
  };
  std::vector<ReplayTone> out;
  for (auto it = std::lower_bound(t.begin(), t.end(), tick, less);
       it != t.end() && it->first == tick; ++it) {
    out.push_back(it->second);
  }
  return out;
}

std::string ReplayReader::CountdownAt(std::int64_t tick) const {
  return LastAt(index_->Countdowns, tick, std::string());
}

CourtSize ReplayReader::SizeAt(std::int64_t tick) const {
  return LastAt(index_->Sizes, tick, CourtSize{index_->Header.Width, index_->Header.Height});
}

// ---------------------------------------------------------------------------------------------

struct ReplayPainter::State final : replay::TickVisitor {
  const ReplayReader::Index& ix;
  IReplayCourt& court;
  std::int64_t shown = -1;

  // Where decoding stands: the next tick the decoder gives is `next`.
  std::size_t block = 0;
  std::optional<replay::TickDecoder> decoder;
  std::int64_t next = 0;
  PaintState paint;
  bool painting = false;

  // The court's kept copies: the tick at whose end each was taken, and the state then.
  struct Kept {
    std::int64_t Tick = 0;
    PaintState Paint;
  };
  std::vector<Kept> kept;
  std::int64_t keepEvery = kKeepEveryTicks;
  static constexpr std::int64_t kKeepEveryTicks = 2000;
  static constexpr std::size_t kMaxKept = 32;

  State(const ReplayReader::Index& i, IReplayCourt& c) : ix(i), court(c) {}

  // TickVisitor: paints when painting, else only follows the state.
  void Op(const CanvasOp& op) override {
    paint.Apply(op);
    if (painting) replay::ApplyOp(op, court.Canvas());
  }
  void Same(const std::vector<CanvasOp>& ops) override {
    if (!painting) return;
    for (const CanvasOp& op : ops) replay::ApplyOp(op, court.Canvas());
  }
  void Resize(std::int32_t width, std::int32_t height) override {
    paint.Size = {width, height};
    if (painting) court.Resize(width, height);
  }
  void Picture(std::int32_t width, std::int32_t height,
               std::span<const std::uint8_t> rows) override {
    if (painting) {
      replay::PaintPicture(rows, width, height, &court.Canvas(), static_cast<TColor>(paint.Brush));
    }
  }

  void Tone(const ReplayTone&) override {}
  void Countdown(const std::string&) override {}
  void Score(const ReplayScore&) override {}

  void OpenBlock(std::size_t b) {
    block = b;
    const ReplayReader::Index::Block& blk = ix.Blocks[b];
    decoder.emplace(ix.Payload(blk));
    next = blk.First;
    paint = blk.Start;
  }

  // Decodes one tick (or idle run); false at the end of the replay.
  bool Step() {
    if (!decoder) return false;
    while (!decoder->Next(*this)) {
      if (block + 1 >= ix.Blocks.size()) {
        decoder.reset();
        return false;
      }
      if (ix.Blocks[block + 1].Chain == block + 1) {
        OpenBlock(block + 1);
      } else {
        ++block;
        decoder->Continue(ix.Payload(ix.Blocks[block]));
      }
    }
    next += static_cast<std::int64_t>(decoder->LastTicks());
    return true;
  }

  // Decodes without painting up to the start of `tick`'s record (past it when an idle run
  // holds `tick`: such ticks paint nothing).
  void SeekQuietly(std::int64_t tick) {
    painting = false;
    OpenBlock(ix.Blocks[ix.BlockOf(tick)].Chain);
    while (next < tick && Step()) {
    }
  }

  void PaintUpTo(std::int64_t tick) {
    painting = true;
    while (next <= tick) {
      if (!Step()) break;
      MaybeKeep(next - 1);
    }
    painting = false;
    shown = tick;
  }

  void MaybeKeep(std::int64_t tick) {
    const std::int64_t last = kept.empty() ? 0 : kept.back().Tick;
    if (tick < last + keepEvery || (!kept.empty() && tick <= kept.back().Tick)) return;
    if (kept.size() >= kMaxKept) {
      // Every other copy goes, and copies are taken half as often from now on.
      std::vector<Kept> half;
      for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i % 2 == 1) {
          half.push_back(kept[i]);
        } else {
          court.Forget(kept[i].Tick);
        }
      }
      kept = std::move(half);
      keepEvery *= 2;
      return;
    }
    if (court.Keep(tick)) kept.push_back({tick, paint});
  }

  // The latest start at or before `tick`: a whole repaint (painted from its own tick on, and
  // returned in `reset`) or a kept copy (painted from the tick after it, returned in `copy`).
  std::int64_t StartOf(std::int64_t tick, std::int64_t& reset, const Kept*& copy) const {
    reset = 0;
    {
      const auto it = std::upper_bound(ix.Resets.begin(), ix.Resets.end(), tick);
      if (it != ix.Resets.begin()) reset = *std::prev(it);
    }
    copy = nullptr;
    for (const Kept& k : kept) {
      if (k.Tick <= tick && k.Tick >= reset) copy = &k;
    }
    return copy != nullptr ? copy->Tick + 1 : reset;
  }
  bool PaintsOn(std::int64_t tick, std::int64_t start) const {
    return shown >= 0 && tick > shown && start <= shown + 1 && decoder;
  }

  void Show(std::int64_t tick) {
    tick = std::clamp<std::int64_t>(tick, 0, ix.Ticks - 1);
    if (tick == shown) return;
    std::int64_t reset = 0;
    const Kept* copy = nullptr;
    const std::int64_t start = StartOf(tick, reset, copy);
    if (PaintsOn(tick, start)) {
      PaintUpTo(tick);
      return;
    }
    if (copy != nullptr && court.Restore(copy->Tick)) {
      const PaintState at = copy->Paint;
      SeekQuietly(copy->Tick + 1);
      paint = at;
      at.Prelude(court.Canvas());
      PaintUpTo(tick);
      return;
    }
    SeekQuietly(reset);
    court.Resize(paint.Size.Width, paint.Size.Height);
    ICanvas& c = court.Canvas();
    c.SetBrushColor(kBlack);
    c.FillRect(0, 0, paint.Size.Width, paint.Size.Height);
    paint.Prelude(c);
    PaintUpTo(tick);
  }
};

ReplayPainter::ReplayPainter(const ReplayReader& replay, IReplayCourt& court)
    : state_(std::make_unique<State>(*replay.index_, court)) {}
ReplayPainter::~ReplayPainter() {
  for (const State::Kept& k : state_->kept) state_->court.Forget(k.Tick);
}
void ReplayPainter::Show(std::int64_t tick) { state_->Show(tick); }
std::int64_t ReplayPainter::FirstPainted(std::int64_t tick) const {
  tick = std::clamp<std::int64_t>(tick, 0, state_->ix.Ticks - 1);
  if (tick == state_->shown) return tick + 1;
  std::int64_t reset = 0;
  const State::Kept* copy = nullptr;
  const std::int64_t start = state_->StartOf(tick, reset, copy);
  return state_->PaintsOn(tick, start) ? state_->shown + 1 : start;
}
std::int64_t ReplayPainter::Shown() const { return state_->shown; }
void ReplayPainter::Invalidate() {
  state_->shown = -1;
  state_->decoder.reset();
}

}  // namespace kivo
