#include "system_words.h"

namespace kivo {

QString ListenAdvice() {
  return QStringLiteral(
      "Another program may be using that port, or the system may keep ports below 1024 for "
      "privileged programs. Start Kivo with another port (--port N, for example --port 2323, or "
      "the KIVO_PORT variable), or with neither: Kivo then hosts on port 2323 whenever port 23 "
      "cannot be had.");
}

QString OldSpeakerClause() { return {}; }

}  // namespace kivo
