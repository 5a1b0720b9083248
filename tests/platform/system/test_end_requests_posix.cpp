// SIGTERM, SIGINT and SIGHUP reach the GUI thread through the self-pipe, from whatever thread
// the kernel delivers them on, and only from its event loop; a signal ignored when watching
// starts stays ignored; the handlers found before come back afterwards; a third signal ends
// the process (tests/e2e/end_on_signal.sh tries that on the real program too).
#include <sys/wait.h>
#include <unistd.h>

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

  // A second request while the first one's end runs changes nothing; a request that an earlier
  // object left unread in the pipe is none to the next.
  void onlyTheFirstRequestCalls() {
    {
      Seen seen;
      kivo::EndRequests requests(seen.Recorder());
      raise(SIGTERM);
      QTRY_COMPARE(seen.names.size(), 1);
      raise(SIGINT);
      QTest::qWait(50);
      QCOMPARE(seen.names, QStringList{"SIGTERM"});
    }
    {
      Seen gone;
      kivo::EndRequests earlier(gone.Recorder());
      raise(SIGHUP);  // written, never read: the event loop does not run before it goes
    }
    Seen seen;
    kivo::EndRequests requests(seen.Recorder());
    QTest::qWait(50);
    QVERIFY2(seen.names.isEmpty(), qPrintable(seen.names.join(' ')));
  }

  // The third request ends the process at once, by the signal's default action, without the
  // event loop (a child process, so that the test goes on).
  void thirdRequestEndsAtOnce() {
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      kivo::EndRequests requests([](const QString&) {});
      for (int i = 0; i < 3; ++i) raise(SIGTERM);
      _exit(0);
    }
    int status = 0;
    // Bounded: the child raises its signals at once; 5 s is far beyond what it needs.
    for (int waited = 0; waited < 500 && waitpid(child, &status, WNOHANG) == 0; ++waited) {
      QTest::qSleep(10);
    }
    if (waitpid(child, &status, WNOHANG) == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      QFAIL("the child did not end");
    }
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
    QCOMPARE(WTERMSIG(status), SIGTERM);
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

  // Caught from the start, before any object watches: the signal waits for the object made
  // later and is its first request; an ignored one stays ignored, and the handlers found at
  // the start come back when the object goes.
  void caughtFromTheStart() {
    SetDisposition(SIGHUP, SIG_IGN);
    SetDisposition(SIGINT, OwnHandler);
    ownHandlerRan = 0;
    kivo::EndRequests::CatchFromStart();
    QVERIFY(Disposition(SIGHUP).sa_handler == SIG_IGN);
    raise(SIGHUP);
    raise(SIGTERM);  // the default action would end this test here
    {
      Seen seen;
      kivo::EndRequests requests(seen.Recorder());
      QVERIFY(seen.names.isEmpty());
      QTRY_COMPARE(seen.names, QStringList{"SIGTERM"});
      raise(SIGINT);  // the second: changes nothing
      QTest::qWait(50);
      QCOMPARE(seen.names.size(), 1);
    }
    QCOMPARE(ownHandlerRan.load(), 0);
    QVERIFY(Disposition(SIGTERM).sa_handler == SIG_DFL);
    raise(SIGINT);
    QCOMPARE(ownHandlerRan.load(), 1);
    // The next object starts afresh: nothing of the start is left for it.
    {
      Seen seen;
      kivo::EndRequests requests(seen.Recorder());
      QTest::qWait(50);
      QVERIFY(seen.names.isEmpty());
    }
  }
};

QTEST_GUILESS_MAIN(TestEndRequestsPosix)
#include "test_end_requests_posix.moc"
