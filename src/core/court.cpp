// The rules of the court: the ball's step, serves and the end of a match, the computer
// opponent, the levels, and the 10 ms tick that drives them.
#include <algorithm>

#include "arithmetic.h"
#include "match.h"

namespace kivo {

namespace {

// The extended-precision constants of the sprite formula; with them a 2500-pixel client height
// gives exactly 643.5 and so a 644-pixel paddle.
constexpr long double kPaddleHeightRatio = 0.2574L;
constexpr long double kPaddleWidthRatio = 0.02656L;

// Limits a paddle's centre offset to the court: lowest place first, then highest.
std::int32_t ClampPaddle(std::int32_t pos, int clientHeight, std::int32_t spriteHeight) {
  const std::int32_t half = Div(clientHeight, 2);
  if (pos > half - Div(spriteHeight, 2)) pos = half - Div(spriteHeight, 2);
  if (pos < Div(spriteHeight, 2) - half) pos = Div(spriteHeight, 2) - half;
  return pos;
}

// A row of a paddle's hit span: CH div 2 + Pos + offset. A network peer's Pos arrives
// unclamped, so the sum wraps in 32 bits as every integer sum of the court does.
std::int32_t PaddleEdge(int clientHeight, std::int32_t pos, std::int32_t offset) {
  return WrapAdd(WrapAdd(Div(clientHeight, 2), pos), offset);
}

bool Held(const KeyboardState& keys, std::int16_t code) {
  return (keys[static_cast<std::uint8_t>(code)] & 0x80) != 0;
}

}  // namespace

std::int32_t PaddleHeight(int clientHeight) {
  return Round(static_cast<long double>(clientHeight) * kPaddleHeightRatio);
}

std::int32_t PaddleWidth(int clientWidth) {
  return Round(static_cast<long double>(clientWidth) * kPaddleWidthRatio);
}

// ---------------------------------------------------------------------------------------------
// Ball

void TBall::SetPos(TPoint p) {
  PrevX = X;
  PrevY = Y;
  X = p.X;
  Y = p.Y;
}

std::int32_t TBall::GetSpeed() const { return Round(Speed); }
std::int32_t TBall::GetSlope() const { return Round(Slope); }

void TBall::Move(Match& m) {
  IGameWindow& w = *m.Window;
  const int cw = w.ClientWidth();
  const int ch = w.ClientHeight();

  if (Recentre) {
    X = Div(cw, 2) - Div(Bitmap.Width, 2);
    Y = Div(ch, 2) - Div(Bitmap.Height, 2);
    PrevX = X;
    PrevY = Y;
    if (!m.Trail.empty()) m.Trail[0] = {X, Y};
    Recentre = false;
    return;
  }

  const std::int32_t h = Div(ch, 100);
  PrevX = X;
  PrevY = Y;

  // Shift the trail one place (the oldest position drops out); index 0 is where the ball was.
  if (!m.Trail.empty()) {
    std::copy_backward(m.Trail.begin(), m.Trail.end() - 1, m.Trail.end());
    m.Trail[0] = {PrevX, PrevY};
  }

  const double r = static_cast<double>(static_cast<long double>(cw) / 640.0L);
  Y = WrapAdd(Y, Round(Slope));
  X = Round(static_cast<long double>(Speed) / 10.0L * static_cast<long double>(r) +
            static_cast<long double>(X));

  // Every test below runs even after a serve; they then look at the served, centred ball. The
  // client size is read afresh at each use: a serve's message box lets a resize happen.
  {
    const auto player = m.PlayerSide;
    const std::int32_t ph = player->Bitmap.Height;
    if (X >= w.ClientWidth() - player->Bitmap.Width - Bitmap.Width) {
      const std::int32_t bottom = PaddleEdge(w.ClientHeight(), player->Pos, Div(ph, 2));
      const std::int32_t top = PaddleEdge(w.ClientHeight(), player->Pos, -Div(ph, 2));
      if (Y > bottom || Y < top) {
        m.AISide->Score = WrapAdd(m.AISide->Score, 1);
        Serve(m, true);
      } else {
        const std::int32_t change = m.Random(h + 1) - Div(h - 5, 2) - 3;
        Slope = static_cast<double>(static_cast<long double>(Slope) + change);
        Speed = -Speed;
        m.FromPlayer = true;
        m.PlayHitTone(m.SeventhOfJuly ? 1000 : 500);
        if (m.Networked) m.Link->HitSound = 1;
      }
    }
  }

  if (Y >= w.ClientHeight() - Bitmap.Height) Slope = -Slope;
  if (Y <= 0) Slope = -Slope;

  {
    const auto ai = m.AISide;
    const std::int32_t ah = ai->Bitmap.Height;
    if (X <= ai->Bitmap.Width) {
      const std::int32_t bottom = PaddleEdge(w.ClientHeight(), ai->Pos, Div(ah, 2));
      const std::int32_t top = PaddleEdge(w.ClientHeight(), ai->Pos, -Div(ah, 2));
      if (Y > bottom || Y < top) {
        m.PlayerSide->Score = WrapAdd(m.PlayerSide->Score, 1);
        Serve(m, true);
      } else {
        const std::int32_t change = m.Difficulty >= 3
                                        ? m.Random(h + 7) - Div(h - 5, 2) - 6
                                        : m.Random(h + 1) - Div(h - 5, 2) - 3;
        Slope = static_cast<double>(static_cast<long double>(Slope) + change);
        Speed = -Speed;
        m.FromPlayer = false;
        m.AIBurst = 1;
        m.PlayHitTone(m.SeventhOfJuly ? 500 : 1000);
        if (m.Networked) m.Link->HitSound = 2;
      }
    }
  }
}

void TBall::Serve(Match& m, bool stop) {
  IGameWindow& w = *m.Window;
  X = Div(w.ClientWidth(), 2) - Div(Bitmap.Width, 2);
  Y = Div(w.ClientHeight(), 2) - Div(Bitmap.Height, 2);

  if (!m.TwoPlayer && !m.Networked) {
    Speed = m.BallSpeed;
  } else {
    Speed = m.Random(2) == 1 ? m.BallSpeed : -static_cast<double>(m.BallSpeed);
  }
  Slope = 1.0;
  m.PlayerSide->Pos = 0;
  m.AISide->Pos = 0;
  if (stop) Running = false;
  std::fill(m.Trail.begin(), m.Trail.end(), TPoint{-20, -20});
  m.ClearCourt();
  m.DrawScores();

  // The message boxes below run a modal loop; the match's objects may be replaced meanwhile,
  // so each test reads them afresh.
  if (m.PlayerSide->Score == m.WinScore) {
    std::string text;
    if (m.TwoPlayer) {
      text = "You Lost. | You Won.\r       Game Over";
    } else if (m.SeventhOfJuly && m.Difficulty == 3) {
      text = "You Won! 7hanks for playing!";
    } else {
      text = "You Won! Game Over.";
    }
    w.ShowMessage(text);
    m.GameOver = true;
    w.Close();
  }
  if (m.AISide->Score == m.WinScore) {
    w.ShowMessage(m.TwoPlayer ? "You Won. | You Lost.\r       Game Over" : "You Lost. Game Over.");
    m.GameOver = true;
    w.Close();
  }
}

// ---------------------------------------------------------------------------------------------
// Computer opponent

void TAISide::Track(Match& m) {
  const int ch = m.Window->ClientHeight();
  const std::int32_t step = Div(ch, 100) + 1;
  std::int32_t burst = 0;
  const std::int32_t y = m.Ball->GetPos().Y;

  if (m.FromPlayer) {
    if (m.AIBurst > 0 && m.Random(11) == 7) {
      m.AIBurst += 1;
      burst = m.AIBurst;
    }
    // A loaded game's Pos is whatever the store held: the sums wrap in 32 bits.
    const std::int32_t move = WrapAdd(WrapAdd(step, Skill), burst);
    if (PaddleEdge(ch, Pos, 6) < y) {
      Pos = WrapAdd(Pos, move);
    } else {
      // Compares the ball's top edge with the step itself, not with the paddle.
      const std::int32_t k = WrapAdd(step, Skill);
      if (y > k || y < -k) Pos = WrapAdd(Pos, -move);
    }
  } else if (Pos > 0) {
    Pos -= 1;
  } else if (Pos < 0) {
    Pos += 1;
  }

  Pos = ClampPaddle(Pos, ch, Bitmap.Height);
  if (m.AIBurst >= 5) m.AIBurst = 0;
}

// ---------------------------------------------------------------------------------------------
// Match operations

void Match::FormCreate(int day, int month) {
  SoundOn = true;
  SeventhOfJuly = day == 7 && month == 7;
  KeyP1Up = kVkUp;
  KeyP1Down = kVkDown;
  KeyP2Up = kVkW;
  KeyP2Down = kVkS;
}

void Match::SetRunning(bool value) {
  if (Ball) Ball->Running = value;
}

void Match::SetDifficulty() {
  if (Difficulty < kLevels.size()) {
    BallSpeed = kLevels[Difficulty].BallSpeed;
    AISide->Skill = kLevels[Difficulty].Skill;
  }
  Ball->Speed = BallSpeed;
}

void Match::ResetBall(bool leaveStopped) {
  AISide->Pos = 0;
  PlayerSide->Pos = 0;
  const auto ball = Ball;
  ball->Serve(*this, true);
  if (!leaveStopped) Ball->Running = true;
}

void Match::GetData(KivoDataPacket& packet) const {
  packet.Pos = PlayerSide->Pos;
  const TPoint p = Ball->GetPos();
  packet.BallX = p.X;
  packet.BallY = p.Y;
  packet.RightScore = PlayerSide->Score;
  packet.LeftScore = AISide->Score;
}

void Match::PlayHitTone(std::int32_t frequency) {
  if (SoundOn && Tones != nullptr) Tones->StartTone(frequency, 75);
}

void Match::Timer2Timer() {
  BuildScene();
  Ball->Running = true;
}

void Match::Timer1Timer() {
  IGameWindow& w = *Window;
  const bool running = Ball->Running && w.IsForeground();

  if (running) {
    CountingDown = false;
    KeyboardState keys{};
    w.GetKeyboardState(keys);
    if (!SceneBuilt) {
      BuildScene();
      SceneBuilt = true;
    }

    PlayerSide->Direction = 1;
    if (Held(keys, KeyP1Up)) PlayerSide->Direction = 0;
    if (Held(keys, KeyP1Down)) PlayerSide->Direction = 2;
    AISide->Direction = 1;
    if (Held(keys, KeyP2Up)) AISide->Direction = 0;
    if (Held(keys, KeyP2Down)) AISide->Direction = 2;

    const int ch = w.ClientHeight();
    const std::int32_t step = Div(ch, 100) + 1;
    const bool host = Networked && Link->IsHost;

    if (!Networked || host) {
      TPlayerSide& p = *PlayerSide;
      if (p.Direction == 2) p.Pos = WrapAdd(p.Pos, step);
      if (p.Direction == 0) p.Pos = WrapAdd(p.Pos, -step);
      if (MouseUsed && MousePlayer == 1) p.Pos = w.CursorY() - w.Top() - Div(w.Height(), 2);
      p.Pos = ClampPaddle(p.Pos, w.ClientHeight(), p.Bitmap.Height);
    }

    if ((Networked && !host) || TwoPlayer) {
      TAISide& a = *AISide;
      if (a.Direction == 2) a.Pos = WrapAdd(a.Pos, step);
      if (a.Direction == 0) a.Pos = WrapAdd(a.Pos, -step);
      if (MouseUsed && ((MousePlayer == 2 && TwoPlayer) || Networked)) {
        a.Pos = w.CursorY() - w.Top() - Div(w.Height(), 2);
      }
      a.Pos = ClampPaddle(a.Pos, w.ClientHeight(), a.Bitmap.Height);
      if (Networked) Link->SendData(a.Pos);
    }

    if (host) {
      KivoDataPacket packet;
      Link->ReadInbox(packet);
      AISide->Pos = packet.Pos;
    }

    if (Networked && !host) {
      KivoDataPacket packet;
      Link->ReadInbox(packet);
      PlayerSide->Pos = packet.Pos;
      Ball->SetPos({packet.BallX, packet.BallY});
      PlayerSide->Score = packet.RightScore;
      AISide->Score = packet.LeftScore;
      if (SoundOn && packet.Sound > 0 && Tones != nullptr) {
        Tones->StartTone(static_cast<std::int32_t>(packet.Sound) * 500, 75);
      }
    }

    if (!Networked && !TwoPlayer) {
      const auto ai = AISide;
      ai->Track(*this);
    }
    if (!Networked || host) {
      const auto ball = Ball;
      ball->Move(*this);
    }
  } else if (Networked && !Link->IsHost && PlayPending) {
    PlayPending = false;
    Ball->Running = true;
    Link->SendPlay();
  }

  DrawScores();
  {
    const auto ball = Ball;
    ball->Draw(*this);
  }
  {
    const auto player = PlayerSide;
    player->Draw(*this);
  }
  {
    const auto ai = AISide;
    ai->Draw(*this);
  }
}

// ---------------------------------------------------------------------------------------------
// The game window's commands

void Match::Pausep1Click() {
  if (!Ball) return;  // the scene is built when the message loop starts
  if (Ball->Running) {
    Ball->Running = false;
    Window->SetMenuCaption(MenuItem::Pausep1, "Resume (p)");
  } else {
    Ball->Running = true;
    Window->SetMenuCaption(MenuItem::Pausep1, "Pause (p)");
  }
}

void Match::StartEnter1Click() {
  if (!Ball) return;  // the scene is built when the message loop starts
  Ball->Running = true;
  if (IsClient()) Link->SendPlay();
}

void Match::ABout1Click() {
  if (!Ball) return;  // the scene is built when the message loop starts
  Ball->Running = false;
  Window->SetMenuCaption(MenuItem::Pausep1, "Resume (p)");
}

void Match::About2Click() {
  SoundOn = !SoundOn;
  Window->SetMenuCaption(MenuItem::About2, SoundOn ? "Sound Off" : "Sound On");
}

void Match::About3Click() {
  if (!Ball) return;  // the scene is built when the message loop starts
  if (Ball->Running) {
    Ball->Running = false;
    if (IsClient()) Link->SendStop();
    Window->ShowMessage(kAboutText);
    Ball->Running = true;
    if (IsClient()) Link->SendPlay();
  } else {
    Window->ShowMessage(kAboutText);
  }
}

void Match::FormClick() {
  if (!Ball) return;  // the scene is built when the message loop starts
  Ball->Running = true;
  if (IsClient()) Link->SendPlay();
}

void Match::FormKeyPress(char key) {
  if (!Ball) return;  // the scene is built when the message loop starts
  if (key == 'p' || key == 'P') {
    if (Ball->Running) {
      Ball->Running = false;
      if (Networked) Link->SendStop();
      Window->SetMenuCaption(MenuItem::Pausep1, "Resume (p)");
    } else {
      Ball->Running = true;
      if (IsClient()) Link->SendPlay();
      Window->SetMenuCaption(MenuItem::Pausep1, "Pause (p)");
    }
  }
  if (key == '\r') {
    Ball->Running = true;
    if (IsClient()) Link->SendPlay();
  }
  if (Window->CountdownVisible()) Ball->Running = false;
}

void Match::FormMouseUp(bool rightButton) {
  if (!Ball) return;  // the scene is built when the message loop starts
  if (!rightButton) return;
  if (!Networked || Link->IsHost) Ball->Running = false;
  if (Networked) Link->SendStop();
}

bool Match::FormCloseQuery() {
  if (Ball) Ball->Running = false;
  if (GameOver) return true;
  if (Window->AskYesNo(kQuitQuestion)) {
    if (AISide) AISide->Score = 0;
    if (PlayerSide) PlayerSide->Score = 0;
    return true;
  }
  if (Ball) Ball->Running = true;
  return false;
}

void Match::FormClose() {
  if (AISide) AISide->Score = 0;
  if (PlayerSide) PlayerSide->Score = 0;
  if (IsClient()) Link->SendWin();
  if (Networked) Link->Disconnect();
}

}  // namespace kivo
