/*
 * Keeps the port advice as one English literal, looked up for translation only on request.
 */
#include <QCoreApplication>

#include "system_words.h"

namespace kivo {

QString ListenAdvice(bool shown) {
  // The macro only marks the text for extraction; its context must match translate's below.
  const char* advice = QT_TRANSLATE_NOOP(
      "SystemWords",
      "Another program may be using that port, or the system may keep ports below 1024 for "
      "privileged programs. Start Kivo with another port (--port N, for example --port 2323, or "
      "the KIVO_PORT variable), or with neither: Kivo then hosts on port 2323 whenever port 23 "
      "cannot be had.");
  return shown ? QCoreApplication::translate("SystemWords", advice) : QString::fromLatin1(advice);
}

QString OldSpeakerClause() { return {}; }

}  // namespace kivo
