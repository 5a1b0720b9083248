// Recording a test's court and comparing its replay with it: a sink that keeps the file in
// memory (and can refuse, as a full queue does), a fingerprint of a court image, and a
// recording attached to a CourtWindow's match.
#pragma once

#include <QHash>
#include <QImage>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "court_window.h"
#include "replay_format.h"
#include "replay_recorder.h"

namespace kivo::test {

// The recorder's coding thread writes; read `file` once `writes` says the write is done.
class MemorySink final : public IReplaySink {
 public:
  bool Write(std::vector<std::uint8_t> bytes) override {
    if (refuseFrom >= 0 && writes >= refuseFrom) {
      ++writes;
      return false;
    }
    file.insert(file.end(), bytes.begin(), bytes.end());
    blockEnds.push_back(file.size());
    ++writes;
    return true;
  }
  std::vector<std::uint8_t> file;
  std::vector<std::size_t> blockEnds;  // where each accepted write ended
  std::atomic<int> writes{0};
  int refuseFrom = -1;  // the writes after this many are refused; -1: none
};

// The court's pixels and size, as one number.
inline std::size_t Fingerprint(const QImage& image) {
  const std::size_t size = qHash(image.size());
  return qHashBits(image.constBits(), static_cast<std::size_t>(image.sizeInBytes()), size);
}

// A recorder on `window`'s court and `m`'s tones, from now on; it lets go of both when it ends.
class Recording {
 public:
  Recording(CourtWindow& window, Match& m, std::int64_t startUtcMs = 1767225600000)
      : window_(window), m_(m), tones_(m.Tones) {
    QtCanvas& c = window.Image();
    recorder =
        std::make_unique<ReplayRecorder>(MatchReplayHeader(m, "5.2", startUtcMs), c, m.Tones, sink,
                                         CanvasPens{c.BrushColor(), c.PenColor(), c.PenWidth()});
    window.paintThrough = &recorder->Canvas();
    m.Tones = &recorder->Tones();
    Picture();
  }
  // What the court shows now, as the game window records it when a recording starts and now
  // and then.
  void Picture() {
    const QImage& image = window_.Image().Image();
    recorder->Picture(image.width(), image.height(),
                      std::span(reinterpret_cast<const std::uint32_t*>(image.constBits()),
                                static_cast<std::size_t>(image.width()) * image.height()));
  }
  ~Recording() { Finish(); }
  void Finish() {
    if (!recorder) return;
    recorder->Finish();
    window_.paintThrough = nullptr;
    m_.Tones = tones_;
  }
  // One tick of the match, recorded, and the live frame's fingerprint kept.
  void Tick() {
    m_.Timer1Timer();
    recorder->EndTick(m_);
    frames.push_back(Fingerprint(window_.Image().Image()));
  }
  // A resize of the court as the game window does it.
  void Resize(int w, int h) {
    window_.ResizeClient(w, h);
    recorder->Resized(w, h);
    m_.FormResize();
  }

  MemorySink sink;
  std::unique_ptr<ReplayRecorder> recorder;
  std::vector<std::size_t> frames;

 private:
  CourtWindow& window_;
  Match& m_;
  ITonePlayer* tones_;
};

}  // namespace kivo::test
