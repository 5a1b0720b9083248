// A program as the launcher tests start it: its launcher shown, short waits, looking for hosts
// over loopback only and often; on leaving, the game window closes without the quit question.
#pragma once

#include <QUdpSocket>
#include <QtTest>

#include "kivo_app.h"
#include "lan_discovery.h"
#include "launcher_access.h"

namespace kivo::test {

// Points the programs' discovery at a free UDP port of the test's own, and returns it (0 when
// none could be had: the calling test function has then failed).
inline quint16 UseFreeDiscoveryPort() {
  QUdpSocket probe;
  if (!probe.bind(QHostAddress::LocalHost, 0)) {
    QTest::qFail("no free UDP port for discovery", __FILE__, __LINE__);
    return 0;
  }
  qputenv("KIVO_DISCOVERY_PORT", QByteArray::number(probe.localPort()));
  return probe.localPort();
}

struct LanProgram {
  explicit LanProgram(KivoOptions options = EnvironmentKivoOptions()) : p(options) {
    TForm1::TestAccess::SetWaits(*p.Form1, 5, 20);
    p.Presence->Browser()->LoopbackOnly = true;
    p.Presence->BrowseIntervalMs = 100;
    p.Form1->show();
    QTRY_VERIFY(p.frm->Timer1->isActive() && p.frm->match.Ball);
  }
  ~LanProgram() {
    p.frm->match.GameOver = true;
    p.frm->close();
  }
  KivoProgram p;
  TForm1& launcher() { return *p.Form1; }
  NetworkPresence& presence() { return *p.Presence; }
};

}  // namespace kivo::test
