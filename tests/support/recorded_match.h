// A replay file of a real single-player match, recorded as the game window records one: the
// match's rules paint through the recorder onto a court canvas and start their tones through
// it.
// A real single-player match: the player's paddle follows the ball by the mouse and looks away
// for a second and a half every five, so rallies of hits (tones) end in points every few seconds.
#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

#include "court_window.h"
#include "replay_recorder.h"

namespace kivo::test {

// The court window of a CourtFixture, whose canvas is a recorder's.
class RecordedWindow final : public IGameWindow {
 public:
  RecordedWindow(CourtWindow& inner, ICanvas& canvas) : inner_(inner), canvas_(canvas) {}
  int ClientWidth() const override { return inner_.ClientWidth(); }
  int ClientHeight() const override { return inner_.ClientHeight(); }
  int Width() const override { return inner_.Width(); }
  int Height() const override { return inner_.Height(); }
  int Top() const override { return inner_.Top(); }
  ICanvas& Canvas() override { return canvas_; }
  bool IsForeground() const override { return inner_.IsForeground(); }
  void GetKeyboardState(KeyboardState& state) const override { inner_.GetKeyboardState(state); }
  int CursorY() const override { return inner_.CursorY(); }
  void ShowMessage(const std::string& text) override { inner_.ShowMessage(text); }
  bool AskYesNo(const std::string& question) override { return inner_.AskYesNo(question); }
  void Close() override { inner_.Close(); }
  void ProcessMessages() override { inner_.ProcessMessages(); }
  bool CountdownVisible() const override { return inner_.CountdownVisible(); }
  void SetMenuCaption(MenuItem item, const std::string& caption) override {
    inner_.SetMenuCaption(item, caption);
  }

 private:
  CourtWindow& inner_;
  ICanvas& canvas_;
};

class BytesSink final : public IReplaySink {
 public:
  bool Write(std::vector<std::uint8_t> bytes) override {
    Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
    return true;
  }
  std::vector<std::uint8_t> Bytes;
};

// The file's bytes of `ticks` ticks of a match at Legendary on a court of `width` x `height`.
inline std::vector<std::uint8_t> RecordMatch(std::int64_t ticks, int width = 640,
                                             int height = 545) {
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
  ReplayHeader header;
  header.ProgramVersion = "5.2";
  header.Mode = ReplayMode::Single;
  header.Level = 3;
  header.WinScore = m.WinScore;
  header.Width = width;
  header.Height = height;
  header.StartUtcMs = 1'767'225'600'000;  // 2026-01-01 00:00 UTC
  BytesSink sink;
  {
    // A repaint of the whole court first, through the recorder: a replay shows only what the
    // court painted while it was recorded.
    ReplayRecorder recorder(header, f.window.Canvas(), &f.tones, sink);
    RecordedWindow window(f.window, recorder.Canvas());
    m.Window = &window;
    m.Tones = &recorder.Tones();
    m.ClearCourt();
    m.BuildScene();
    for (std::int64_t t = 0; t < ticks; ++t) {
      if (!m.Ball->Running) m.FormKeyPress('\r');  // the next serve at once
      const int ballCentre = static_cast<int>(m.Ball->Y) + m.Ball->Bitmap.Height / 2;
      const int away = t % 500 >= 350 ? height / 2 : 0;
      f.window.cursorY = f.window.Top() + f.window.Height() / 2 + ballCentre - height / 2 + away;
      m.Timer1Timer();
      recorder.EndTick(m);
    }
    recorder.Finish();
    m.Window = &f.window;
    m.Tones = &f.tones;
  }
  return std::move(sink.Bytes);
}

inline bool WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto size = static_cast<qint64>(bytes.size());
  return file.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

}  // namespace kivo::test
