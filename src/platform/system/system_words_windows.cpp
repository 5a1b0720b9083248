#include <QCoreApplication>

#include "system_words.h"

namespace kivo {

// Windows lets any program listen on port 23. What stands in the way there is another program
// on the port (a telnet service) or a port range the system keeps for itself; the firewall does
// not refuse the listening, it asks the user once whether others may connect.
QString ListenAdvice(bool shown) {
  const char* advice = QT_TRANSLATE_NOOP(
      "SystemWords",
      "Another program may be using that port, or Windows may keep it for itself (netsh "
      "interface ipv4 show excludedportrange protocol=tcp lists those ports). Close that "
      "program, or start Kivo with another port (--port N, for example --port 2323, or the "
      "KIVO_PORT variable). When Windows Defender Firewall asks whether Kivo may communicate on "
      "networks, allow it, or other players cannot connect to you.");
  return shown ? QCoreApplication::translate("SystemWords", advice) : QString::fromLatin1(advice);
}

// Windows gives no program the speaker's ports: the emulated channel's pitch goes to Beep.
QString OldSpeakerClause() {
  return QStringLiteral(
      "; on Windows the pitch its timer channel is set to sounds through the system beep");
}

}  // namespace kivo
