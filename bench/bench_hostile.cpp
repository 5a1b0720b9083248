// The link against hostile peers over loopback. A host link ticks at 100 Hz on the game's own
// tick timer while, in turn, each attack runs against it for a few seconds (the first argument
// sets the seconds, 3 unless given): a match peer that floods "data" and reads its replies, one
// that floods and never reads, "win" and a flood while the result box is open on the host and on
// the client, 8 silent connections, 1000 scanner connections that send telnet negotiation and
// login guesses and go, and both of those together. For each row it prints the process's peak
// RSS above its RSS before the row, the tick interval's p50, p99 and maximum during the attack,
// and how long a real peer that connects in the middle of the attack waits for its "connected"
// (after the match or the box, where the attack holds a match). The attacking peers run on
// threads of this process on plain sockets; their own memory is a few kilobytes.
// Goals: peak RSS under idle + 32 MB in every row, tick p99 under 12 ms, handshake under 1 s.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <vector>

#include "error_report.h"
#include "hostile_peers.h"
#include "kivo_networking.h"
#include "tick_timer.h"

using namespace kivo;
using namespace kivo::test;

namespace {

// A host side whose result box stays open for a second, as a player takes to press OK.
class BenchSide final : public ILinkSide {
 public:
  explicit BenchSide(KivoLink& link) : link_(link) {}
  std::int32_t WinScore() const override { return 1000000; }
  void SetWinScore(std::int32_t) override {}
  void SetRunning(bool) override {}
  void OpenNetworked() override {}
  void ShowMessage(const std::string&) override {
    QEventLoop box;
    QTimer::singleShot(1000, &box, &QEventLoop::quit);
    box.exec();
  }
  void SetGameOver() override {}
  void CloseGameWindow() override {
    if (!link_.IsHost) link_.SendWin();
    link_.Disconnect();
  }
  void GetData(KivoDataPacket& p) const override { p.BallX = link_.Inbox[1].Pos; }
  bool GameWindowVisible() const override { return true; }
  std::int32_t GameWindowHeight() const override { return 600; }
  std::int32_t GameWindowWidth() const override { return 700; }
  void ResizeGameWindow(std::int32_t, std::int32_t) override {}

 private:
  KivoLink& link_;
};

long StatusKb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(static_cast<qsizetype>(strlen(field))).trimmed().split(' ')[0].toLong();
  }
  return 0;
}

// Starts the peak RSS afresh from the current RSS.
void ResetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A real peer on a thread of its own: connects, sends "connect" and waits for the reply.
// Returns the milliseconds from the connect call to the reply, or -1. Its connection stays
// open in `fd` (-1 when none) until the caller has ended the match it started.
double Handshake(std::uint16_t port, int& fd) {
  const auto start = std::chrono::steady_clock::now();
  fd = ConnectTo(port);
  if (fd < 0) return -1;
  const timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  KivoDataPacket connect;
  connect.Cmd = Command::Connect;
  const QByteArray bytes = Bytes(connect);
  ::send(fd, bytes.constData(), kPacketSize, MSG_NOSIGNAL);
  std::uint8_t reply[kPacketSize];
  std::size_t got = 0;
  while (got < kPacketSize) {
    const ssize_t n = ::recv(fd, reply + got, kPacketSize - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < kPacketSize || DecodePacket(reply).Cmd != Command::Connected) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void RunFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

struct Row {
  const char* name;
  // Starts the attack against the link; what it returns lives until the row ends.
  std::function<std::shared_ptr<void>(TKivoSocket&)> attack;
  bool handshakeAfterMatch;  // the attack holds a match: the real peer comes once it is over
};

std::shared_ptr<void> Scanners(std::uint16_t port, int silent, int scanners) {
  struct Crowd {
    std::vector<int> held;
    std::thread thread;
    std::atomic<bool> stop{false};
    ~Crowd() {
      stop = true;
      if (thread.joinable()) thread.join();
      for (int fd : held) ::close(fd);
    }
  };
  auto crowd = std::make_shared<Crowd>();
  for (int i = 0; i < silent; ++i) crowd->held.push_back(ConnectTo(port));
  crowd->thread = std::thread([c = crowd.get(), port, scanners] {
    const QByteArray telnet("\xff\xfd\x18\xff\xfd\x20\xff\xfd\x23\xff\xfd\x27root\r\nadmin\r\n");
    for (int i = 0; i < scanners && !c->stop; ++i) {
      const int fd = ConnectTo(port);
      if (fd < 0) continue;
      ::send(fd, telnet.constData(), static_cast<std::size_t>(telnet.size()), MSG_NOSIGNAL);
      ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  return crowd;
}

void Measure(const Row& row, int seconds) {
  TKivoSocket link(nullptr, 0);
  BenchSide side(link);
  link.Side = &side;
  link.Init(nullptr);
  const std::uint16_t port = link.ListeningPort();

  std::vector<double> intervals;
  bool recording = false;
  TickTimer tick;
  tick.setInterval(10);
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  QObject::connect(&tick, &TickTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (recording && last != 0) intervals.push_back(static_cast<double>(now - last) / 1e6);
    last = now;
  });
  tick.start();
  RunFor(300);

  const long idleKb = StatusKb("VmRSS:");
  ResetPeak();
  recording = true;
  const std::shared_ptr<void> attack = row.attack(link);
  RunFor(seconds * 500);
  // The player closes the game window of the flooded match; the result box has been closed
  // by now.
  if (row.handshakeAfterMatch) link.Disconnect();
  int peer = -1;
  std::future<double> wait = std::async(std::launch::async, Handshake, port, std::ref(peer));
  while (wait.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  const double handshake = wait.get();
  link.Disconnect();  // the real peer's player leaves; the peer goes once its match is over
  if (peer >= 0) ::close(peer);
  RunFor(seconds * 500);
  recording = false;
  const long peakKb = StatusKb("VmHWM:");
  tick.stop();

  std::sort(intervals.begin(), intervals.end());
  const auto at = [&](double q) {
    if (intervals.empty()) return 0.0;
    return intervals[std::min(intervals.size() - 1,
                              static_cast<std::size_t>(q * double(intervals.size())))];
  };
  std::printf(
      "%-32s peak RSS %+7.1f MB (idle %6.1f MB)  tick p50 %6.2f  p99 %6.2f  max %7.2f ms  "
      "handshake %7.1f ms\n",
      row.name, double(peakKb - idleKb) / 1024.0, double(idleKb) / 1024.0, at(0.5), at(0.99),
      intervals.empty() ? 0.0 : intervals.back(), handshake);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int reports = 0;
  SetErrorReportSink([&reports](const QString& text) {
    ++reports;
    std::fprintf(stderr, "  reported: %s\n", qPrintable(text));
  });
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::printf("bench_hostile: each attack for about %d s against a host link ticking at 100 Hz\n",
              seconds);
  constexpr std::size_t kEndless = std::size_t(1) << 40;
  const auto connect = [] {
    KivoDataPacket p;
    p.Cmd = Command::Connect;
    return Bytes(p);
  };
  const auto win = [] {
    KivoDataPacket p;
    p.Cmd = Command::Win;
    return Bytes(p);
  };
  const std::vector<Row> rows{
      {"no attack", [](TKivoSocket&) { return std::shared_ptr<void>(); }, false},
      {"match peer floods, reads",
       [&](TKivoSocket& l) {
         return std::make_shared<Flooder>(ConnectTo(l.ListeningPort()), connect(), kEndless, true);
       },
       true},
      {"match peer floods, never reads",
       [&](TKivoSocket& l) {
         return std::make_shared<Flooder>(ConnectTo(l.ListeningPort()), connect(), kEndless, false);
       },
       true},
      {"win + flood, box open (host)",
       [&](TKivoSocket& l) {
         return std::make_shared<Flooder>(ConnectTo(l.ListeningPort()), connect() + win(), kEndless,
                                          false);
       },
       true},
      {"win + flood, box open (client)",
       [&](TKivoSocket& l) -> std::shared_ptr<void> {
         std::uint16_t port = 0;
         const int listener = ListenOn(port);
         l.Connect(QStringLiteral("127.0.0.1:%1").arg(port));
         const int fd = ::accept(listener, nullptr, nullptr);
         ::close(listener);
         KivoDataPacket connected;
         connected.Cmd = Command::Connected;
         connected.Pos = 7;
         return std::make_shared<Flooder>(fd, Bytes(connected) + win(), kEndless, false);
       },
       true},
      {"8 silent connections", [](TKivoSocket& l) { return Scanners(l.ListeningPort(), 8, 0); },
       false},
      {"1000 scanner connections",
       [](TKivoSocket& l) { return Scanners(l.ListeningPort(), 0, 1000); }, false},
      {"8 silent + 1000 scanners",
       [](TKivoSocket& l) { return Scanners(l.ListeningPort(), 8, 1000); }, false},
  };
  for (const Row& row : rows) Measure(row, seconds);
  std::printf("error reports: %d (expected 1: the peer that stopped reading)\n", reports);
  return 0;
}
