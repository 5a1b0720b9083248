#include "replay_recorder.h"

#include <optional>
#include <utility>

#include "replay_codec.h"

namespace kivo {

using replay::CanvasOp;
using replay::OpKind;
using replay::TickRecord;

namespace {
// A block is handed over after this many ticks: a second of play, the most a crash can lose.
constexpr std::uint32_t kTicksPerBlock = 100;
}  // namespace

ReplayHeader MatchReplayHeader(const Match& m, std::string programVersion,
                               std::int64_t startUtcMs) {
  ReplayHeader h;
  h.ProgramVersion = std::move(programVersion);
  if (m.Networked) {
    h.Mode = m.IsHost() ? ReplayMode::NetworkHost : ReplayMode::NetworkClient;
  } else {
    h.Mode = m.TwoPlayer ? ReplayMode::TwoPlayer : ReplayMode::Single;
  }
  h.Level = m.Difficulty < kLevels.size() ? m.Difficulty : std::uint8_t{0};
  h.WinScore = m.WinScore;
  if (m.Window != nullptr) {
    h.Width = m.Window->ClientWidth();
    h.Height = m.Window->ClientHeight();
  }
  h.StartUtcMs = startUtcMs;
  return h;
}

struct ReplayRecorder::State final : ICanvas, ITonePlayer {
  ICanvas& court;
  ITonePlayer* tones;
  IReplaySink& sink;
  bool stopped = false;
  bool failed = false;

  TickRecord pending;
  bool pendingUsed = false;  // something happened since the last tick's end
  replay::TickEncoder encoder;
  std::vector<std::uint8_t> payload;
  std::uint32_t blockTicks = 0;
  std::int64_t ticks = 0;
  std::int64_t blockFirst = 0;
  std::optional<ReplayScore> score;

  State(ICanvas& c, ITonePlayer* t, IReplaySink& s) : court(c), tones(t), sink(s) {}

  bool Recording() const { return !stopped; }

  void Record(OpKind kind, std::initializer_list<std::int32_t> fields, std::string text = {}) {
    if (!Recording()) return;
    TickRecord::Entry& e = pending.Entries.emplace_back();
    e.Op.Kind = kind;
    std::size_t k = 0;
    for (const std::int32_t f : fields) e.Op.F[k++] = f;
    e.Op.Text = std::move(text);
    pendingUsed = true;
  }
  static std::int32_t Colour(TColor c) { return static_cast<std::int32_t>(c); }

  // ICanvas: painted, then recorded.
  void SetBrushColor(TColor c) override {
    court.SetBrushColor(c);
    Record(OpKind::Brush, {Colour(c)});
  }
  void SetPenColor(TColor c) override {
    court.SetPenColor(c);
    Record(OpKind::Pen, {Colour(c)});
  }
  void SetPenWidth(int w) override {
    court.SetPenWidth(w);
    Record(OpKind::PenWidth, {w});
  }
  void ResetFont() override {
    court.ResetFont();
    Record(OpKind::ResetFont, {});
  }
  void SetFontSize(int points) override {
    court.SetFontSize(points);
    Record(OpKind::FontSize, {points});
  }
  void SetFontName(const std::string& name) override {
    court.SetFontName(name);
    Record(OpKind::FontName, {}, name);
  }
  void SetFontColor(TColor c) override {
    court.SetFontColor(c);
    Record(OpKind::FontColor, {Colour(c)});
  }
  void FillRect(int l, int t, int r, int b) override {
    court.FillRect(l, t, r, b);
    Record(OpKind::FillRect, {l, t, r, b});
  }
  void Rectangle(int l, int t, int r, int b) override {
    court.Rectangle(l, t, r, b);
    Record(OpKind::Rectangle, {l, t, r, b});
  }
  void Draw(int x, int y, const TBitmap& sprite) override {
    court.Draw(x, y, sprite);
    Record(OpKind::Draw, {x, y, sprite.Width, sprite.Height, Colour(sprite.Color)});
  }
  void MoveTo(int x, int y) override {
    court.MoveTo(x, y);
    Record(OpKind::MoveTo, {x, y});
  }
  void LineTo(int x, int y) override {
    court.LineTo(x, y);
    Record(OpKind::LineTo, {x, y});
  }
  void TextOut(int x, int y, const std::string& text) override {
    court.TextOut(x, y, text);
    Record(OpKind::TextOut, {x, y}, text);
  }
  int TextWidth(const std::string& text) override { return court.TextWidth(text); }

  // ITonePlayer
  void StartTone(std::int32_t frequency, std::int32_t duration) override {
    if (tones != nullptr) tones->StartTone(frequency, duration);
    if (!Recording()) return;
    pending.Tones.push_back({frequency, duration});
    pendingUsed = true;
  }

  void Offer(std::vector<std::uint8_t> bytes) {
    if (stopped) return;
    if (!sink.Write(std::move(bytes))) {
      stopped = true;
      failed = true;
    }
  }

  void CloseBlock() {
    if (blockTicks == 0) return;
    Offer(replay::FrameBlock(payload, blockTicks, static_cast<std::uint32_t>(blockFirst)));
    payload.clear();
    blockTicks = 0;
    blockFirst = ticks;
    encoder.StartBlock();
  }

  void CountTicks(std::uint32_t n) {
    blockTicks += n;
    ticks += n;
    if (blockTicks >= kTicksPerBlock) CloseBlock();
  }

  void EndPendingTick() {
    encoder.Encode(pending, payload);
    pending.Clear();
    pendingUsed = false;
    CountTicks(1);
  }

  void IdleTicks(std::int64_t n) {
    if (n <= 0 || !Recording()) return;
    if (pendingUsed) {
      EndPendingTick();
      --n;
    }
    while (n > 0 && Recording()) {
      const std::uint32_t room = kTicksPerBlock - blockTicks;
      const std::uint32_t now = n < room ? static_cast<std::uint32_t>(n) : room;
      encoder.EncodeIdle(now, payload);
      n -= now;
      CountTicks(now);
    }
  }
};

ReplayRecorder::ReplayRecorder(const ReplayHeader& header, ICanvas& court, ITonePlayer* tones,
                               IReplaySink& sink, CanvasPens pens)
    : state_(std::make_unique<State>(court, tones, sink)) {
  state_->Offer(replay::EncodeHeader(header));
  // The state the court's canvas is in, so that a replay starts from the same one.
  state_->Record(OpKind::Brush, {State::Colour(pens.Brush)});
  state_->Record(OpKind::Pen, {State::Colour(pens.Pen)});
  state_->Record(OpKind::PenWidth, {pens.PenWidth});
  TickRecord::Entry& size = state_->pending.Entries.emplace_back();
  size.Is = TickRecord::Entry::What::Resize;
  size.Width = header.Width;
  size.Height = header.Height;
}

ReplayRecorder::~ReplayRecorder() { Finish(); }

ICanvas& ReplayRecorder::Canvas() { return *state_; }
ITonePlayer& ReplayRecorder::Tones() { return *state_; }

void ReplayRecorder::Resized(int width, int height) {
  State& s = *state_;
  if (!s.Recording()) return;
  TickRecord::Entry& e = s.pending.Entries.emplace_back();
  e.Is = TickRecord::Entry::What::Resize;
  e.Width = width;
  e.Height = height;
  s.pendingUsed = true;
}

void ReplayRecorder::Picture(int width, int height, std::span<const std::uint32_t> rgb) {
  State& s = *state_;
  if (!s.Recording() || width < 1 || height < 1 || width > kMaxCourtSide ||
      height > kMaxCourtSide ||
      rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return;
  }
  TickRecord::Entry& e = s.pending.Entries.emplace_back();
  e.Is = TickRecord::Entry::What::Picture;
  e.Width = width;
  e.Height = height;
  e.Rows =
      std::make_shared<const std::vector<std::uint8_t>>(replay::EncodePicture(width, height, rgb));
  s.pendingUsed = true;
}

void ReplayRecorder::Countdown(const std::string& caption) {
  State& s = *state_;
  if (!s.Recording()) return;
  s.pending.Countdown = caption;
  s.pendingUsed = true;
}

void ReplayRecorder::EndTick(const Match& m) {
  State& s = *state_;
  if (!s.Recording()) return;
  if (m.AISide && m.PlayerSide) {
    const ReplayScore now{m.AISide->Score, m.PlayerSide->Score};
    if (!s.score || *s.score != now) {
      s.pending.Score = now;
      s.score = now;
    }
  }
  s.EndPendingTick();
}

void ReplayRecorder::Idle(std::int64_t ticks) { state_->IdleTicks(ticks); }

void ReplayRecorder::Flush() {
  State& s = *state_;
  if (s.Recording()) s.CloseBlock();
}

void ReplayRecorder::Finish() {
  State& s = *state_;
  if (!s.Recording()) return;
  if (s.pendingUsed) s.EndPendingTick();
  s.CloseBlock();
  s.stopped = true;
}

bool ReplayRecorder::Stopped() const { return state_->stopped; }
bool ReplayRecorder::Failed() const { return state_->failed; }
std::int64_t ReplayRecorder::TicksRecorded() const { return state_->ticks; }

}  // namespace kivo
