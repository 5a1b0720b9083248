// The four levels applied to a match, and the game window's creation defaults (sound, the
// 7 July test, the key bindings).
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

void Match::SetDifficulty() {
  if (Difficulty < kLevels.size()) {
    BallSpeed = kLevels[Difficulty].BallSpeed;
    AISide->Skill = kLevels[Difficulty].Skill;
  }
  Ball->Speed = BallSpeed;
}

}  // namespace kivo
