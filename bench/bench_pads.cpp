// Gamepads against keys, in a two-player match in the real windows (Qt's offscreen platform)
// on the real 10 ms tick:
//
// 1. Press to the paddle's first step. Each trial presses at a random moment between ticks,
//    either Up on the keyboard (a key event through Qt, as a person's key arrives) or the d-pad
//    on an SDL virtual pad, and notes the time and the ticks until the right paddle's row
//    changes. Goal for both: the first tick after the press, so at most one tick (10 ms).
// 2. CPU of the match with two pads plugged in and worked against none (keys worked instead),
//    in runs of a few seconds (first argument; 5 unless given), four of each, in alternating
//    order. Goal: within noise.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_system.h"
#include "kivo_app.h"
#include "pads_virtual.h"

namespace {

struct Match2 {
  KivoProgram program;
  Tfrm& frm = *program.frm;
  kivo::Match& m = frm.match;
  std::function<void()> afterTick;

  Match2() {
    while (!(frm.Timer1->isActive() && m.Ball)) QCoreApplication::processEvents();
    program.Form1->Button2Click();
    frm.activateWindow();
    while (QApplication::activeWindow() != &frm || !m.SceneBuilt) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    m.MouseUsed = false;
    // Runs after every tick: the ball stays in play and the match never ends.
    QObject::connect(frm.Timer1, &kivo::TickTimer::timeout, [this] {
      m.Ball->Running = true;
      m.PlayerSide->Score = 0;
      m.AISide->Score = 0;
      if (afterTick) afterTick();
    });
  }
  ~Match2() {
    m.GameOver = true;
    frm.close();
  }
};

void Key(Tfrm& frm, QEvent::Type type, int key = Qt::Key_Up) {
  QKeyEvent e(type, key, Qt::NoModifier);
  QApplication::sendEvent(&frm, &e);
}

struct Latency {
  std::vector<double> ms;
  std::int64_t mostTicks = 0;
  int inOneTick = 0;  // presses whose first step came in the first tick after them
};

// With `pads` the first pad's d-pad, otherwise the keyboard.
Latency PressToStep(Match2& g, kivo::PadScript* pads, int trials) {
  const bool pad = pads != nullptr;
  Latency result;
  QElapsedTimer clock;
  clock.start();
  bool pressed = false;
  std::int64_t pressedAt = 0;
  std::int64_t tickAtPress = 0;
  std::int32_t rowAtPress = 0;
  QEventLoop loop;
  std::function<void()> next = [&] {
    if (static_cast<int>(result.ms.size()) == trials) return loop.quit();
    const int delay = 20 + QRandomGenerator::global()->bounded(20);
    QTimer::singleShot(delay, Qt::PreciseTimer, [&] {
      g.m.PlayerSide->Pos = 0;
      rowAtPress = g.m.PlayerSide->Pos;
      tickAtPress = g.frm.TicksRun();
      pressedAt = clock.nsecsElapsed();
      pressed = true;
      if (pad) {
        pads->Run("press 1 up");
      } else {
        Key(g.frm, QEvent::KeyPress);
      }
    });
  };
  g.afterTick = [&] {
    // The ball is kept in mid-court: a point would recentre the paddle in the very tick that
    // stepped it, and hide the step.
    g.m.Ball->X = g.frm.ClientWidth() / 2;
    if (!pressed || g.m.PlayerSide->Pos == rowAtPress) return;
    pressed = false;
    result.ms.push_back(static_cast<double>(clock.nsecsElapsed() - pressedAt) / 1e6);
    const std::int64_t ticks = g.frm.TicksRun() - tickAtPress;
    result.mostTicks = std::max(result.mostTicks, ticks);
    if (ticks == 1) ++result.inOneTick;
    if (pad) {
      pads->Run("release 1 up");
    } else {
      Key(g.frm, QEvent::KeyRelease);
    }
    next();
  };
  next();
  loop.exec();
  g.afterTick = nullptr;
  return result;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// CPU time of the process over `seconds` of the match, as a percentage of one core. Every 30
// ticks player 1 and player 2 change between up and down, on pads or on keys.
double MatchCpu(Match2& g, kivo::PadScript* pads, int seconds) {
  std::int64_t ticks = 0;
  g.afterTick = [&] {
    if (++ticks % 30 != 0) return;
    const bool up = (ticks / 30) % 2 == 0;
    if (pads != nullptr) {
      pads->Run(up ? "release 1 down" : "release 1 up");
      pads->Run(up ? "press 1 up" : "press 1 down");
      pads->Run(up ? "stick 2 -32768" : "stick 2 32767");
    } else {
      Key(g.frm, QEvent::KeyRelease, up ? Qt::Key_Down : Qt::Key_Up);
      Key(g.frm, QEvent::KeyPress, up ? Qt::Key_Up : Qt::Key_Down);
      Key(g.frm, QEvent::KeyRelease, up ? Qt::Key_S : Qt::Key_W);
      Key(g.frm, QEvent::KeyPress, up ? Qt::Key_W : Qt::Key_S);
    }
  };
  const double cpu0 = kivo::bench::ProcessCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  const double cpu = kivo::bench::ProcessCpuSeconds() - cpu0;
  g.afterTick = nullptr;
  return 100.0 * cpu / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  kivo::bench::UseCourtPlatform();
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  constexpr int kTrials = 200;

  Match2 g;
  Latency key;
  Latency pad;
  {
    kivo::PadScript pads(QString{});
    pads.Run("plug");
    key = PressToStep(g, nullptr, kTrials);
    pad = PressToStep(g, &pads, kTrials);
  }  // the pad is pulled out
  std::printf("press to first step, %d presses each (tick 10 ms):\n", kTrials);
  for (const auto& [name, l] : {std::pair{"key", &key}, std::pair{"pad", &pad}}) {
    std::printf(
        "  %s: p50 %.2f ms  p99 %.2f ms  max %.2f ms  in the first tick %d  most ticks %lld\n",
        name, Percentile(l->ms, 0.5), Percentile(l->ms, 0.99), Percentile(l->ms, 1.0), l->inOneTick,
        static_cast<long long>(l->mostTicks));
  }

  std::printf("CPU of a two-player match, %d s runs, %% of one core:\n", seconds);
  // The order alternates from round to round, so that a drift in the machine's load shows
  // as a difference between rounds rather than between the two.
  for (int round = 0; round < 4; ++round) {
    double none = 0;
    double two = 0;
    const auto withPads = [&] {
      kivo::PadScript pads(QString{});
      pads.Run("plug");
      pads.Run("plug");
      two = MatchCpu(g, &pads, seconds);
    };
    if (round % 2 == 0) {
      none = MatchCpu(g, nullptr, seconds);
      withPads();
    } else {
      withPads();
      none = MatchCpu(g, nullptr, seconds);
    }
    std::printf("  no pads %.1f %%   two pads %.1f %%\n", none, two);
  }
  return 0;
}
