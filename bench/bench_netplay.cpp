// Network round trip: a client and a host link over loopback exchange "data" and its reply at
// 100 Hz, as a network match does, for a set time (60 s unless the first argument says other
// seconds); then the same with the low-delay option off, for comparison, and both again with two
// packets sent back to back in each tick ("play" and "data"). Prints the round trip's
// p50, p99 and maximum, and how many took 40 ms or more. Goal with the option on: p99 under
// 1 ms, none of 40 ms or more.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "kivo_networking.h"

namespace {

// A host side in a match that echoes the client's paddle position in the ball's X, so that
// each reply names the "data" it answers.
class EchoSide final : public kivo::ILinkSide {
 public:
  explicit EchoSide(const kivo::KivoLink& link) : link_(link) {}
  std::int32_t WinScore() const override { return 1000000; }
  void SetWinScore(std::int32_t) override {}
  void SetRunning(bool) override {}
  void OpenNetworked() override {}
  void ShowMessage(const std::string&) override {}
  void SetGameOver() override {}
  void CloseGameWindow() override {}
  void GetData(kivo::KivoDataPacket& p) const override { p.BallX = link_.Inbox[1].Pos; }
  bool GameWindowVisible() const override { return true; }
  std::int32_t GameWindowHeight() const override { return 600; }
  std::int32_t GameWindowWidth() const override { return 700; }
  void ResizeGameWindow(std::int32_t, std::int32_t) override {}

 private:
  const kivo::KivoLink& link_;
};

struct Figures {
  double p50 = 0, p99 = 0, max = 0;
  std::size_t count = 0, slow = 0, lost = 0;
};

Figures Run(bool lowDelay, bool twoPerTick, int seconds) {
  TKivoSocket host(nullptr, 0);
  TKivoSocket client(nullptr, 0);
  host.LowDelay = lowDelay;
  client.LowDelay = lowDelay;
  EchoSide hostSide(host);
  EchoSide clientSide(client);
  host.Side = &hostSide;
  client.Side = &clientSide;
  host.Init(nullptr);
  client.Init(nullptr);
  client.Connect(QStringLiteral("127.0.0.1:%1").arg(host.ListeningPort()));
  while (!client.ClientOpen()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  client.SendConnect();
  while (!client.Connected) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

  QElapsedTimer clock;
  clock.start();
  std::vector<double> trips;
  std::int32_t sent = 0;
  std::int32_t answered = 0;
  qint64 sentAt = 0;
  // Runs after the link's own read handler, which has stored the reply in the inbox.
  QObject::connect(client.ClientSocket(), &QTcpSocket::readyRead, [&] {
    if (client.Inbox[0].BallX == sent && answered != sent) {
      answered = sent;
      trips.push_back(static_cast<double>(clock.nsecsElapsed() - sentAt) / 1e6);
    }
  });
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(10);
  std::size_t lost = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (answered != sent) ++lost;  // no reply within the tick
    ++sent;
    sentAt = clock.nsecsElapsed();
    if (twoPerTick) client.SendPlay();  // a resume and the tick's "data" back to back
    client.SendData(sent);
  });
  tick.start();
  QElapsedTimer run;
  run.start();
  while (run.elapsed() < qint64(seconds) * 1000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  tick.stop();

  Figures f;
  f.count = trips.size();
  f.lost = lost;
  if (trips.empty()) return f;
  std::sort(trips.begin(), trips.end());
  const auto at = [&](double q) {
    return trips[std::min(trips.size() - 1, static_cast<std::size_t>(q * double(trips.size())))];
  };
  f.p50 = at(0.50);
  f.p99 = at(0.99);
  f.max = trips.back();
  f.slow = static_cast<std::size_t>(
      std::count_if(trips.begin(), trips.end(), [](double t) { return t >= 40.0; }));
  return f;
}

void Print(const char* name, const Figures& f) {
  std::printf(
      "%-16s round trips %6zu  p50 %7.3f ms  p99 %7.3f ms  max %7.3f ms  >=40 ms %zu  "
      "unanswered within a tick %zu\n",
      name, f.count, f.p50, f.p99, f.max, f.slow, f.lost);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  std::printf("bench_netplay: \"data\" and its reply at 100 Hz over loopback, %d s each\n",
              seconds);
  Print("low delay on", Run(true, false, seconds));
  Print("low delay off", Run(false, false, seconds));
  // "play" (or "stop") and "data" in one tick: without the option the second packet waits for
  // the acknowledgement of the first.
  Print("on, 2 a tick", Run(true, true, seconds));
  Print("off, 2 a tick", Run(false, true, seconds));
  return 0;
}
