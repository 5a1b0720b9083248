// One match of Kivo: the game window's fields, the ball and the two paddles, and the
// unit-level settings, under the names used for them throughout the game. Everything that
// plays, draws or stores a match works on one `Match` object; two of them can live side by
// side (a host and a client in one test process).
//
// The court reaches the outside world only through `IGameWindow` (client size, canvas,
// keyboard, cursor, message boxes), `ITonePlayer` (hit tones) and `KivoLink` (the network).
//
// A match in a test, with the window of tests/support/court_window.h:
//
//   test::CourtWindow window(640, 545);    // a real canvas; keys are held by hand
//   Match m;  m.Window = &window;
//   m.FormCreate(1, 1);  m.Timer2Timer();  // the window's creation, then the scene
//   window.Hold(m.KeyP1Down);
//   m.Timer1Timer();                        // one tick: the right paddle steps down
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"
#include "link_state.h"
#include "random.h"

namespace kivo {

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

using KeyboardState = std::array<std::uint8_t, 256>;

// Virtual-key codes the game names itself.
constexpr std::int16_t kVkUp = 38;
constexpr std::int16_t kVkDown = 40;
constexpr std::int16_t kVkW = 87;
constexpr std::int16_t kVkS = 83;

enum class MenuItem { Pausep1, About2 };

// What the court needs of the game window it is played in.
class IGameWindow {
 public:
  virtual ~IGameWindow() = default;

  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual int Width() const = 0;   // outer width, frame and menu included
  virtual int Height() const = 0;  // outer height, frame, caption and menu bar included
  virtual int Top() const = 0;     // screen row of the outer top edge
  virtual ICanvas& Canvas() = 0;

  virtual bool IsForeground() const = 0;
  // No window of this program is the active one and none of its boxes is open: another
  // program is in front, or none is.
  virtual bool ProgramInBackground() const = 0;
  virtual void GetKeyboardState(KeyboardState& state) const = 0;
  virtual int CursorY() const = 0;  // screen coordinates

  virtual void ShowMessage(const std::string& text) = 0;   // modal, OK button
  virtual bool AskYesNo(const std::string& question) = 0;  // modal, question icon
  virtual void Close() = 0;  // runs the close query and, when allowed, the close handler
  virtual void ProcessMessages() = 0;
  virtual bool CountdownVisible() const = 0;
  virtual void SetMenuCaption(MenuItem item, const std::string& caption) = 0;
};

// Starts one hit tone on a thread of its own; never waits for it.
class ITonePlayer {
 public:
  virtual ~ITonePlayer() = default;
  virtual void StartTone(std::int32_t frequency, std::int32_t duration) = 0;
};

class Match;

class TBall {
 public:
  TBitmap Bitmap;
  double Speed = 0;
  double Slope = 0;
  bool Running = false;
  bool Recentre = false;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t PrevX = 0;
  std::int32_t PrevY = 0;

  TPoint GetPos() const { return {X, Y}; }
  void SetPos(TPoint p);
  std::int32_t GetSpeed() const;
  void SetSpeed(std::int32_t v) { Speed = v; }
  std::int32_t GetSlope() const;
  void SetSlope(std::int32_t v) { Slope = v; }

  void Move(Match& m);
  void Serve(Match& m, bool stop);
  void Erase(Match& m, bool both);
  void Draw(Match& m);
};

class TPlayerSide {
 public:
  TBitmap Bitmap;
  std::int32_t Direction = 0;
  std::int32_t Pos = 0;
  std::int32_t Score = 0;

  void Draw(Match& m);
};

class TAISide {
 public:
  TBitmap Bitmap;
  std::int32_t Direction = 0;
  std::int32_t Skill = 0;
  std::int32_t Pos = 0;
  std::int32_t Score = 0;
  bool Human = false;

  void Track(Match& m);
  void Draw(Match& m);
};

// The four levels: BallSpeed and the computer paddle's Skill for Difficulty 0..3.
struct Level {
  const char* Name;
  std::int32_t BallSpeed;
  std::int32_t Skill;
};
inline constexpr std::array<Level, 4> kLevels{
    {{"Timid", 65, -1}, {"Normal", 75, 0}, {"Heroic", 100, 3}, {"Legendary", 140, 8}}};

// The brush colour of trail entry i of n (0 <= i <= n-2) for a ball of colour `ball`.
TColor TrailColour(TColor ball, int i, int n);

// Paddle sprite size for a client area: Round(CH * 0.2574) high, Round(CW * 0.02656) wide.
std::int32_t PaddleHeight(int clientHeight);
std::int32_t PaddleWidth(int clientWidth);

class Match {
 public:
  Match() = default;
  Match(const Match&) = delete;
  Match& operator=(const Match&) = delete;

  // Collaborators; a Match without a window cannot tick, but its rules can be tested.
  // A match starts with an idle link of its own (no connection: every send does nothing).
  IGameWindow* Window = nullptr;
  ITonePlayer* Tones = nullptr;
  KivoLink IdleLink;
  KivoLink* Link = &IdleLink;

  // The game window's own fields.
  bool TwoPlayer = false;
  bool Networked = false;
  bool CountingDown = false;
  bool PlayPending = false;
  bool GameOver = false;
  bool MouseUsed = false;
  std::int16_t MousePlayer = 0;
  std::int32_t WinScore = 0;
  std::int16_t KeyP1Up = 0;
  std::int16_t KeyP1Down = 0;
  std::int16_t KeyP2Up = 0;
  std::int16_t KeyP2Down = 0;

  // The court's objects. Shared pointers so that an operation that lets pending events run
  // (and so may see the scene rebuilt) can keep the object it is working on alive.
  std::shared_ptr<TBall> Ball;
  std::shared_ptr<TPlayerSide> PlayerSide;
  std::shared_ptr<TAISide> AISide;

  // Unit-level settings and state.
  TColor BallColor = kWhite;
  std::int32_t BallSpeed = 65;
  std::int32_t TrailLength = 10;
  bool TrailOn = false;
  bool SeventhOfJuly = false;
  std::uint8_t Difficulty = 0;
  std::vector<TPoint> Trail;
  bool FromPlayer = false;
  std::int32_t AIBurst = 0;
  bool SoundOn = false;
  bool SceneBuilt = false;
  RandomGenerator Rng;

  std::int32_t Random(std::int32_t n) { return Rng.Random(n); }

  // Creation of the game window, after the stored winning score has been applied to WinScore:
  // SoundOn, the 7 July test for the given date and the default key bindings.
  void FormCreate(int day, int month);

  void SetWinScore(std::int32_t value) { WinScore = value; }
  void SetRunning(bool value);
  void SetDifficulty();
  void ResetBall(bool leaveStopped);
  void GetData(KivoDataPacket& packet) const;
  // A network client's court at the end of its match: the host's final reply ("win" or
  // "loose") carries the host's scores, and the court shows them under the result box. The
  // ball stops, as the host's own serve stopped it, so no tick in the box's time puts an older
  // state of the host back. A score below the one shown is not taken: a host only counts up,
  // and a reply that says less (the zeros of a host whose window has closed) is no score the
  // match had.
  void ShowFinalScore(std::int32_t left, std::int32_t right);

  // Scene and drawing.
  void ClearField();
  void BuildScene();
  void FormResize();
  void DrawScores();
  void ClearCourt();
  // Resizes Trail to TrailLength entries (kept from index 0, added ones at (0, 0)).
  void ResizeTrail();

  // The tick: Timer2's scene start (the window enables Timer1 afterwards) and one Timer1 tick.
  void Timer2Timer();
  void Timer1Timer();

  // The game window's commands.
  void Pausep1Click();
  void StartEnter1Click();
  void ABout1Click();  // pauses; the window shows the settings window itself
  void About2Click();
  void About3Click();
  void FormClick();
  void FormKeyPress(char key);
  void FormMouseUp(bool rightButton);
  bool FormCloseQuery();  // true: the window may close
  void FormClose();
  void PlayHitTone(std::int32_t frequency);

  bool IsClient() const { return Networked && !Link->IsHost; }
  bool IsHost() const { return Link->IsHost; }

  static constexpr const char* kAboutText = "Kivo V5.2\rA two-paddle ball game for the desktop.";
  static constexpr const char* kQuitQuestion = "Are you sure you want to quit to the main menu?";
};

}  // namespace kivo
