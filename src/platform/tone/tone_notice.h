// The one line a player reads when the game goes on without sound.
#pragma once

#include <QString>

namespace kivo {

// Writes the silent-output notice, once per program run whatever reports it.
void ReportNoSound(const QString& reason);

}  // namespace kivo
