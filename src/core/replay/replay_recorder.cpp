#include "replay_recorder.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "replay_codec.h"

namespace kivo {

using replay::OpKind;
using replay::TickRecord;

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

namespace {

// A block is handed over after this many ticks: a second of play, the most a crash can lose.
constexpr std::uint32_t kTicksPerBlock = 100;
// One block in this many is coded afresh; the others go on from the block before (a block's
// first tick coded alone costs as much as a second of play).
constexpr std::uint64_t kBlocksPerStart = 10;
// Blocks waiting for the coder; more means it cannot keep up, and the recording stops.
constexpr std::size_t kMaxWaitingBlocks = 8;
// Coded blocks kept for capturing into again: one is enough while the coder keeps up.
constexpr std::size_t kSpareBlocks = 2;

// Operations as a tick captures them, one after another in one array of words: a word of the
// operation's kind, then its numbers (as many as FieldCount says), then for FontName and
// TextOut the text's index in the block. Few bytes an operation, since the coder's thread
// reads them back from another core's cache.
using replay::kMostWordsPerOp;
constexpr std::size_t kFirstBlockWords = 4096;
constexpr std::size_t kFirstTickWords = 1024;

// What happened between operations: a resize or a picture of the court.
struct Special {
  std::size_t At = 0;  // the block's operation words before it
  bool IsPicture = false;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint32_t> Pixels;
};

// A second of ticks as captured, coded later on the coder's thread.
struct RawBlock {
  struct Tick {
    std::size_t OpEnd = 0;  // in Words
    std::size_t SpecialEnd = 0;
    std::size_t ToneEnd = 0;
    std::int32_t Countdown = -1;  // the caption shown from this tick on, in Texts; -1: as it was
    std::optional<ReplayScore> Score;
    std::uint32_t Idle = 0;  // a run of ticks that painted nothing, or 0 for one tick
  };
  std::vector<std::uint32_t> Words;  // sized ahead: Used of them hold operations
  std::size_t Used = 0;
  std::vector<std::string> Texts;
  std::vector<Special> Specials;
  std::vector<ReplayTone> Tones;
  std::vector<Tick> Ticks;
  std::uint32_t TickCount = 0;
  std::int64_t First = 0;

  // Empties the block and keeps its memory, so that the next second captured into it neither
  // allocates nor touches fresh pages.
  void Clear() {
    Used = 0;
    Texts.clear();
    Specials.clear();
    Tones.clear();
    Ticks.clear();
    TickCount = 0;
    First = 0;
  }
};

}  // namespace

struct ReplayRecorder::State final : ITonePlayer {
  ITonePlayer* tones;
  IReplaySink& sink;

  // The window's side.
  replay::TickCapture capture;  // the recording canvas's
  bool finished = false;
  RawBlock block;  // its Texts are in `capture` until it is handed over
  std::optional<std::string> countdown;
  std::int64_t ticks = 0;
  std::optional<ReplayScore> score;

  // The coder's side.
  std::mutex mu;
  std::condition_variable wake;
  std::deque<RawBlock> waiting;
  std::vector<RawBlock> spare;  // coded blocks, emptied, for the window's side to capture into
  bool closing = false;
  std::atomic<bool> failed{false};
  std::thread coder;

  State(ITonePlayer* t, IReplaySink& s) : tones(t), sink(s) {
    block.Words.resize(kFirstBlockWords);
    capture.words.resize(kFirstTickWords);
    block.Ticks.reserve(kTicksPerBlock);
  }

  // The tick's operations so far join the block, in one copy: writing the block's memory (which
  // the coder's core read last) a line after another in a row is far cheaper than a word at a
  // time between the painting's own memory traffic.
  void Settle() {
    const std::size_t tickUsed = capture.size;
    if (tickUsed == 0) return;
    if (block.Words.size() - block.Used < tickUsed) {
      block.Words.resize(std::max(2 * block.Words.size(), block.Used + tickUsed));
    }
    std::memcpy(block.Words.data() + block.Used, capture.words.data(),
                tickUsed * sizeof(std::uint32_t));
    block.Used += tickUsed;
    capture.size = 0;
  }

  // ITonePlayer
  void StartTone(std::int32_t frequency, std::int32_t duration) override {
    if (tones != nullptr) tones->StartTone(frequency, duration);
    if (!capture.capturing) return;
    block.Tones.push_back({frequency, duration});
    capture.used = true;
  }

  void AddSpecial(Special s) {
    if (!capture.capturing) return;
    Settle();
    s.At = block.Used;
    block.Specials.push_back(std::move(s));
    capture.used = true;
  }

  void EndTickNow(std::optional<ReplayScore> newScore) {
    Settle();
    RawBlock::Tick& t = block.Ticks.emplace_back();
    t.OpEnd = block.Used;
    t.SpecialEnd = block.Specials.size();
    t.ToneEnd = block.Tones.size();
    if (countdown) {
      capture.texts.push_back(std::move(*countdown));
      t.Countdown = static_cast<std::int32_t>(capture.texts.size() - 1);
      countdown.reset();
    }
    t.Score = newScore;
    capture.used = false;
    CountTicks(1);
  }

  void CountTicks(std::uint32_t n) {
    block.TickCount += n;
    ticks += n;
    if (block.TickCount >= kTicksPerBlock) HandOver();
  }

  // The captured second goes to the coder, and capturing goes on in a block the coder is done
  // with (a new one only while the coder holds every block); a coder that has fallen behind
  // stops the recording.
  void HandOver() {
    if (block.TickCount == 0) return;
    if (failed.load(std::memory_order_relaxed)) {
      capture.capturing = false;
      return;
    }
    const std::size_t captured = block.Used;
    RawBlock next;
    {
      std::lock_guard lock(mu);
      if (waiting.size() >= kMaxWaitingBlocks) {
        failed = true;
        capture.capturing = false;
        return;
      }
      if (!spare.empty()) {
        next = std::move(spare.back());
        spare.pop_back();
      }
      block.Texts.swap(capture.texts);
      capture.texts.clear();
      waiting.push_back(std::exchange(block, std::move(next)));
      wake.notify_one();
    }
    block.First = ticks;
    // A block the coder has not given back yet: as big as the last one needed, and some.
    const std::size_t want = captured + captured / 8 + kMostWordsPerOp;
    if (block.Words.size() < want) block.Words.resize(std::max(kFirstBlockWords, want));
    block.Ticks.reserve(kTicksPerBlock);
  }

  void IdleTicks(std::int64_t n) {
    if (n <= 0 || !capture.capturing) return;
    if (capture.used) {
      EndTickNow(std::nullopt);
      --n;
    }
    while (n > 0 && capture.capturing) {
      const std::uint32_t room = kTicksPerBlock - block.TickCount;
      const std::uint32_t now = n < room ? static_cast<std::uint32_t>(n) : room;
      Settle();
      RawBlock::Tick& t = block.Ticks.emplace_back();
      t.OpEnd = block.Used;
      t.SpecialEnd = block.Specials.size();
      t.ToneEnd = block.Tones.size();
      t.Idle = now;
      n -= now;
      CountTicks(now);
    }
  }

  // The coder's thread: codes each block and hands it to the sink.
  void Code() {
    replay::TickEncoder encoder;
    TickRecord tick;
    std::uint64_t blocks = 0;
    std::unique_lock lock(mu);
    while (true) {
      wake.wait(lock, [&] { return closing || !waiting.empty(); });
      if (waiting.empty()) return;
      RawBlock raw = std::move(waiting.front());
      waiting.pop_front();
      lock.unlock();
      if (!failed.load()) {
        std::vector<std::uint8_t> payload;
        const bool fresh = blocks++ % kBlocksPerStart == 0;
        if (fresh) encoder.StartBlock();
        std::size_t word = 0;
        std::size_t special = 0;
        std::size_t tone = 0;
        for (RawBlock::Tick& t : raw.Ticks) {
          if (t.Idle > 0) {
            encoder.EncodeIdle(t.Idle, payload);
            continue;
          }
          tick.Clear();
          const auto addSpecials = [&](std::size_t upTo) {
            for (; special < t.SpecialEnd && raw.Specials[special].At <= upTo; ++special) {
              Special& s = raw.Specials[special];
              TickRecord::Entry& e = tick.Entries.emplace_back();
              e.Width = s.Width;
              e.Height = s.Height;
              if (s.IsPicture) {
                e.Is = TickRecord::Entry::What::Picture;
                e.Rows = std::make_shared<const std::vector<std::uint8_t>>(
                    replay::EncodePicture(s.Width, s.Height, s.Pixels));
              } else {
                e.Is = TickRecord::Entry::What::Resize;
              }
            }
          };
          while (word < t.OpEnd) {
            addSpecials(word);
            TickRecord::Entry& e = tick.Entries.emplace_back();
            e.Op.Kind = static_cast<OpKind>(raw.Words[word++]);
            const int fields = replay::FieldCount(e.Op.Kind);
            for (int k = 0; k < fields; ++k) {
              e.Op.F[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(raw.Words[word++]);
            }
            if (replay::HasText(e.Op.Kind)) e.Op.Text = raw.Texts[raw.Words[word++]];
          }
          addSpecials(word);
          for (; tone < t.ToneEnd; ++tone) tick.Tones.push_back(raw.Tones[tone]);
          if (t.Countdown >= 0) tick.Countdown = raw.Texts[static_cast<std::size_t>(t.Countdown)];
          tick.Score = t.Score;
          encoder.Encode(tick, payload);
        }
        const std::uint32_t ticksField = raw.TickCount | (fresh ? 0 : replay::kBlockContinues);
        if (!sink.Write(
                replay::FrameBlock(payload, ticksField, static_cast<std::uint32_t>(raw.First)))) {
          failed = true;
        }
      }
      raw.Clear();
      lock.lock();
      if (spare.size() < kSpareBlocks) spare.push_back(std::move(raw));
    }
  }

  void Start() {
    coder = std::thread([this] { Code(); });
  }

  void Stop() {
    if (finished) return;
    finished = true;
    if (capture.capturing) {
      if (capture.used) EndTickNow(std::nullopt);
      HandOver();
    }
    capture.capturing = false;
    {
      std::lock_guard lock(mu);
      closing = true;
      wake.notify_one();
    }
    // The coder only codes and hands over what is left (the sink never waits): a bounded end.
    if (coder.joinable()) coder.join();
  }
};

void replay::TickCapture::Grow() { words.resize(2 * words.size() + kMostWordsPerOp); }

ReplayRecorder::ReplayRecorder(Parts, const ReplayHeader& header, ITonePlayer* tones,
                               IReplaySink& sink, CanvasPens pens)
    : state_(std::make_unique<State>(tones, sink)) {
  State& s = *state_;
  if (!sink.Write(replay::EncodeHeader(header))) {
    s.failed = true;
    s.capture.capturing = false;
    s.finished = true;
    return;
  }
  // The state the court's canvas is in, so that a replay starts from the same one.
  s.capture.Add(OpKind::Brush, pens.Brush);
  s.capture.Add(OpKind::Pen, pens.Pen);
  s.capture.Add(OpKind::PenWidth, pens.PenWidth);
  Resized(header.Width, header.Height);
  s.Start();
}

ReplayRecorder::~ReplayRecorder() { Finish(); }

ICanvas& ReplayRecorder::Canvas() { return *canvas_; }
replay::TickCapture& ReplayRecorder::Capture() { return state_->capture; }
ITonePlayer& ReplayRecorder::Tones() { return *state_; }

void ReplayRecorder::Resized(int width, int height) {
  Special s;
  s.Width = width;
  s.Height = height;
  state_->AddSpecial(std::move(s));
}

void ReplayRecorder::Picture(int width, int height, std::span<const std::uint32_t> rgb) {
  if (width < 1 || height < 1 || width > kMaxCourtSide || height > kMaxCourtSide ||
      rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return;
  }
  Special s;
  s.IsPicture = true;
  s.Width = width;
  s.Height = height;
  s.Pixels.assign(rgb.begin(),
                  rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(width) *
                                                            static_cast<std::size_t>(height)));
  state_->AddSpecial(std::move(s));
}

void ReplayRecorder::Countdown(const std::string& caption) {
  State& s = *state_;
  if (!s.capture.capturing) return;
  s.countdown = caption;
  s.capture.used = true;
}

void ReplayRecorder::EndTick(const Match& m) {
  State& s = *state_;
  if (!s.capture.capturing) return;
  std::optional<ReplayScore> changed;
  if (m.AISide && m.PlayerSide) {
    const ReplayScore now{m.AISide->Score, m.PlayerSide->Score};
    if (!s.score || *s.score != now) {
      changed = now;
      s.score = now;
    }
  }
  s.EndTickNow(changed);
}

void ReplayRecorder::Idle(std::int64_t ticks) { state_->IdleTicks(ticks); }

void ReplayRecorder::Flush() {
  State& s = *state_;
  if (s.capture.capturing) s.HandOver();
}

void ReplayRecorder::Finish() { state_->Stop(); }

bool ReplayRecorder::Stopped() const { return !state_->capture.capturing || state_->failed.load(); }
bool ReplayRecorder::Failed() const { return state_->failed.load(); }
std::int64_t ReplayRecorder::TicksRecorded() const { return state_->ticks; }

}  // namespace kivo
