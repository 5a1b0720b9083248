// The game window `Tfrm` (the program's entry, `main`, is in kivo.cpp): the court, its menu, its
// two timers and the commands of the keys and the mouse. The rules live in `kivo::Match`; this
// window feeds it Qt's events and gives it a canvas, the keyboard state, the cursor and message
// boxes.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <functional>

#include "court_canvas_qt.h"
#include "keyboard_state.h"
#include "match.h"
#include "pads_sdl.h"
#include "replay_store.h"
#include "tick_log.h"
#include "tick_timer.h"

class TForm17;
class Tfrm;

// A menu command's caption as the player reads it: without the mnemonic's '&'.
QString MenuCaption(const QAction* item);

// The client area: shows the court image and turns mouse releases into the window's commands.
// The court is painted on its canvas; the screen copy follows only where the canvas changed.
class CourtWidget : public QWidget {
  Q_OBJECT
 public:
  CourtWidget(Tfrm* owner, kivo::QtCanvas* canvas);

  // Copies the canvas's changes since the previous call to the screen before it returns. While
  // the window is hidden or minimised nothing is copied; the whole court is copied once when it
  // shows again.
  void ShowChanges();
  // The same a moment later, unless ShowChanges comes first. The tick asks for this where it
  // lets other handlers run in the middle of a frame: usually the tick ends at once and copies
  // the whole frame in one go; if a handler opens a modal box there instead, the court still
  // shows what was painted so far while the box is open.
  void ShowChangesSoon();

  // Pixels copied to the screen by paint events since the last call.
  std::int64_t TakePaintedPixels();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Tfrm* owner_;
  kivo::QtCanvas* canvas_;
  std::int64_t paintedPixels_ = 0;
  bool offScreen_ = false;
  QTimer soon_;
};

// `Tfrm`, the game window (`frm`): the court and its menu bar, hidden until a match starts. The
// names of its menu commands, timers and handlers are the game's own; docs/architecture.md has
// the key.
class Tfrm : public QMainWindow, public kivo::IGameWindow {
  Q_OBJECT
 public:
  explicit Tfrm(kivo::KeyboardStateTracker& keys, QWidget* parent = nullptr);
  ~Tfrm() override;

  kivo::Match match;
  TForm17* Form17 = nullptr;
  // Whether the program is ending, as the program wires it; unset, it is not. An ending
  // program closes this window without the quit question.
  std::function<bool()> ProgramEnding;

  kivo::TickTimer* Timer1 = nullptr;  // the game's tick, every 10 ms
  QTimer* Timer2 = nullptr;           // builds the court's scene once the message loop runs
  // Ticks in Timer1's place while a message box shown from inside a tick is open (Timer1 does
  // not fire again while its handler is still running).
  QTimer* Timer1InBox = nullptr;
  // The menu bar's commands, left to right.
  QAction* SaveGame1 = nullptr;    // "Save Game"
  QAction* LoadGame1 = nullptr;    // "Load Game"
  QAction* Pausep1 = nullptr;      // "Pause (p)"
  QAction* StartEnter1 = nullptr;  // "Start (Enter)"
  QAction* ABout1 = nullptr;       // "Settings": pauses the match and shows the settings window
  QAction* About2 = nullptr;       // "Sound Off" / "Sound On": the hit tones off and on
  QAction* About3 = nullptr;       // "About": the about box (the match pauses while it is open)
  QLabel* Label1 = nullptr;        // the network countdown ("3", "2", "1", "Go!") over the court
  CourtWidget* Court = nullptr;
  // How the link looks while a network match runs, in the menu bar right of its commands, out
  // of the court and never in the commands' way (shortened from the left where the bar is too
  // narrow): refreshed every kLinkRefreshMs from the link's own figures; hidden otherwise.
  QLabel* LinkLabel = nullptr;
  static constexpr int kLinkRefreshMs = 1000;
  void ShowLink();
  // Shows these figures (the link's caption) as far as the bar has room for them; empty hides
  // them. The whole text is the tooltip where it is shortened.
  void ShowLinkText(const QString& figures);
  const QString& LinkText() const { return linkText_; }

  kivo::QtCanvas& CourtCanvas() { return canvas_; }
  // The gamepads, read at the start of every tick.
  kivo::GamePads& Pads() { return *pads_; }
  // The recording of the match in progress: every match is recorded from the window's showing
  // to its hiding into ReplayFolder(); null between matches or when no file could be made.
  const kivo::MatchRecording* Recording() const { return recording_.get(); }
  // Ticks run since the window was created.
  std::int64_t TicksRun() const { return ticksRun_; }
  // While the window is hidden (and not in a network match) Timer1 fires every
  // kTicksPerBatch ticks' time and runs that many ticks at once.
  static constexpr int kTickMs = 10;
  static constexpr int kTicksPerBatch = 10;

  // Creation: defaults, the stored winning score, the date test, the key bindings.
  void FormCreate();
  // Published to the other windows and the link.
  void SetWinScore(std::int32_t value) { match.SetWinScore(value); }
  void SetRunning(bool value) { match.SetRunning(value); }
  void ResetBall(bool leaveStopped) { match.ResetBall(leaveStopped); }
  void SetDifficulty() { match.SetDifficulty(); }
  // The smallest court the window allows, to its player's resizing and to a network host's
  // "resize" alike: the ball, both paddles and the scores still fit.
  static constexpr int kMinClientWidth = 160;
  static constexpr int kMinClientHeight = 120;
  // Sets the size of the client area (the court) to w x h, at least the smallest court.
  void SetClientSize(int w, int h);
  // The network match's border: sizeable on the host, fixed on the client.
  void SetBorderSizeable(bool sizeable);
  // Sets the outer size (frame included) as a network host sent it, kept within the screen's
  // available area and at least the window's minimum size, whatever the values.
  void SetOuterSize(std::int32_t width, std::int32_t height);
  // The network match's start, as the launcher runs it. HoldTick stops the tick (Timer1) until
  // EndCountdown; BuildSceneNow builds the court's scene at once where the scene timer (Timer2)
  // has not built it yet; ShowCountdown puts the countdown (Label1) over the whole court and
  // SetCountdownCaption changes its words; EndCountdown hides it and starts the tick.
  void HoldTick() { Timer1->stop(); }
  void BuildSceneNow();
  void ShowCountdown();
  void SetCountdownCaption(const QString& caption);
  void EndCountdown();
  // Stops both timers for good: the program is ending, and no tick may reach the other windows
  // while they go.
  void StopTicks();

  // kivo::IGameWindow
  int ClientWidth() const override;
  int ClientHeight() const override;
  int Width() const override;
  int Height() const override;
  int Top() const override;
  // While a match is recorded, the court is painted through its recording.
  kivo::ICanvas& Canvas() override;
  bool IsForeground() const override;
  bool ProgramInBackground() const override;
  // The keys held on the keyboard, and the movement keys that the pads stand in for.
  void GetKeyboardState(kivo::KeyboardState& state) const override;
  int CursorY() const override;
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& question) override;
  void Close() override { close(); }
  void ProcessMessages() override;
  bool CountdownVisible() const override;
  void SetMenuCaption(kivo::MenuItem item, const std::string& caption) override;

 signals:
  // A network match's window has closed: the program puts the launcher's connection controls
  // back (TForm1::NetworkReset).
  void NetworkMatchClosed();

 public slots:
  void Timer1Timer();  // one tick of the match
  void Timer2Timer();  // builds the scene: ball, paddles, scores
  void SaveGame1Click();
  void LoadGame1Click();
  void Pausep1Click() { match.Pausep1Click(); }
  void StartEnter1Click() { match.StartEnter1Click(); }
  void ABout1Click();
  void About2Click() { match.About2Click(); }
  void About3Click() { match.About3Click(); }
  void FormClick() { match.FormClick(); }
  void FormMouseUp(Qt::MouseButton button) { match.FormMouseUp(button == Qt::RightButton); }
  void FormResize();
  // Takes the keyboard to the menu bar (F10): the first command is highlighted, Left and Right
  // move along the bar, Enter (or the underlined letter) runs the highlighted command, Escape
  // gives the keyboard back to the court. A click, or the window losing the focus, leaves too.
  void FocusMenuBar();
  void LeaveMenuBar();
  bool MenuBarHasKeys() const { return menuKeys_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Shrinks the menu's font from menuFont_ until the captions take no more room than English's
  // (each item's data holds its English caption).
  void FitMenu();
  QFont menuFont_;
  kivo::KeyboardStateTracker& keys_;
  std::shared_ptr<kivo::GamePads> pads_ = kivo::GamePads::ForProcess();
  kivo::QtCanvas canvas_;
  // What the pads did since the last tick: their buttons act as keys typed in this window, a
  // pad pulled out pauses a local match.
  void HandlePads(const std::vector<kivo::PadEvent>& events);
  // Timer1's event: one tick, or a batch of them while hidden.
  void Timer1Due();
  void SetTickPace();

  QTimer* linkTimer_ = nullptr;
  QString linkText_;
  bool menuKeys_ = false;  // the menu bar has the keyboard (F10)
  // A key while the menu bar has the keyboard: true when it was the bar's.
  bool MenuBarKey(QKeyEvent* event);  // the figures in full; LinkLabel may show them shortened
  void PlaceLink();
  bool inTick_ = false;  // Timer1Timer is on the stack
  std::int64_t ticksRun_ = 0;
  bool sizeable_ = true;
  std::unique_ptr<kivo::TickLog> tickLog_ = kivo::TickLog::FromEnvironment();

  void StartRecording();
  void StopRecording();
  // The tick's end for the recording; a recording whose window was hidden during the tick ends
  // here, once no tick is on the stack (the court may still hold its canvas).
  void EndRecordedTick();
  // Time the countdown held the ticks, as ticks that paint nothing.
  void RecordHeldTime();
  int tickDepth_ = 0;
  bool recordingEnds_ = false;
  QElapsedTimer sinceRecorded_;
  // Last: ends before the match and the canvas it records.
  std::unique_ptr<kivo::MatchRecording> recording_;
};
