// A host name looked up without holding the thread that asks, nor the program's end.
//
// The system's resolver (getaddrinfo) can take as long as its DNS servers let it: with a server
// that never answers, tens of seconds. Qt's own lookups (QHostInfo::lookupHost) run on a thread
// pool that the application object waits for when it goes: with a silent DNS server and the
// resolver's "timeout:5 attempts:2", a program whose event loop had ended at 0.5 s ended at
// 10 s. So the lookup runs here on a thread of its own that nobody waits for: its answer is
// posted back to the asker's thread while the asker still wants it, and dropped otherwise. The
// asker hears once, at the latest when its bound has passed.
//
// Bounded: at most kMaxRunning lookups run at a time in the whole program (an abandoned one runs
// on until the resolver gives up); a further one is answered at once with nothing found.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

namespace kivo {

class NameLookup : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxRunning = 4;
  // What looks a name up: the system's resolver unless a test puts another in its place. It runs
  // on the lookup's own thread and may block.
  using Resolver = std::function<QList<QHostAddress>(const QString& name)>;

  explicit NameLookup(QObject* parent = nullptr);
  // Abandons a lookup under way: Done is not emitted for it.
  ~NameLookup() override;

  // Looks `name` up, abandoning a lookup under way. Done follows once, never from inside Start:
  // with the addresses found, or with none when the name does not resolve, when `bound` passes
  // first, or when kMaxRunning lookups are still running.
  void Start(const QString& name, std::chrono::milliseconds bound);
  // Stops waiting for the lookup under way; Done is not emitted for it.
  void Abandon();
  bool Running() const { return pending_ != nullptr; }

  // Lookups that have not returned yet, abandoned ones included.
  static int RunningCount();
  // Replaces the system's resolver (an empty function restores it); for tests.
  static void SetResolver(Resolver resolver);

 signals:
  void Done(const QList<QHostAddress>& addresses);

 private:
  struct Pending;
  void Finish(const std::shared_ptr<Pending>& pending, const QList<QHostAddress>& addresses);

  std::shared_ptr<Pending> pending_;
  QTimer bound_;
};

}  // namespace kivo
