// The ball: its step across the court, the bounces off the walls and the paddles, the points,
// the serve and the end of a match; the hit tones it starts; putting it back for a new match.
#include <algorithm>

#include "arithmetic.h"
#include "court_geometry.h"
#include "match.h"

namespace kivo {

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
        const std::int32_t change = m.Difficulty >= 3 ? m.Random(h + 7) - Div(h - 5, 2) - 6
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

void Match::ResetBall(bool leaveStopped) {
  AISide->Pos = 0;
  PlayerSide->Pos = 0;
  const auto ball = Ball;
  ball->Serve(*this, true);
  if (!leaveStopped) Ball->Running = true;
}

void Match::PlayHitTone(std::int32_t frequency) {
  if (SoundOn && Tones != nullptr) Tones->StartTone(frequency, 75);
}

}  // namespace kivo
