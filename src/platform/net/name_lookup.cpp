/*
 * Looks a host name up on a detached thread, so the asking thread never waits for the resolver.
 * Start makes a fresh Pending and arms the timer; the answer, the timeout and a failure to start
 * all end in Finish, which emits Done for the current Pending alone.
 */
#include "name_lookup.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "system_resolve.h"

namespace kivo {

// What a lookup's thread shares with its asker. `asker` is cleared, under the lock, the moment
// the asker stops waiting; the thread posts its answer only while it is set, so it never
// reaches an object that is gone.
struct NameLookup::Pending {
  std::mutex mutex;
  NameLookup* asker = nullptr;
};

namespace {

// Counts threads still in a resolver, including those whose asker has stopped waiting: giving up
// does not end the thread.
std::atomic<int> running{0};

std::mutex& ResolverMutex() {
  static std::mutex mutex;
  return mutex;
}

NameLookup::Resolver& TestResolver() {
  static NameLookup::Resolver resolver;
  return resolver;
}

}  // namespace

NameLookup::NameLookup(QObject* parent) : QObject(parent) {
  bound_.setSingleShot(true);
  connect(&bound_, &QTimer::timeout, this, [this] {
    if (pending_) Finish(pending_, {});
  });
}

NameLookup::~NameLookup() { Abandon(); }

int NameLookup::RunningCount() { return running.load(); }

void NameLookup::SetResolver(Resolver resolver) {
  const std::lock_guard lock(ResolverMutex());
  TestResolver() = std::move(resolver);
}

void NameLookup::Abandon() {
  bound_.stop();
  if (!pending_) return;
  {
    const std::lock_guard lock(pending_->mutex);
    pending_->asker = nullptr;
  }
  pending_.reset();
}

void NameLookup::Finish(const std::shared_ptr<Pending>& pending,
                        const QList<QHostAddress>& addresses) {
  if (!pending || pending != pending_) return;  // an answer to an earlier Start
  // Comes before the signal, so that a slot calling Start from Done keeps its new lookup. On a
  // timeout `pending` refers to pending_ itself, which this empties, so it must not be read
  // afterwards.
  Abandon();
  emit Done(addresses);
}

void NameLookup::Start(const QString& name, std::chrono::milliseconds bound) {
  Abandon();
  auto pending = std::make_shared<Pending>();
  pending->asker = this;
  pending_ = pending;
  bound_.start(bound);
  const auto nothingFound = [this, pending] {
    // Queued, so that Done is never emitted from inside Start.
    QMetaObject::invokeMethod(
        this, [this, pending] { Finish(pending, {}); }, Qt::QueuedConnection);
  };
  if (running.fetch_add(1) >= kMaxRunning) {
    running.fetch_sub(1);
    nothingFound();
    return;
  }
  Resolver resolver;
  {
    const std::lock_guard lock(ResolverMutex());
    resolver = TestResolver();
  }
  try {
    std::thread([pending, resolver = std::move(resolver), name] {
      const QList<QHostAddress> found = resolver ? resolver(name) : SystemResolve(name);
      {
        const std::lock_guard lock(pending->mutex);
        // The lock is held through the post: Abandon, and so the destructor, waits for it, and the
        // asker cannot go away between the check and the call.
        if (NameLookup* asker = pending->asker) {
          QMetaObject::invokeMethod(
              asker, [asker, pending, found] { asker->Finish(pending, found); },
              Qt::QueuedConnection);
        }
      }
      running.fetch_sub(1);
    }).detach();
  } catch (const std::system_error&) {
    running.fetch_sub(1);
    nothingFound();
  }
}

}  // namespace kivo
