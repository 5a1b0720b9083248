// The four levels applied to a match.
#include "match.h"

namespace kivo {

void Match::SetDifficulty() {
  if (Difficulty < kLevels.size()) {
    BallSpeed = kLevels[Difficulty].BallSpeed;
    AISide->Skill = kLevels[Difficulty].Skill;
  }
  Ball->Speed = BallSpeed;
}

}  // namespace kivo
