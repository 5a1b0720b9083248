// The game window's creation defaults and commands (menu, keys, clicks, closing), and the
// operations that the other windows and the link call on a match (SetRunning, GetData,
// ShowFinalScore).
#include "match.h"

namespace kivo {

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

void Match::GetData(KivoDataPacket& packet) const {
  packet.Pos = PlayerSide->Pos;
  const TPoint p = Ball->GetPos();
  packet.BallX = p.X;
  packet.BallY = p.Y;
  packet.RightScore = PlayerSide->Score;
  packet.LeftScore = AISide->Score;
}

void Match::ShowFinalScore(std::int32_t left, std::int32_t right) {
  if (!Ball || !PlayerSide || !AISide) return;  // no court yet: nothing to show it on
  Ball->Running = false;
  if (left < AISide->Score || right < PlayerSide->Score) return;
  AISide->Score = left;
  PlayerSide->Score = right;
  if (Window != nullptr) DrawScores();
}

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
