// The link emulator as a program of its own, for the end-to-end scripts: two real programs
// (Linux or Windows under Wine) play through it as over a slow link.
//
//   link_relay TARGET_PORT DELAY_MS [JITTER_MS [SEED]]
//
// Listens on a free loopback port, prints it on a line of its own, and relays every connection
// to 127.0.0.1:TARGET_PORT with DELAY_MS one way (each way) plus up to JITTER_MS of seeded
// jitter, until it is ended.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "link_emulator.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: link_relay TARGET_PORT DELAY_MS [JITTER_MS [SEED]]\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  kivo::test::LinkShape shape;
  shape.delayMs = std::atoi(argv[2]);
  shape.jitterMs = argc > 3 ? std::atoi(argv[3]) : 0;
  const auto seed = static_cast<std::uint32_t>(argc > 4 ? std::atoi(argv[4]) : 1);
  if (port <= 0 || port > 65535 || shape.delayMs < 0 || shape.jitterMs < 0) {
    std::fprintf(stderr, "link_relay: bad arguments\n");
    return 2;
  }
  kivo::test::LinkEmulator relay(QHostAddress::LocalHost, static_cast<quint16>(port), shape, shape,
                                 seed);
  if (relay.Port() == 0) {
    std::fprintf(stderr, "link_relay: cannot listen\n");
    return 1;
  }
  std::printf("%u\n", static_cast<unsigned>(relay.Port()));
  std::fflush(stdout);
  return QCoreApplication::exec();
}
