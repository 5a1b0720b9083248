#include "name_lookup.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace kivo {

// What a lookup's thread shares with its asker. `asker` is cleared, under the lock, the moment
// the asker stops waiting; the thread posts its answer only while it is set, so it never
// reaches an object that is gone.
struct NameLookup::Pending {
  std::mutex mutex;
  NameLookup* asker = nullptr;
};

namespace {

std::atomic<int> running{0};

std::mutex& ResolverMutex() {
  static std::mutex mutex;
  return mutex;
}

NameLookup::Resolver& TestResolver() {
  static NameLookup::Resolver resolver;
  return resolver;
}

QList<QHostAddress> SystemResolve(const QString& name) {
#ifdef _WIN32
  // Counted by the system: the program's own sockets keep theirs.
  WSADATA data;
  const bool started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
#endif
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  QList<QHostAddress> addresses;
  const QByteArray ascii = name.toLatin1();
  if (getaddrinfo(ascii.constData(), nullptr, &hints, &found) == 0) {
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
      const QHostAddress address(a->ai_addr);
      if (!address.isNull() && !addresses.contains(address)) addresses << address;
    }
    freeaddrinfo(found);
  }
#ifdef _WIN32
  if (started) WSACleanup();
#endif
  return addresses;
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
