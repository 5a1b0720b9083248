// Round trip of the network match's exchange over loopback: a client sends "data" every 10 ms
// (and pauses now and then, sending "stop", then "play" right before a "data") and
// the host answers every "data" at once with its 28-byte reply, as in a match. Each packet is
// one write. The figures are printed twice: with the low-delay socket option that the link sets
// on every connection, and without it, to show what the option is for.
//
//   bench_netplay [SECONDS]      (60 by default, for each of the two runs)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

#include "wire.h"

namespace {

struct Figures {
  std::vector<double> roundTripsMs;
};

void Send(QTcpSocket& socket, const kivo::KivoDataPacket& packet) {
  const kivo::PacketBytes bytes = kivo::EncodePacket(packet);
  socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Hands every whole packet waiting on `socket` to `handle`.
template <typename Handle>
void ReadPackets(QTcpSocket& socket, kivo::PacketFramer& framer, Handle handle) {
  const QByteArray bytes = socket.readAll();
  framer.Feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
              static_cast<std::size_t>(bytes.size()));
  while (auto packet = framer.Next()) handle(*packet);
}

Figures Run(bool lowDelay, int seconds) {
  Figures figures;
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) {
    std::fprintf(stderr, "bench_netplay: cannot listen on loopback: %s\n",
                 qPrintable(server.errorString()));
    std::exit(1);
  }

  QTcpSocket* host = nullptr;
  kivo::PacketFramer hostFramer;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    host = server.nextPendingConnection();
    host->setSocketOption(QAbstractSocket::LowDelayOption, lowDelay ? 1 : 0);
    QObject::connect(host, &QTcpSocket::readyRead, [&] {
      ReadPackets(*host, hostFramer, [&](const kivo::KivoDataPacket& in) {
        if (in.Cmd != kivo::Command::Data) return;
        kivo::KivoDataPacket reply;
        reply.Cmd = kivo::Command::Data;
        reply.Pos = -in.Pos;
        reply.BallX = 300;
        reply.BallY = 200;
        Send(*host, reply);
      });
    });
  });

  QTcpSocket client;
  kivo::PacketFramer clientFramer;
  QElapsedTimer clock;
  clock.start();
  std::deque<qint64> sentAt;  // nanoseconds, one per "data" not yet answered
  QObject::connect(&client, &QTcpSocket::readyRead, [&] {
    ReadPackets(client, clientFramer, [&](const kivo::KivoDataPacket& in) {
      if (in.Cmd != kivo::Command::Data || sentAt.empty()) return;
      figures.roundTripsMs.push_back(static_cast<double>(clock.nsecsElapsed() - sentAt.front()) /
                                     1e6);
      sentAt.pop_front();
    });
  });
  client.connectToHost(QHostAddress::LocalHost, server.serverPort());
  if (!client.waitForConnected(5000)) {
    std::fprintf(stderr, "bench_netplay: cannot connect: %s\n", qPrintable(client.errorString()));
    std::exit(1);
  }
  client.setSocketOption(QAbstractSocket::LowDelayOption, lowDelay ? 1 : 0);

  int tick = 0;
  bool paused = false;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++tick;
    // Once a second the player pauses for 0.1 s: "stop" leaves from the pause command between
    // two ticks, no "data" goes out while the ball stands, and the tick that finds play pending
    // sends "play" and then its "data", two packets in a row.
    if (tick % 100 == 50) {
      QTimer::singleShot(3, Qt::PreciseTimer, &client, [&] {
        Send(client, {kivo::Command::Stop});
        paused = true;
      });
    }
    if (tick % 100 == 60) {
      Send(client, {kivo::Command::Play});
      paused = false;
    }
    if (paused) return;
    kivo::KivoDataPacket data;
    data.Cmd = kivo::Command::Data;
    data.Pos = tick % 200 - 100;
    sentAt.push_back(clock.nsecsElapsed());
    Send(client, data);
  });
  ticker.start();

  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  ticker.stop();
  return figures;
}

void Print(const char* label, Figures figures) {
  std::vector<double>& v = figures.roundTripsMs;
  if (v.empty()) {
    std::printf("%-22s no round trip completed\n", label);
    return;
  }
  std::sort(v.begin(), v.end());
  const auto at = [&](double q) {
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
  };
  const auto slow = std::count_if(v.begin(), v.end(), [](double ms) { return ms >= 40.0; });
  std::printf("%-22s %6zu round trips  p50 %.3f ms  p99 %.3f ms  max %.3f ms  >=40 ms: %ld\n",
              label, v.size(), at(0.50), at(0.99), v.back(), static_cast<long>(slow));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
  std::printf("bench_netplay: \"data\" and its reply at 100 Hz over loopback, %d s each\n",
              seconds);
  Print("low delay (the link)", Run(true, seconds));
  Print("Nagle (option off)", Run(false, seconds));
  return 0;
}
