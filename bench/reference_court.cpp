// The leanest Qt widget that draws what a running match changes on the court: a black court of
// the game window's size with a 10x10 ball crossing it at 100 Hz and a trail of ten squares
// fading to black behind it. A precise 10 ms QTimer moves the ball and asks for each square that
// changed (update(QRect)); paintEvent fills them with fillRect on an opaque widget. No scores,
// no paddles, no centre line: whatever the game spends beyond this is its own overhead.
//
// bench/bench_match.py runs it beside the game on the same display, with the same key presses,
// as the reference the match's cost is measured against. Not a test: it runs until it is ended.
//
//   reference_court [--tick-log FILE]
//
// With --tick-log it writes the game's tick log format (src/platform/tick/tick_log.h): one line per
// timer wakeup, steady-clock microseconds and the pixels asked to be painted, in chunks of a
// second, so that its frame intervals are measured as the game's are, at the same small cost.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 640;  // the court the game window's client area gives
constexpr int kHeight = 545;
constexpr int kBall = 10;
constexpr int kTrail = 10;

class TickLog {
 public:
  explicit TickLog(const char* path) : file_(std::fopen(path, "w")) {
    if (file_ == nullptr) {
      std::perror(path);
      return;
    }
    pending_ = "# reference court tick log: steady clock in microseconds, pixels asked for\n";
  }
  ~TickLog() {
    if (file_ == nullptr) return;
    Flush();
    std::fclose(file_);
  }
  TickLog(const TickLog&) = delete;
  TickLog& operator=(const TickLog&) = delete;

  void Tick(long long pixels) {
    if (file_ == nullptr) return;
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    // Two 64-bit numbers take at most 20 characters each.
    char line[48];
    char* const space = std::to_chars(line, line + 21, us).ptr;
    *space = ' ';
    char* const newline = std::to_chars(space + 1, space + 22, pixels).ptr;
    *newline = '\n';
    pending_.append(line, newline + 1);
    if (++ticks_ >= 100) Flush();
  }

 private:
  void Flush() {
    std::fwrite(pending_.data(), 1, pending_.size(), file_);
    std::fflush(file_);
    pending_.clear();
    ticks_ = 0;
  }

  std::FILE* file_;
  std::string pending_;
  int ticks_ = 0;
};

class ReferenceCourt final : public QWidget {
 public:
  explicit ReferenceCourt(TickLog* log) : log_(log) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("Reference court"));
    trail_.fill(QPoint(-kBall, -kBall));
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ReferenceCourt::Tick);
    timer_.start(10);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    for (const QRect& r : event->region()) painter.fillRect(r, Qt::black);
    // Oldest first, so a newer square covers an older one where they overlap.
    for (int i = kTrail - 1; i >= 0; --i) {
      painter.fillRect(Square(trail_[static_cast<std::size_t>(i)]), Shade(i));
    }
    painter.fillRect(Square(ball_), Qt::white);
  }

 private:
  static QRect Square(QPoint p) { return {p, QSize(kBall, kBall)}; }
  // Entry i of the trail, newest first: from near white down to black for the oldest.
  static QColor Shade(int i) {
    const int level = 255 * (kTrail - 1 - i) / kTrail;
    return QColor(level, level, level);
  }

  void Tick() {
    const QPoint leaving = trail_.back();
    std::copy_backward(trail_.begin(), trail_.end() - 1, trail_.end());
    trail_.front() = ball_;
    ball_ += step_;
    if (ball_.x() <= 0 || ball_.x() >= kWidth - kBall) step_.setX(-step_.x());
    if (ball_.y() <= 0 || ball_.y() >= kHeight - kBall) step_.setY(-step_.y());
    update(Square(leaving));
    for (const QPoint& p : trail_) update(Square(p));
    update(Square(ball_));
    if (log_ != nullptr) log_->Tick(static_cast<long long>(kTrail + 2) * kBall * kBall);
  }

  TickLog* log_;
  QTimer timer_;
  QPoint ball_{kWidth / 2, kHeight / 2};
  QPoint step_{5, 3};
  std::array<QPoint, kTrail> trail_;
};

}  // namespace

int main(int argc, char** argv) {
  // The transport the game uses on X11 (src/app/kivo.cpp): images sent in the request stream.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication app(argc, argv);
  std::unique_ptr<TickLog> log;
  const QStringList args = QCoreApplication::arguments();
  if (const qsizetype i = args.indexOf(QStringLiteral("--tick-log"));
      i >= 0 && i + 1 < args.size()) {
    log = std::make_unique<TickLog>(qPrintable(args.at(i + 1)));
  }
  ReferenceCourt court(log.get());
  court.show();
  return app.exec();
}
