// Watching kept matches: the list of the replays Kivo keeps (the launcher's and the game
// window's "Replays"), and the player that shows one replay's court as it was played.
//
// The player's keys (the window takes every key; its controls never hold the focus):
//
//   Space             pause / play (at the end: from the start)
//   Left / Right      back / on kSeekStepMs
//   Home / End        the first / the last tick
//   PageUp / PageDown the previous / the next point (a score's change)
//   - / +             slower / faster, a quarter to four times
//
// Playing runs on a 10 ms timer that advances the replay by the time that really passed times
// the speed, so a late timer never slows the match down; the hit tones of the ticks played
// sound through the program's tone engine while the player's sound is on. Seeking (the slider,
// the keys) plays no tones; the controls show the new tick at once, the court within a few
// turns of the event loop.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "match.h"
#include "replay_court_qt.h"
#include "replay_reader.h"

// The court of a replay, shown at its own size. It keeps the copies of the court that the
// painter asks for, up to kKeptBytes in all, so that a seek into a long rally starts from a
// copy rather than from the rally's serve.
class ReplayCourtView final : public QWidget, public kivo::IReplayCourt {
 public:
  explicit ReplayCourtView(QWidget* parent);
  static constexpr qsizetype kKeptBytes = 48 << 20;

  kivo::ICanvas& Canvas() override { return court_.Canvas(); }
  void Resize(int width, int height) override;
  bool Keep(std::int64_t key) override;
  bool Restore(std::int64_t key) override;
  void Forget(std::int64_t key) override;
  const QImage& Image() const { return court_.Image(); }
  // Asks for a repaint of what the canvas changed since the last call.
  void ShowChanges();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  kivo::QtReplayCourt court_;
  int kept_ = 0;           // copies
  bool restored_ = false;  // the whole court changed behind the canvas's back
};

class ReplayPlayer final : public QWidget {
  Q_OBJECT
 public:
  // Shows `replay` from its first tick, playing. `tones` (may be null) plays the hit tones;
  // `soundOn` is the sound's state to start with, as the game window has it.
  ReplayPlayer(std::unique_ptr<kivo::ReplayReader> replay, const QString& fileName,
               kivo::ITonePlayer* tones, bool soundOn, QWidget* parent = nullptr);
  ~ReplayPlayer() override;

  static constexpr int kTimerMs = 10;
  static constexpr int kSeekStepMs = 5000;
  // The most ticks painted in one turn of the event loop when the court catches up with a seek.
  static constexpr std::int64_t kSliceTicks = 500;
  // The speeds the player steps through, slowest first; kNormalSpeed is 1x.
  static constexpr double kSpeeds[] = {0.25, 0.5, 1.0, 2.0, 4.0};
  static constexpr int kNormalSpeed = 2;

  const kivo::ReplayReader& Replay() const { return *replay_; }
  std::int64_t Tick() const { return tick_; }
  bool Playing() const { return playing_; }
  double Speed() const { return kSpeeds[speed_]; }
  bool SoundOn() const { return soundOn_; }
  const ReplayCourtView& Court() const { return *court_; }
  // Whether the court shows Tick() yet: after a seek far on it catches up in slices.
  bool CourtCaughtUp() const { return painter_->Shown() == tick_; }

  // What the timer does with the time that passed since its last turn: `ms` of match time at
  // 1x, played at the current speed (nothing while paused). Tests drive it directly.
  void Advance(std::int64_t ms);
  // Shows `tick` (clamped), playing or paused as before.
  void SeekTo(std::int64_t tick);
  void TogglePlay();
  void Slower();
  void Faster();
  void PreviousPoint();
  void NextPoint();
  void ToggleSound();

  // The controls, for the player's mouse and for tests.
  QPushButton* PlayButton = nullptr;      // "Pause" while playing, "Play" while paused
  QPushButton* PreviousButton = nullptr;  // "Previous Point"
  QPushButton* NextButton = nullptr;      // "Next Point"
  QPushButton* SlowerButton = nullptr;    // "Slower"
  QPushButton* FasterButton = nullptr;    // "Faster"
  QPushButton* SoundButton = nullptr;     // "Sound Off" / "Sound On", as in the game window
  QLabel* SpeedLabel = nullptr;           // "1x"
  QSlider* Position = nullptr;            // one step a tick (of a few, in a very long replay)
  QLabel* TimeLabel = nullptr;            // "0:42 / 3:10"
  QLabel* ScoreLabel = nullptr;           // "Score: 3 - 2"
  QLabel* Countdown = nullptr;            // the network countdown's words, as the court showed them
  QLabel* DamageLabel = nullptr;          // why the replay ends early; hidden when it is whole

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Goes to `tick` (clamped): the controls at once, the court as PaintTowards gets there.
  void Show(std::int64_t tick);
  void PaintTowards();
  void SetPlaying(bool playing);
  void ShowControls();
  void TimerDue();

  std::unique_ptr<kivo::ReplayReader> replay_;
  ReplayCourtView* court_ = nullptr;
  std::unique_ptr<kivo::ReplayPainter> painter_;
  kivo::ITonePlayer* tones_;
  bool soundOn_;
  std::int64_t tick_ = 0;
  bool playing_ = true;
  int speed_ = kNormalSpeed;
  std::int64_t ticksPerStep_ = 1;  // of the slider
  // Ticks' worth of time played but not yet shown (a fraction of a tick at slow speeds).
  double pending_ = 0;
  QTimer timer_;
  QElapsedTimer sinceTimer_;
  QTimer catchUp_;
};

// The kept replays, newest first: date, mode, level, score and length, and the folder they are
// kept in (to share one, send its file). "Watch" (or Enter, or a double-click) opens the chosen
// one in a player; "Open File..." any replay file.
class ReplayList final : public QWidget {
  Q_OBJECT
 public:
  // `tones` plays the players' hit tones; `soundOn` tells whether the game's sound is on when a
  // player opens.
  ReplayList(kivo::ITonePlayer* tones, std::function<bool()> soundOn, QWidget* parent = nullptr);
  ~ReplayList() override;

  // Reads the folder again (the list does so each time it is shown): the files at once, their
  // facts one file a turn of the event loop, so that a full folder never holds the window.
  void Refill();
  // Whether every listed file's facts are shown.
  bool AllRead() const;
  // Opens `path` in a player of its own; a file that cannot be played gets a box saying why.
  ReplayPlayer* Watch(const QString& path);
  // The players opened from this list that are still open.
  std::vector<ReplayPlayer*> Players() const;

  QTreeWidget* Table = nullptr;
  QPushButton* WatchButton = nullptr;  // "Watch"
  QPushButton* OpenButton = nullptr;   // "Open File..."
  QLabel* FolderLabel = nullptr;       // "Kept in ..."

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ReadNext();

  kivo::ITonePlayer* tones_;
  std::function<bool()> soundOn_;
  std::vector<QPointer<ReplayPlayer>> players_;
  QTimer reading_;
  int unread_ = 0;  // the first row whose file is not read yet
};

// Opens `path` in a player window, or shows why it cannot be played in a box over `parent`
// and returns null.
ReplayPlayer* OpenReplayPlayer(const QString& path, kivo::ITonePlayer* tones, bool soundOn,
                               QWidget* parent = nullptr);

// The program started for one replay (kivo --replay FILE): that replay's player alone, until it
// is closed. A file that cannot be played is reported in a box; the program then ends with 1.
int WatchReplayAlone(const QString& path, bool oldSpeaker);
