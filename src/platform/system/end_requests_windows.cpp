// The console's control events through SetConsoleCtrlHandler. Windows calls the handler on a
// thread of its own: the request goes to the GUI thread as a queued call, and for the events
// after which Windows ends the process as soon as the handler returns (the console's close,
// logoff, shutdown) the handler waits for Ended(), 2 s at the most (Windows itself allows a
// console's close 5 s).
//
// kivo.exe is a windowed program, so Windows gives it no console; started from one (cmd.exe,
// PowerShell), it attaches to that console here, and its Ctrl-C, Ctrl-Break and close end Kivo
// as they end the console's own programs. Windows sends the logoff and shutdown events only to
// programs without windows; for a windowed one the end of the session comes as
// WM_QUERYENDSESSION and WM_ENDSESSION, which Qt turns into aboutToQuit.
#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "end_requests.h"
#include "win32.h"

namespace kivo {

namespace {

constexpr DWORD kEndWaitMs = 2000;
// The request that ends the program at once (see end_requests.h).
constexpr int kInsisting = 3;

// Set once the orderly end has run. Made once and never closed: a handler may still be waiting
// on it while the process ends.
HANDLE EndedEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

std::atomic<int> requests{0};

bool EndsProcess(DWORD type) {
  return type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT;
}

QString EventName(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
      return QStringLiteral("CTRL_C_EVENT");
    case CTRL_BREAK_EVENT:
      return QStringLiteral("CTRL_BREAK_EVENT");
    case CTRL_CLOSE_EVENT:
      return QStringLiteral("CTRL_CLOSE_EVENT");
    case CTRL_LOGOFF_EVENT:
      return QStringLiteral("CTRL_LOGOFF_EVENT");
    case CTRL_SHUTDOWN_EVENT:
      return QStringLiteral("CTRL_SHUTDOWN_EVENT");
    default:
      return QStringLiteral("console event %1").arg(type);
  }
}

}  // namespace

class EndRequests::Watch {
 public:
  explicit Watch(std::function<void(const QString&)> onRequest) : onRequest_(std::move(onRequest)) {
    ResetEvent(EndedEvent());
    requests = 0;
    attached_ = GetConsoleWindow() == nullptr && AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    {
      const std::lock_guard lock(Guard());
      Current() = this;
    }
    if (!SetConsoleCtrlHandler(OnEvent, TRUE)) {
      std::fprintf(stderr, "kivo: console events will end the program at once (error %lu)\n",
                   GetLastError());
    }
  }

  ~Watch() {
    // However the program got here, nothing of its end is left to wait for.
    SetEvent(EndedEvent());
    SetConsoleCtrlHandler(OnEvent, FALSE);
    {
      const std::lock_guard lock(Guard());
      Current() = nullptr;
    }
    if (attached_) FreeConsole();
  }

  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // The handler, on the system's thread.
  static BOOL WINAPI OnEvent(DWORD type) {
    const int n = requests.fetch_add(1) + 1;
    // FALSE passes the event on to the next handler: Windows' own, which ends the process.
    if (n >= kInsisting) return FALSE;
    if (!Post(type, n == 1)) return FALSE;
    if (EndsProcess(type)) WaitForSingleObject(EndedEvent(), kEndWaitMs);
    return TRUE;
  }

 private:
  // Hands the first request to the GUI thread. False when nothing watches any more.
  static bool Post(DWORD type, bool first) {
    const std::lock_guard lock(Guard());
    Watch* watch = Current();
    if (watch == nullptr) return false;
    if (first) {
      // Queued to an object of the GUI thread; a call still queued when the object goes is
      // dropped with it.
      QMetaObject::invokeMethod(
          &watch->receiver_, [watch, name = EventName(type)] { watch->onRequest_(name); },
          Qt::QueuedConnection);
    }
    return true;
  }

  static std::mutex& Guard() {
    static std::mutex guard;
    return guard;
  }
  static Watch*& Current() {
    static Watch* current = nullptr;
    return current;
  }

  std::function<void(const QString&)> onRequest_;
  QObject receiver_;  // lives on the thread that made this object
  bool attached_ = false;
};

// A windowed program has no console before the Watch attaches it: no event can come earlier.
void EndRequests::CatchFromStart() {}

EndRequests::EndRequests(std::function<void(const QString& name)> onRequest)
    : watch_(std::make_unique<Watch>(std::move(onRequest))) {}

EndRequests::~EndRequests() = default;

void EndRequests::Ended() { SetEvent(EndedEvent()); }

}  // namespace kivo
