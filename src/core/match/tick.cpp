// The 10 ms tick: the scene timer's start, and one tick that samples the input, moves the
// paddles, exchanges state with the peer in a network match, runs the opponent and the ball and
// paints the frame.
#include "arithmetic.h"
#include "court_geometry.h"
#include "match.h"

namespace kivo {

namespace {

bool Held(const KeyboardState& keys, std::int16_t code) {
  return (keys[static_cast<std::uint8_t>(code)] & 0x80) != 0;
}

}  // namespace

void Match::Timer2Timer() {
  BuildScene();
  Ball->Running = true;
}

void Match::Timer1Timer() {
  IGameWindow& w = *Window;
  // A match runs while its game window is in front. A network match also runs while another
  // program is in front: the peer's match goes on regardless, and a player trying a match
  // alone has both programs on one screen, only one of them in front. Only the program in
  // front takes the player's keys and mouse. A window or box of this program in front still
  // holds every match, as does a local match behind another program.
  const bool front = w.IsForeground();
  const bool behind = !front && Networked && Link->Connected && w.ProgramInBackground();
  const bool running = Ball->Running && (front || behind);

  if (running) {
    CountingDown = false;
    KeyboardState keys{};
    if (front) w.GetKeyboardState(keys);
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
      if (front && MouseUsed && MousePlayer == 1) {
        p.Pos = w.CursorY() - w.Top() - Div(w.Height(), 2);
      }
      p.Pos = ClampPaddle(p.Pos, w.ClientHeight(), p.Bitmap.Height);
    }

    if ((Networked && !host) || TwoPlayer) {
      TAISide& a = *AISide;
      if (a.Direction == 2) a.Pos = WrapAdd(a.Pos, step);
      if (a.Direction == 0) a.Pos = WrapAdd(a.Pos, -step);
      if (front && MouseUsed && ((MousePlayer == 2 && TwoPlayer) || Networked)) {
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
      // The ball turns where the host's rules turn it: at the paddles' faces.
      Link->Playout.SetTurns(AISide->Bitmap.Width,
                             w.ClientWidth() - PlayerSide->Bitmap.Width - Ball->Bitmap.Width);
      Link->ReadShown(packet);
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

}  // namespace kivo
