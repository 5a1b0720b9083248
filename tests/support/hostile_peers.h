// Peers that misbehave on plain POSIX sockets, for the tests and the benchmark of the link
// against hostile peers. A Flooder writes on a thread of its own, so the link's event loop goes
// on meanwhile.
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <thread>

#include "wire.h"

namespace kivo::test {

inline int Socket(int receiveBuffer = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (receiveBuffer > 0)
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

inline sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

inline int ConnectTo(std::uint16_t port, int receiveBuffer = 0) {
  const int fd = Socket(receiveBuffer);
  const sockaddr_in a = Loopback(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A listening socket on a free loopback port, which it returns in `port`.
inline int ListenOn(std::uint16_t& port) {
  const int fd = Socket();
  sockaddr_in a = Loopback(0);
  socklen_t size = sizeof a;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

inline QByteArray Bytes(const KivoDataPacket& p) {
  const PacketBytes b = EncodePacket(p);
  return QByteArray(reinterpret_cast<const char*>(b.data()), kPacketSize);
}

// A peer on its own thread: writes `prefix`, then "data" packets as fast as the link takes
// them until `budget` bytes are written or the link closes the connection; unless told never
// to read, another thread counts what comes back.
class Flooder {
 public:
  Flooder(int fd, const QByteArray& prefix, std::size_t budget, bool reads) : fd_(fd) {
    writer_ = std::thread([this, prefix, budget] {
      QByteArray chunk;
      for (int i = 0; i < 64; ++i) {
        KivoDataPacket p;
        p.Cmd = Command::Data;
        p.Pos = i;
        chunk += Bytes(p);
      }
      if (!WriteAll(prefix)) return;
      while (!stop_ && sent < budget && WriteAll(chunk)) {
      }
      done = true;
    });
    if (reads) {
      reader_ = std::thread([this] {
        char buffer[65536];
        for (;;) {
          const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
          if (n <= 0) return;
          received += static_cast<std::size_t>(n);
        }
      });
    }
  }
  ~Flooder() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    if (writer_.joinable()) writer_.join();
    if (reader_.joinable()) reader_.join();
    ::close(fd_);
  }
  std::atomic<std::size_t> sent{0};
  std::atomic<std::size_t> received{0};
  std::atomic<bool> done{false};    // the whole budget went out
  std::atomic<bool> failed{false};  // the link closed the connection

 private:
  bool WriteAll(const QByteArray& bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.constData() + at,
                               static_cast<std::size_t>(bytes.size() - at), MSG_NOSIGNAL);
      if (n <= 0) {
        failed = true;
        return false;
      }
      at += n;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  int fd_;
  std::thread writer_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
};

}  // namespace kivo::test
