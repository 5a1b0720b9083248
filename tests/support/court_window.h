// A game window for driving the court's rules without a real window: a real QImage canvas of a
// chosen client size, a keyboard state, a cursor and recorded message boxes. The outer window
// is the client area plus a frame of kFrameTop rows above it (caption and menu bar).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "court_canvas_qt.h"
#include "match.h"

namespace kivo::test {

class CourtWindow final : public IGameWindow {
 public:
  static constexpr int kFrameTop = 30;

  explicit CourtWindow(int w = 640, int h = 545) : canvas_(QSize(w, h)), w_(w), h_(h) {}

  // Changes the client size as a resize would, including the court's resize handler when a
  // match is attached.
  void ResizeClient(int w, int h, Match* m = nullptr) {
    w_ = w;
    h_ = h;
    canvas_.Resize(QSize(w, h));
    if (m != nullptr) m->FormResize();
  }

  int ClientWidth() const override { return w_; }
  int ClientHeight() const override { return h_; }
  int Width() const override { return w_; }
  int Height() const override { return h_ + kFrameTop; }
  int Top() const override { return top; }
  ICanvas& Canvas() override { return paintThrough != nullptr ? *paintThrough : canvas_; }
  QtCanvas& Image() { return canvas_; }
  bool IsForeground() const override { return foreground; }
  void GetKeyboardState(KeyboardState& state) const override { state = keys; }
  int CursorY() const override { return cursorY; }
  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    if (onMessage) onMessage();
  }
  bool AskYesNo(const std::string& question) override {
    questions.push_back(question);
    return answerYes;
  }
  void Close() override {
    ++closeRequests;
    if (match != nullptr && match->FormCloseQuery()) {
      ++closes;
      match->FormClose();
    }
  }
  void ProcessMessages() override {
    ++processed;
    if (onProcessMessages) onProcessMessages();
  }
  bool CountdownVisible() const override { return countdownVisible; }
  void SetMenuCaption(MenuItem item, const std::string& caption) override {
    (item == MenuItem::Pausep1 ? pauseCaption : soundCaption) = caption;
  }

  void Hold(int vk) { keys[static_cast<std::size_t>(vk)] = 0x80; }
  void ReleaseKeys() { keys.fill(0); }

  Match* match = nullptr;
  // When set, the court paints through this canvas (a recording of Image()) instead.
  ICanvas* paintThrough = nullptr;
  bool foreground = true;
  KeyboardState keys{};
  int top = 100;
  int cursorY = 0;
  bool answerYes = true;
  bool countdownVisible = false;
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  int closeRequests = 0;
  int closes = 0;
  int processed = 0;
  std::string pauseCaption = "Pause (p)";
  std::string soundCaption = "Sound Off";
  std::function<void()> onMessage;
  std::function<void()> onProcessMessages;

 private:
  QtCanvas canvas_;
  int w_;
  int h_;
};

// Records the tones the court starts.
class RecordingTones final : public ITonePlayer {
 public:
  void StartTone(std::int32_t frequency, std::int32_t duration) override {
    tones.push_back({frequency, duration});
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> tones;
};

// Records what the court asks the link to send; connection flags are set by the test.
class RecordingLink final : public KivoLink {
 public:
  void SendConnect() override { sent.push_back("connect"); }
  void SendPlay() override { sent.push_back("play"); }
  void SendStop() override {
    if (!IsHost) sent.push_back("stop");
  }
  void SendWin() override { sent.push_back("win"); }
  void SendData(std::int32_t pos) override {
    sent.push_back("data");
    dataPositions.push_back(pos);
  }
  std::vector<std::string> sent;
  std::vector<std::int32_t> dataPositions;
};

// A match attached to a window, with the scene built and the game window's creation done, as
// after program start: Timer2 has run and the first running tick has rebuilt the scene.
struct CourtFixture {
  explicit CourtFixture(int w = 640, int h = 545) : window(w, h) {
    match.Window = &window;
    match.Tones = &tones;
    window.match = &match;
    match.WinScore = 5;
    match.FormCreate(1, 1);
    match.Timer2Timer();
    match.SceneBuilt = true;
    match.BuildScene();
  }
  CourtWindow window;
  RecordingTones tones;
  Match match;
};

}  // namespace kivo::test
