// The network match over links as players have them: a host and a client (each a real match,
// court canvas and link, in one process) play through the link emulator of
// tests/support/link_emulator.h, with scripted players on both sides, for a grid of one-way
// delays, jitters and stalls. For every frame the client paints it finds the host's tick that
// the client's ball shows, and prints per link:
//
//   err p50/p99  the client's ball step against the host's step for the same ticks, pixels
//   still        frames where the client's ball stood while the host's moved
//   jump         the client's largest ball step, in pixels and in host ticks
//   back         frames where the client's ball went back to an earlier tick
//   host p99     the host's tick interval p99, ms (it must not wait for the client)
//   key p50/p99  the client's paddle step to the host's court showing it, ms
//   behind       how many host ticks the client's court runs behind the host's, median
//   waits        ticks in which the playout buffer had to wait for a late state
//   after stalls frames still or off by more than a step from half a second after each
//                stall's held packets came (stalling links only)
//
// Each link runs twice with the same seed: "before" shows the newest state as it comes, "after"
// through the client's playout buffer. Then one whole match with scripted misses on each side
// must end with matching result boxes on both sides, and no error box, on the slowest link.
//
//   bench_links            a small grid, 7 s per link
//   bench_links --full     every combination of 10/30/60/125 ms, 0/10/30 ms jitter, stall or not
//   bench_links --seconds N
//   BENCH_LINK=60,30,1 bench_links    one link (one-way ms, jitter ms, stall 0/1)
//   BENCH_TRACE=1 ...                 also every frame: the host tick it shows and both steps
//
// Run it with the machine otherwise idle (or under nice -n -19): the host's and the client's
// tick timers are what is measured, and a loaded machine delays them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "link_emulator.h"
#include "netplay_peers.h"

using namespace kivo;
using namespace kivo::test;

namespace {

struct Link {
  int delayMs;
  int jitterMs;
  bool stall;
};

// A stalling link holds the replies from here for 250 ms, then the client's packets.
constexpr int kDownStallMs = 2000;
constexpr int kUpStallMs = 3500;
constexpr int kStallMs = 250;

struct HostTick {
  qint64 ns;
  std::int32_t x, y, left, right, leftPaddle;
};

struct Frame {
  qint64 ns;
  std::int32_t x, y, left, right;
};

struct Figures {
  double errP50 = 0, errP99 = 0, stepP50 = 0;
  int frames = 0, still = 0, back = 0, jumpTicks = 0;
  double jumpPx = 0, hostP99 = 0, keyP50 = 0, keyP99 = 0, behind = 0;
  std::int64_t holds = 0;
  int badAfterStall = -1;  // still or off by more than a step, from 0.5 s after a stall's end
};

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * double(v.size())))];
}

// Runs the event loop until `done` or the time is up, sleeping between events.
void Spin(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
}

// A player who keeps the paddle on the ball it sees, aiming at a point of the paddle that
// changes with every ball it plays; aims past the paddle's end miss.
class Player {
 public:
  Player(std::uint32_t seed, int missReach) : rng_(seed), reach_(missReach) {}
  // The keys to hold for `paddlePos` to meet a ball at `ballY` (its top edge).
  void Steer(Match& m, CourtWindow& w, std::int32_t paddlePos, std::int16_t up, std::int16_t down,
             bool ballComing) {
    if (ballComing && !wasComing_) {
      std::uniform_int_distribution<int> aim(-reach_, reach_);
      aim_ = aim(rng_);
    }
    wasComing_ = ballComing;
    const int ch = w.ClientHeight();
    const std::int32_t ballCentre = m.Ball->Y + 5 - ch / 2;
    const std::int32_t want = ballCentre + aim_;
    w.keys[static_cast<std::size_t>(up)] = 0;
    w.keys[static_cast<std::size_t>(down)] = 0;
    if (want > paddlePos + 4) w.Hold(down);
    if (want < paddlePos - 4) w.Hold(up);
  }

 private:
  std::mt19937 rng_;
  int reach_;
  int aim_ = 0;
  bool wasComing_ = false;
};

// The host's side of the link, noting when each "data" from the client is answered.
class CountingSide final : public TestSide {
 public:
  CountingSide(Match& m, const QElapsedTimer& clock, std::vector<qint64>& answered)
      : TestSide(m), clock_(clock), answered_(answered) {}
  void GetData(KivoDataPacket& packet) const override {
    answered_.push_back(clock_.nsecsElapsed());
    TestSide::GetData(packet);
  }

 private:
  const QElapsedTimer& clock_;
  std::vector<qint64>& answered_;
};

// Host and client in a match through the emulator, both ticking at 100 Hz.
struct Game {
  Peer host;
  Peer client;
  std::unique_ptr<LinkEmulatorThread> relay;
  QElapsedTimer clock;
  QTimer hostTimer;
  QTimer clientTimer;
  Player hostPlayer;
  Player clientPlayer;
  int stoppedTicks = 0;
  std::vector<HostTick> hostTicks;
  std::vector<qint64> hostTickNs;
  std::vector<Frame> frames;
  std::vector<std::pair<qint64, bool>> sent;  // each "data" of the client: when, a paddle step
  std::vector<qint64> answered;               // each "data" reaching the host
  CountingSide hostSide{host.m(), clock, answered};

  Game(const Link& l, bool playout, std::uint32_t seed, std::int32_t winScore, int missReach)
      : hostPlayer(seed * 7 + 1, missReach), clientPlayer(seed * 7 + 2, missReach) {
    LinkShape up{l.delayMs, l.jitterMs};
    LinkShape down{l.delayMs, l.jitterMs};
    if (l.stall) {
      // One stall each way: the replies first, then the client's packets.
      down.stallAtMs = kDownStallMs;
      up.stallAtMs = kUpStallMs;
    }
    clock.start();
    host.link.Side = &hostSide;
    relay = std::make_unique<LinkEmulatorThread>(QHostAddress::LocalHost, host.link.ListeningPort(),
                                                 up, down, seed);
    host.m().WinScore = winScore;
    host.m().SoundOn = true;
    client.m().SoundOn = true;
    client.link.Playout.Enabled = playout;
    client.link.Connect(QStringLiteral("127.0.0.1:%1").arg(relay->Port()));
    Spin([&] { return client.link.ClientOpen(); }, 5000);
    client.link.SendConnect();
    Spin([&] { return client.link.Connected && host.link.Connected; }, 5000);
    for (Peer* p : {&host, &client}) p->m().ResetBall(true);
    hostTimer.setTimerType(Qt::PreciseTimer);
    clientTimer.setTimerType(Qt::PreciseTimer);
    hostTimer.setInterval(10);
    clientTimer.setInterval(10);
    QObject::connect(&hostTimer, &QTimer::timeout, [this] { HostTickNow(); });
    QObject::connect(&clientTimer, &QTimer::timeout, [this] { ClientTickNow(); });
    hostTimer.start();
    QTimer::singleShot(4, [this] { clientTimer.start(); });
  }

  void HostTickNow() {
    Match& m = host.m();
    hostTickNs.push_back(clock.nsecsElapsed());
    if (!m.Ball || m.GameOver) return;
    if (!m.Ball->Running && !client.m().PlayPending && ++stoppedTicks >= 50) {
      stoppedTicks = 0;
      m.StartEnter1Click();  // the host's player serves
    }
    hostPlayer.Steer(m, host.f.window, m.PlayerSide->Pos, m.KeyP1Up, m.KeyP1Down,
                     m.Ball->Speed > 0);
    m.Timer1Timer();
    if (!m.Ball) return;
    hostTicks.push_back({clock.nsecsElapsed(), m.Ball->X, m.Ball->Y, m.AISide->Score,
                         m.PlayerSide->Score, m.AISide->Pos});
  }

  void ClientTickNow() {
    Match& m = client.m();
    if (!m.Ball || m.GameOver || !client.link.Connected) return;
    const std::int32_t before = m.AISide->Pos;
    clientPlayer.Steer(m, client.f.window, m.AISide->Pos, m.KeyP2Up, m.KeyP2Down,
                       m.Ball->X < m.Ball->PrevX);
    const bool wasRunning = m.Ball->Running;
    const qint64 now = clock.nsecsElapsed();
    m.Timer1Timer();
    if (!m.Ball || !wasRunning) return;
    sent.push_back({now, m.AISide->Pos != before});
    frames.push_back({now, m.Ball->X, m.Ball->Y, m.AISide->Score, m.PlayerSide->Score});
  }

  void Stop() {
    hostTimer.stop();
    clientTimer.stop();
  }
};

Figures Analyse(const Game& g, const Link& l, qint64 fromNs) {
  Figures f;
  // When the court should be smooth again after each stall: half a second after the held
  // states have reached the client.
  const qint64 ms = 1000000;
  const qint64 calmAgain[2][2] = {
      {(kDownStallMs + kStallMs + 500) * ms, kUpStallMs * ms},
      {(kUpStallMs + kStallMs + l.delayMs + l.jitterMs + 500) * ms, INT64_MAX}};
  if (l.stall) f.badAfterStall = 0;
  const auto& h = g.hostTicks;
  std::vector<double> errors, steps;
  std::vector<double> behindTicks;
  std::size_t prev = 0;
  bool havePrev = false;
  std::size_t hostFrom = 0;
  Frame last{};
  for (const Frame& fr : g.frames) {
    // The host ticks the frame can show: made before it, within the last 1.5 s.
    while (hostFrom < h.size() && h[hostFrom].ns < fr.ns - 1500000000LL) ++hostFrom;
    std::size_t best = h.size();
    double bestD = 1e18;
    const std::size_t want = havePrev ? prev + 1 : 0;
    // A place the ball passes twice (back along the same row after a hit) belongs to the pass
    // going the way the court's ball goes.
    const int way = havePrev ? (fr.x > last.x) - (fr.x < last.x) : 0;
    for (std::size_t i = std::max<std::size_t>(hostFrom, 1); i < h.size() && h[i].ns <= fr.ns;
         ++i) {
      if (h[i].left != fr.left || h[i].right != fr.right) continue;
      if (way != 0 && (h[i].x > h[i - 1].x) - (h[i].x < h[i - 1].x) == -way) continue;
      const double d = std::hypot(double(h[i].x - fr.x), double(h[i].y - fr.y));
      const auto gap = [&](std::size_t k) { return k > want ? k - want : want - k; };
      if (d < bestD || (d == bestD && gap(i) < gap(best))) {
        bestD = d;
        best = i;
      }
    }
    if (best == h.size() || best == 0) {
      havePrev = false;
      continue;
    }
    std::size_t shownUpTo = best;  // the newest host tick before the frame
    while (shownUpTo + 1 < h.size() && h[shownUpTo + 1].ns <= fr.ns) ++shownUpTo;
    if (fr.ns >= fromNs && havePrev && last.left == fr.left && last.right == fr.right &&
        h[best - 1].left == fr.left && h[best - 1].right == fr.right) {
      const double cx = fr.x - last.x, cy = fr.y - last.y;
      const double hx = h[best].x - h[best - 1].x, hy = h[best].y - h[best - 1].y;
      const double client = std::hypot(cx, cy), hostStep = std::hypot(hx, hy);
      errors.push_back(std::hypot(cx - hx, cy - hy));
      if (hostStep > 0) steps.push_back(hostStep);
      ++f.frames;
      if (client == 0 && hostStep > 0) ++f.still;
      const bool bad = (client == 0 && hostStep > 0) || errors.back() > hostStep + 0.5;
      for (const auto& window : calmAgain) {
        if (l.stall && bad && fr.ns >= window[0] && fr.ns < window[1]) ++f.badAfterStall;
      }
      if (std::getenv("BENCH_TRACE") != nullptr) {
        std::printf("trace t=%lld h=%zu prev=%zu c=(%.0f,%.0f) h=(%.0f,%.0f) newest=%zu%s\n",
                    fr.ns / 1000000, best, prev, cx, cy, hx, hy, shownUpTo,
                    client == 0 && hostStep > 0 ? " STILL" : "");
      }
      if (best < prev && client > 0) ++f.back;
      f.jumpPx = std::max(f.jumpPx, client);
      if (best > prev) f.jumpTicks = std::max(f.jumpTicks, static_cast<int>(best - prev));
      behindTicks.push_back(double(shownUpTo - best));
    }
    prev = best;
    havePrev = true;
    last = fr;
  }
  f.errP50 = Quantile(errors, 0.5);
  f.errP99 = Quantile(errors, 0.99);
  f.stepP50 = Quantile(steps, 0.5);
  f.behind = Quantile(behindTicks, 0.5);

  std::vector<double> intervals;
  for (std::size_t i = 1; i < g.hostTickNs.size(); ++i) {
    if (g.hostTickNs[i] >= fromNs) {
      intervals.push_back(double(g.hostTickNs[i] - g.hostTickNs[i - 1]) / 1e6);
    }
  }
  f.hostP99 = Quantile(intervals, 0.99);

  // Each step of the client's paddle: from the client's tick that made it to the first host
  // tick after the "data" carrying it arrived (each "data" is answered, in order).
  std::vector<double> keys;
  std::size_t hi = 0;
  for (std::size_t k = 0; k < g.sent.size() && k < g.answered.size(); ++k) {
    if (!g.sent[k].second || g.sent[k].first < fromNs) continue;
    const qint64 arrived = g.answered[k];
    while (hi < g.hostTickNs.size() && g.hostTickNs[hi] < arrived) ++hi;
    if (hi < g.hostTickNs.size()) keys.push_back(double(g.hostTickNs[hi] - g.sent[k].first) / 1e6);
  }
  f.keyP50 = Quantile(keys, 0.5);
  f.keyP99 = Quantile(keys, 0.99);
  return f;
}

Figures Measure(const Link& l, bool playout, int seconds, std::uint32_t seed) {
  Game g(l, playout, seed, 1000, 40);
  Spin([] { return false; }, seconds * 1000);
  g.Stop();
  Figures f = Analyse(g, l, 1000000000LL);
  f.holds = g.client.link.Playout.HeldTicks();
  return f;
}

void Print(const Link& l, const char* which, const Figures& f) {
  std::printf(
      "%4d ms %3d ms %-5s %-6s | %5.1f %5.1f %5.1f | %5d %5d | %5.1f px %3d t | %5d | %6.2f | "
      "%6.1f "
      "%6.1f | %5.1f %5lld | %s\n",
      l.delayMs, l.jitterMs, l.stall ? "yes" : "no", which, f.stepP50, f.errP50, f.errP99, f.frames,
      f.still, f.jumpPx, f.jumpTicks, f.back, f.hostP99, f.keyP50, f.keyP99, f.behind,
      static_cast<long long>(f.holds),
      f.badAfterStall < 0 ? "-" : std::to_string(f.badAfterStall).c_str());
  std::fflush(stdout);
}

// A whole match to the winning score with misses on both sides: both result boxes must agree.
bool Honest(const Link& l, bool playout, std::uint32_t seed) {
  Errors errors;
  Game g(l, playout, seed, 3, 110);
  for (Peer* p : {&g.host, &g.client}) {
    // A result box stays up a second, as a player reads it; events go on meanwhile.
    p->f.window.onMessage = [] { Spin([] { return false; }, 1000); };
  }
  Spin([&] { return g.host.m().GameOver && g.client.m().GameOver; }, 120000);
  g.Stop();
  const auto& hm = g.host.f.window.messages;
  const auto& cm = g.client.f.window.messages;
  const std::string h = hm.empty() ? "(none)" : hm.front();
  const std::string c = cm.empty() ? "(none)" : cm.front();
  const bool agree = hm.size() == 1 && cm.size() == 1 &&
                     ((h == "You Won! Game Over." && c == "You Lost. Game Over.") ||
                      (h == "You Lost. Game Over." && c == "You Won! Game Over."));
  std::printf(
      "whole match, %d ms %d ms jitter%s, %s: host \"%s\", client \"%s\", %lld error "
      "boxes: %s\n",
      l.delayMs, l.jitterMs, l.stall ? ", stalls" : "", playout ? "after" : "before", h.c_str(),
      c.c_str(), static_cast<long long>(errors.texts.size()),
      agree && errors.texts.isEmpty() ? "same result" : "MISMATCH");
  std::fflush(stdout);
  return agree && errors.texts.isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bool full = false;
  int seconds = 7;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--full") == 0) full = true;
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::max(6, std::atoi(argv[++i]));
    }
  }
  std::vector<Link> links;
  if (const char* one = std::getenv("BENCH_LINK")) {
    Link l{};
    int stall = 0;
    std::sscanf(one, "%d,%d,%d", &l.delayMs, &l.jitterMs, &stall);
    l.stall = stall != 0;
    links = {l};
  } else if (full) {
    for (int d : {10, 30, 60, 125}) {
      for (int j : {0, 10, 30}) {
        for (bool s : {false, true}) links.push_back({d, j, s});
      }
    }
  } else {
    links = {{0, 0, false},  {10, 0, false},   {30, 10, false}, {60, 30, false},
             {60, 30, true}, {125, 30, false}, {125, 0, true}};
  }
  double load[3] = {0, 0, 0};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
    std::fclose(f);
  }
  std::printf("bench_links: %d s per link, the same seed before and after (load average %.1f)\n",
              seconds, load[0]);
  std::printf(
      "one-way jitter stall  client | step  err   err   | frames still | largest jump  | back  "
      "| host   | key ms        | behind\n"
      "                             | p50   p50   p99   |              |               |       "
      "| p99 ms | p50    p99    | ticks waits | after stalls\n");
  std::uint32_t seed = 1;
  for (const Link& l : links) {
    Print(l, "before", Measure(l, false, seconds, seed));
    Print(l, "after", Measure(l, true, seconds, seed));
    ++seed;
  }
  bool honest = true;
  for (bool playout : {false, true}) honest = Honest({125, 30, true}, playout, 99) && honest;
  return honest ? 0 : 1;
}
