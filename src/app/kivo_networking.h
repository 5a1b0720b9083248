// The link object `TKivoSocket`: the program's one network endpoint. This part carries the
// link's state and the operations the game window and the launcher call; the sockets behind
// them (listening on port 23, the outgoing connection, the 28-byte packets) are not part of it
// yet, so the link is idle: it is never connected and every send writes nothing, exactly as a
// link without an open outgoing connection behaves.
#pragma once

#include <QObject>
#include <QString>

#include "packet.h"

class TKivoSocket : public QObject, public kivo::KivoLink {
  Q_OBJECT
 public:
  explicit TKivoSocket(QObject* parent = nullptr) : QObject(parent) {}

  // Called once by the launcher with itself as owner.
  void Init(QObject* owner);
  // Starts an outgoing connection attempt to `host`; throws kivo::KivoError when it cannot.
  void Connect(const QString& host);
};
