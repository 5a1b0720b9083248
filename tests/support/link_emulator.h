// A link as players have it, on loopback: a TCP relay between two programs that holds each
// direction's bytes for a one-way delay plus a seeded random jitter, never reordering them (TCP
// does not), can stall a direction as a lost segment does (everything due in the stall comes out
// at its end, at once) and can cap a direction's rate. The kernel here has no netem; this
// stands in for it in tests and benchmarks.
//
//   LinkEmulator relay(QHostAddress::LocalHost, hostPort, up, down, seed);
//   client.Connect(QStringLiteral("127.0.0.1:%1").arg(relay.Port()));
//
// "up" is what the connecting side sends, "down" what the accepting side answers. The relay
// works on the thread it lives on; LinkEmulatorThread runs one on a thread of its own, so that
// the programs' own work never delays the bytes it releases. Memory is bounded by what the
// peers send within the delay (the relay reads everything at once and holds it).
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace kivo::test {

// One direction of a link. Times in milliseconds from the moment the relay starts.
struct LinkShape {
  int delayMs = 0;                  // every byte takes at least this long
  int jitterMs = 0;                 // plus a uniform random 0..jitterMs per chunk read
  int stallAtMs = -1;               // the first stall starts here (negative: never)
  int stallEveryMs = 0;             // and again every this long (0: only once)
  int stallMs = 250;                // bytes due within a stall come out at its end
  std::int64_t bytesPerSecond = 0;  // rate cap (0: none)
};

class LinkEmulator : public QObject {
 public:
  LinkEmulator(QHostAddress target, quint16 targetPort, LinkShape up, LinkShape down,
               std::uint32_t seed, QObject* parent = nullptr)
      : QObject(parent),
        target_(std::move(target)),
        targetPort_(targetPort),
        up_(up),
        down_(down),
        seed_(seed) {
    clock_.start();
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
    server_.listen(QHostAddress::LocalHost, 0);
  }
  ~LinkEmulator() override {
    for (auto& p : pairs_) p->Close();
  }

  quint16 Port() const { return server_.serverPort(); }
  // Breaks every relayed connection at once, as a cable pulled: both programs see a reset.
  void Cut() {
    for (auto& p : pairs_) p->Close();
  }
  // Bytes now held, both directions, all connections.
  qint64 Held() const {
    qint64 n = 0;
    for (const auto& p : pairs_) n += p->up.held + p->down.held;
    return n;
  }

 private:
  struct Chunk {
    qint64 dueNs;
    QByteArray bytes;
  };
  // Bytes read from `from`, written to `to` when due.
  struct Pipe {
    LinkShape shape;
    std::mt19937 rng;
    QPointer<QTcpSocket> from;
    QPointer<QTcpSocket> to;
    std::deque<Chunk> queue;
    qint64 lastDueNs = 0;
    qint64 held = 0;
    QTimer timer;
  };
  struct Pair {
    Pipe up;
    Pipe down;
    void Close() {
      for (Pipe* p : {&up, &down}) {
        p->timer.stop();
        p->queue.clear();
        p->held = 0;
        if (p->from) p->from->abort();
      }
    }
  };

  static qint64 StallEnd(const LinkShape& s, qint64 dueNs) {
    if (s.stallAtMs < 0) return dueNs;
    const qint64 start = qint64(s.stallAtMs) * 1000000;
    const qint64 length = qint64(s.stallMs) * 1000000;
    if (dueNs < start) return dueNs;
    qint64 begin = start;
    if (s.stallEveryMs > 0) {
      const qint64 every = qint64(s.stallEveryMs) * 1000000;
      begin = start + (dueNs - start) / every * every;
    }
    return dueNs < begin + length ? begin + length : dueNs;
  }

  void Hold(Pipe& p) {
    if (!p.from || !p.to) return;
    const QByteArray bytes = p.from->readAll();
    if (bytes.isEmpty()) return;
    const qint64 now = clock_.nsecsElapsed();
    std::uniform_int_distribution<int> jitter(0, std::max(0, p.shape.jitterMs) * 1000);
    qint64 due = now + qint64(p.shape.delayMs) * 1000000 + qint64(jitter(p.rng)) * 1000;
    due = StallEnd(p.shape, due);
    if (p.shape.bytesPerSecond > 0) {
      due = std::max(due, p.lastDueNs + bytes.size() * 1000000000LL / p.shape.bytesPerSecond);
    }
    due = std::max(due, p.lastDueNs);  // in order, as TCP delivers
    p.lastDueNs = due;
    p.held += bytes.size();
    p.queue.push_back({due, bytes});
    Arm(p);
  }

  void Release(Pipe& p) {
    const qint64 now = clock_.nsecsElapsed();
    // Chunks due within the next half millisecond go now: the timer's resolution is 1 ms.
    while (!p.queue.empty() && p.queue.front().dueNs <= now + 500000) {
      if (p.to) p.to->write(p.queue.front().bytes);
      p.held -= p.queue.front().bytes.size();
      p.queue.pop_front();
    }
    if (p.queue.empty() && p.from && p.from->state() != QAbstractSocket::ConnectedState && p.to) {
      p.to->disconnectFromHost();  // the sender closed: so does the relay, after the last byte
    }
    Arm(p);
  }

  void Arm(Pipe& p) {
    if (p.queue.empty()) return;
    const qint64 waitNs = p.queue.front().dueNs - clock_.nsecsElapsed();
    p.timer.start(static_cast<int>(std::max<qint64>(0, (waitNs + 999999) / 1000000)));
  }

  void Accept() {
    while (server_.hasPendingConnections()) {
      QTcpSocket* inner = server_.nextPendingConnection();
      auto* outer = new QTcpSocket(this);
      inner->setParent(this);
      auto pair = std::make_shared<Pair>();
      const std::uint32_t n = static_cast<std::uint32_t>(pairs_.size());
      pair->up.shape = up_;
      pair->up.rng.seed(seed_ * 2654435761u + 2 * n);
      pair->up.from = inner;
      pair->up.to = outer;
      pair->down.shape = down_;
      pair->down.rng.seed(seed_ * 2654435761u + 2 * n + 1);
      pair->down.from = outer;
      pair->down.to = inner;
      for (QTcpSocket* s : {inner, outer}) {
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
      }
      for (Pipe* p : {&pair->up, &pair->down}) {
        p->timer.setSingleShot(true);
        p->timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&p->timer, &QTimer::timeout, this, [this, p] { Release(*p); });
        QObject::connect(p->from, &QTcpSocket::readyRead, this, [this, p] { Hold(*p); });
        QObject::connect(p->from, &QTcpSocket::disconnected, this, [this, p] {
          Hold(*p);
          Release(*p);
        });
      }
      // What the accepted side sends before the relay's own connection is up waits in its
      // socket; it is read once that connection is there.
      QObject::connect(outer, &QTcpSocket::connected, this, [this, pair] {
        pair->down.to->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        pair->up.to->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Hold(pair->up);
      });
      QObject::connect(outer, &QTcpSocket::errorOccurred, this, [pair] {
        if (pair->up.from) pair->up.from->abort();
      });
      outer->connectToHost(target_, targetPort_);
      pairs_.push_back(pair);
    }
  }

  QHostAddress target_;
  quint16 targetPort_;
  LinkShape up_;
  LinkShape down_;
  std::uint32_t seed_;
  QElapsedTimer clock_;
  QTcpServer server_;
  std::vector<std::shared_ptr<Pair>> pairs_;
};

// A LinkEmulator on a thread of its own, for as long as this object lives.
class LinkEmulatorThread {
 public:
  LinkEmulatorThread(const QHostAddress& target, quint16 targetPort, LinkShape up, LinkShape down,
                     std::uint32_t seed) {
    anchor_.moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        &anchor_,
        [&] {
          relay_ = new LinkEmulator(target, targetPort, up, down, seed);
          port_ = relay_->Port();
        },
        Qt::BlockingQueuedConnection);
  }
  ~LinkEmulatorThread() {
    QThread* home = QThread::currentThread();
    QMetaObject::invokeMethod(
        &anchor_,
        [this, home] {
          delete relay_;
          anchor_.moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  LinkEmulatorThread(const LinkEmulatorThread&) = delete;
  LinkEmulatorThread& operator=(const LinkEmulatorThread&) = delete;

  quint16 Port() const { return port_; }
  void Cut() {
    QMetaObject::invokeMethod(
        &anchor_, [this] { relay_->Cut(); }, Qt::BlockingQueuedConnection);
  }

 private:
  QThread thread_;
  QObject anchor_;
  LinkEmulator* relay_ = nullptr;
  quint16 port_ = 0;
};

}  // namespace kivo::test
