// SIGTERM, SIGINT and SIGHUP reach the GUI thread through the self-pipe, from whatever thread
// the kernel delivers them on, and only from its event loop; a signal ignored when watching
// starts stays ignored; the handlers found before come back afterwards. (A third signal ends
// the process: tests/e2e/end_on_signal.sh tries that on the real program.)
#include <QtTest>
#include <atomic>
#include <csignal>
#include <thread>

#include "end_requests.h"

namespace {

std::atomic<int> ownHandlerRan{0};
extern "C" void OwnHandler(int) { ownHandlerRan.fetch_add(1); }

struct sigaction Disposition(int signal) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now;
}

void SetDisposition(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

struct Seen {
  QStringList names;
  QList<Qt::HANDLE> threads;
  std::function<void(const QString&)> Recorder() {
    return [this](const QString& name) {
      names << name;
      threads << QThread::currentThreadId();
    };
  }
};

}  // namespace

class TestEndRequestsPosix : public QObject {
  Q_OBJECT
 private slots:
  // Whatever the test runner left them at (a background job starts with SIGINT ignored).
  void init() {
    for (int s : {SIGTERM, SIGINT, SIGHUP}) SetDisposition(s, SIG_DFL);
  }

  void signalReachesTheEventLoop_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("TERM") << SIGTERM << "SIGTERM";
    QTest::newRow("INT") << SIGINT << "SIGINT";
    QTest::newRow("HUP") << SIGHUP << "SIGHUP";
  }
  void signalReachesTheEventLoop() {
    QFETCH(int, signal);
    QFETCH(QString, name);
    Seen seen;
    kivo::EndRequests requests(seen.Recorder());
    std::thread([signal] { raise(signal); }).join();
    QVERIFY(seen.names.isEmpty());  // the handler itself did nothing but write
    QTRY_COMPARE(seen.names, QStringList{name});
    QCOMPARE(seen.threads.first(), QThread::currentThreadId());
  }

  void ignoredStaysIgnoredAndHandlersComeBack() {
    SetDisposition(SIGHUP, SIG_IGN);
    SetDisposition(SIGTERM, OwnHandler);
    {
      Seen seen;
      kivo::EndRequests requests(seen.Recorder());
      raise(SIGHUP);
      raise(SIGTERM);
      // The pipe keeps the order: had SIGHUP been taken, its name would come first.
      QTRY_COMPARE(seen.names, QStringList{"SIGTERM"});
      QCOMPARE(ownHandlerRan.load(), 0);
    }
    QVERIFY(Disposition(SIGHUP).sa_handler == SIG_IGN);
    raise(SIGTERM);
    QCOMPARE(ownHandlerRan.load(), 1);
  }
};

QTEST_GUILESS_MAIN(TestEndRequestsPosix)
#include "test_end_requests_posix.moc"
