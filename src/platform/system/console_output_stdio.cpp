/*
 * Passes each text through a temporary byte array that outlives its fputs call.
 */
#include <cstdio>

#include "console_output.h"

namespace kivo {

void WriteCommandLineAnswer(const QString& output, const QString& errors) {
  std::fputs(output.toLocal8Bit().constData(), stdout);
  std::fputs(errors.toLocal8Bit().constData(), stderr);
}

}  // namespace kivo
