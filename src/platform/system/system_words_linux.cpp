#include "system_words.h"

namespace kivo {

QString ListenAdvice() {
  return QStringLiteral(
      "Another program may be using that port, or the system may reserve ports below 1024 for "
      "privileged programs. Start Kivo with another port (--port N, for example --port 2323, or "
      "the KIVO_PORT variable), or grant the program the right to use low ports (on Linux: "
      "setcap cap_net_bind_service=+ep on the kivo binary).");
}

QString OldSpeakerClause() { return {}; }

}  // namespace kivo
