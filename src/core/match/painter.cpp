// Building the scene and painting the court. The court is never cleared as a whole per frame:
// each moving element removes its own traces (the trail's oldest square, the paddles' bands),
// and only serves, the trail switch, the scene setup and resizes clear larger areas.
//
//   frame:   DrawScores, Ball.Draw, PlayerSide.Draw, AISide.Draw (in that order, every tick)
//   trail:   entry i of n painted newest first in TrailColour(i), the oldest (i = n-1) black
//   paddle:  black band above (x0,0)-(x1,top), black band below (x0,top+H)-(x1,CH), then sprite
//   scores:  "Arial" 30 pt white, left score at (50,10), right score ending 50 px from the edge
#include <string>

#include "arithmetic.h"
#include "match.h"

namespace kivo {

TColor TrailColour(TColor ball, int i, int n) {
  if (n <= 0) return kBlack;
  const auto fade = [&](int shift) {
    const auto c = static_cast<std::int32_t>((ball >> shift) & 0xFF);
    const std::int32_t v = c - (i + 1) * Div(c, n);
    return static_cast<TColor>(v & 0xFF) << shift;
  };
  return fade(0) | fade(8) | fade(16);
}

void Match::ResizeTrail() {
  const std::int32_t n = TrailLength < 0 ? 0 : TrailLength;
  Trail.resize(static_cast<std::size_t>(n), TPoint{0, 0});
}

void Match::ClearField() {
  ICanvas& c = Window->Canvas();
  c.SetBrushColor(kBlack);
  c.Rectangle(0, 0, Window->Width(), Window->Height());
}

void Match::BuildScene() {
  IGameWindow& w = *Window;
  ICanvas& c = w.Canvas();

  ClearField();
  c.ResetFont();
  TrailOn = true;
  ResizeTrail();
  MouseUsed = true;

  auto player = std::make_shared<TPlayerSide>();
  player->Direction = 1;
  player->Bitmap.Height = PaddleHeight(w.ClientHeight());
  player->Bitmap.Width = PaddleWidth(w.ClientWidth());
  player->Bitmap.Fill(kRed);
  PlayerSide = player;
  const std::int32_t y0 = Div(w.ClientHeight(), 2) - Div(player->Bitmap.Height, 2);
  c.Draw(0, y0, player->Bitmap);
  player->Score = 0;

  auto ai = std::make_shared<TAISide>();
  ai->Human = TwoPlayer;
  ai->Bitmap.Height = PaddleHeight(w.ClientHeight());
  ai->Bitmap.Width = PaddleWidth(w.ClientWidth());
  ai->Bitmap.Fill(kRed);
  AISide = ai;
  c.Draw(w.ClientWidth() - ai->Bitmap.Width, y0, ai->Bitmap);
  ai->Score = 0;

  DrawScores();
  c.SetPenColor(kBlack);
  c.MoveTo(AISide->Bitmap.Width, 0);
  c.LineTo(w.ClientWidth() - PlayerSide->Bitmap.Width, 0);

  auto ball = std::make_shared<TBall>();
  ball->Running = false;
  ball->Recentre = true;
  ball->Speed = BallSpeed;
  ball->Slope = 1.0;
  ball->Bitmap.Width = 10;
  ball->Bitmap.Height = 10;
  ball->X = Div(w.ClientWidth(), 2) - 5;
  ball->Y = Div(w.ClientHeight(), 2) - 5;
  ball->Bitmap.Fill(BallColor);
  Ball = ball;
}

void Match::FormResize() {
  IGameWindow& w = *Window;
  ICanvas& c = w.Canvas();
  c.SetBrushColor(kBlack);
  c.FillRect(0, 0, w.Width(), w.Height());
  if (AISide) {
    AISide->Bitmap.Height = PaddleHeight(w.ClientHeight());
    AISide->Bitmap.Width = PaddleWidth(w.ClientWidth());
  }
  if (PlayerSide) {
    PlayerSide->Bitmap.Height = PaddleHeight(w.ClientHeight());
    PlayerSide->Bitmap.Width = PaddleWidth(w.ClientWidth());
  }
  if (Ball) {
    Ball->X = Div(w.ClientWidth(), 2) - Div(Ball->Bitmap.Width, 2);
    Ball->Y = Div(w.ClientHeight(), 2) - Div(Ball->Bitmap.Height, 2);
  }
  if (Networked && Link->IsHost) Link->ResizePending = true;
}

void Match::DrawScores() {
  IGameWindow& w = *Window;
  ICanvas& c = w.Canvas();
  const int cw = w.ClientWidth();
  c.SetPenWidth(5);
  c.SetPenColor(kRed);
  c.MoveTo(Div(cw, 2), 0);
  c.LineTo(Div(cw, 2), w.ClientHeight());
  c.SetFontSize(30);
  c.SetFontName("Arial");
  c.SetFontColor(kWhite);
  c.TextOut(50, 10, std::to_string(AISide->Score));
  const std::string right = std::to_string(PlayerSide->Score);
  c.TextOut(cw - c.TextWidth(right) - 50, 10, right);
}

void Match::ClearCourt() {
  IGameWindow& w = *Window;
  ICanvas& c = w.Canvas();
  const int cw = w.ClientWidth();
  const int ch = w.ClientHeight();
  c.SetBrushColor(kBlack);
  c.FillRect(AISide->Bitmap.Width, 0, Div(cw, 2), ch);
  c.FillRect(Div(cw, 2), 0, cw - PlayerSide->Bitmap.Width, ch);
}

void TBall::Erase(Match& m, bool both) {
  ICanvas& c = m.Window->Canvas();
  c.SetBrushColor(kBlack);
  c.SetPenWidth(0);
  c.SetPenColor(kBlack);
  // A network client's positions come from the host as they are: the sums wrap in 32 bits.
  c.Rectangle(PrevX, PrevY, WrapAdd(PrevX, Bitmap.Width), WrapAdd(PrevY, Bitmap.Height));
  if (both) {
    c.SetBrushColor(kBlack);
    c.SetPenWidth(0);
    c.SetPenColor(kBlack);
    c.Rectangle(X, Y, WrapAdd(X, Bitmap.Width), WrapAdd(Y, Bitmap.Height));
  }
}

void TBall::Draw(Match& m) {
  ICanvas& c = m.Window->Canvas();
  if (m.Networked || !m.TrailOn) {
    Erase(m, false);
  } else {
    const int n = static_cast<int>(m.Trail.size());
    for (int i = 0; i < n; ++i) {
      c.SetBrushColor(i == n - 1 ? kBlack : TrailColour(m.BallColor, i, n));
      const TPoint p = m.Trail[static_cast<std::size_t>(i)];
      c.FillRect(p.X, p.Y, WrapAdd(p.X, Bitmap.Width), WrapAdd(p.Y, Bitmap.Height));
    }
  }
  c.Draw(X, Y, Bitmap);
  Bitmap.Fill(m.BallColor);
  // Last: other handlers may run here and even replace this ball; nothing below touches it.
  m.Window->ProcessMessages();
}

namespace {

void DrawPaddle(Match& m, TBitmap& sprite, std::int32_t pos, bool left) {
  IGameWindow& w = *m.Window;
  ICanvas& c = w.Canvas();
  const int cw = w.ClientWidth();
  const int ch = w.ClientHeight();
  const int x0 = left ? 0 : cw - sprite.Width;
  const int x1 = left ? sprite.Width : cw;
  // Pos may be a network peer's unclamped value: the sums wrap in 32 bits.
  const int top = WrapAdd(WrapAdd(Div(ch, 2), pos), -Div(sprite.Height, 2));
  c.SetBrushColor(kBlack);
  c.FillRect(x0, 0, x1, top);
  c.SetBrushColor(kBlack);
  c.FillRect(x0, WrapAdd(top, sprite.Height), x1, ch);
  sprite.Fill(kRed);
  c.Draw(x0, top, sprite);
}

}  // namespace

void TPlayerSide::Draw(Match& m) { DrawPaddle(m, Bitmap, Pos, false); }
void TAISide::Draw(Match& m) { DrawPaddle(m, Bitmap, Pos, true); }

}  // namespace kivo
