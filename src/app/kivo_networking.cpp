#include "kivo_networking.h"

void TKivoSocket::Init(QObject* /*owner*/) {
  Connected = false;
  ResizePending = false;
}

void TKivoSocket::Connect(const QString& /*host*/) {}
