// SIGTERM, SIGINT and SIGHUP through a self-pipe: the handler counts the request and writes the
// signal's number, one byte, into a pipe; a QSocketNotifier on the pipe's read end wakes the
// GUI thread's event loop, which reads the bytes and does the rest. write, sigaction and raise
// are async-signal-safe, and the count is a lock-free atomic; nothing else runs in the handler.
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "end_requests.h"

namespace kivo {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
// The request that ends the program at once (see end_requests.h).
constexpr int kInsisting = 3;

// The pipe is made once and kept for the life of the process, so that a handler running on
// another thread while an EndRequests goes never writes into a descriptor that was closed and
// handed out again.
std::array<int, 2> pipeEnds = {-1, -1};
std::atomic<int> writeEnd{-1};  // where the handler writes; -1 while nothing watches
std::atomic<int> requests{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free count");

extern "C" void OnEndSignal(int signal) {
  const int savedErrno = errno;
  if (requests.fetch_add(1) + 1 >= kInsisting) {
    // The default action, once this handler returns (the signal is blocked until then).
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    raise(signal);
  } else if (const int fd = writeEnd.load(); fd >= 0) {
    const auto byte = static_cast<unsigned char>(signal);
    // The pipe is never full (the event loop empties it), and a lost byte would only mean a
    // request that counts without being seen: nothing to do about a failure here.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = savedErrno;
}

QString SignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return QStringLiteral("SIGTERM");
    case SIGINT:
      return QStringLiteral("SIGINT");
    case SIGHUP:
      return QStringLiteral("SIGHUP");
    default:
      return QStringLiteral("signal %1").arg(signal);
  }
}

// The handlers, installed by CatchFromStart or by the first Watch, and what they replaced.
struct Handlers {
  std::array<struct sigaction, kSignals.size()> previous{};
  std::array<bool, kSignals.size()> installed{};
  bool fromStart = false;  // CatchFromStart installed them and no Watch owns them yet
};
Handlers handlers;

bool MakePipe() {
  if (pipeEnds[0] >= 0) return true;
  if (pipe2(pipeEnds.data(), O_CLOEXEC | O_NONBLOCK) == 0) return true;
  pipeEnds = {-1, -1};
  std::fprintf(stderr, "kivo: signals will end the program at once (no pipe: %s)\n",
               std::strerror(errno));
  return false;
}

void Install() {
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaddset(&action.sa_mask, s);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &handlers.previous[i]);
    // Whoever started the program asked for this signal to be ignored: it stays so.
    if (handlers.previous[i].sa_handler == SIG_IGN) continue;
    handlers.installed[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

}  // namespace

void EndRequests::CatchFromStart() {
  if (handlers.fromStart || !MakePipe()) return;
  requests = 0;
  writeEnd = pipeEnds[1];
  Install();
  handlers.fromStart = true;
}

class EndRequests::Watch {
 public:
  explicit Watch(std::function<void(const QString&)> onRequest) : onRequest_(std::move(onRequest)) {
    if (!MakePipe()) return;
    if (handlers.fromStart) {
      // What came since the start is this object's first request: left in the pipe, it is
      // handled as soon as the event loop runs.
      handlers.fromStart = false;
    } else {
      Drain();  // what an earlier object left unread is no request to this one
      requests = 0;
      Install();
    }
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { Handle(); });
    writeEnd = pipeEnds[1];
  }

  ~Watch() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      if (handlers.installed[i]) sigaction(kSignals[i], &handlers.previous[i], nullptr);
      handlers.installed[i] = false;
    }
    writeEnd = -1;
  }

  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

 private:
  // Reads every byte waiting; returns the first signal among them, 0 when there was none.
  static int Drain() {
    int first = 0;
    unsigned char bytes[16];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], bytes, sizeof bytes)) > 0 || (got < 0 && errno == EINTR)) {
      if (got > 0 && first == 0) first = bytes[0];
    }
    return first;
  }

  void Handle() {
    const int signal = Drain();
    if (signal == 0 || handled_) return;
    handled_ = true;
    onRequest_(SignalName(signal));
  }

  std::function<void(const QString&)> onRequest_;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool handled_ = false;
};

EndRequests::EndRequests(std::function<void(const QString& name)> onRequest)
    : watch_(std::make_unique<Watch>(std::move(onRequest))) {}

EndRequests::~EndRequests() = default;

void EndRequests::Ended() {}

}  // namespace kivo
