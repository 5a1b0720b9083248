// Fuzz target: arbitrary byte streams through the packet framer and both read handlers of the
// match protocol, from every link state, with handlers that nest (the countdown and the result
// boxes let further reads run inside a handler).
//
// Input layout: byte 0 sets the starting state (Connected, IsHost, ResizePending, the game
// window's visibility, HitSound); bytes 1..4 the winning score; the rest is a run of chunks, each
// a header byte (low 2 bits: the outgoing connection or accepted connection 1..3; high bits: how
// many bytes follow, 0..63) and its bytes. Chunks are fed to that connection's framer, and every
// whole packet goes to its handler. The checks below are the protocol's promises; a broken one
// aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link_protocol.h"
#include "wire.h"

using namespace kivo;

namespace {

#define Check(ok) CheckAt((ok), __LINE__)
void CheckAt(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_link: check at line %d failed\n", line);
  std::abort();
}

struct Fuzz;

// A side whose modal steps (the countdown, the result box) run the next chunk of input inside
// the handler, as a nested read event would.
class NestingSide final : public ILinkSide {
 public:
  explicit NestingSide(Fuzz& f) : fuzz_(f) {}
  std::int32_t WinScore() const override { return winScore; }
  void SetWinScore(std::int32_t value) override { winScore = value; }
  void SetRunning(bool value) override { running = value; }
  void OpenNetworked() override;
  void ShowMessage(const std::string& text) override;
  void SetGameOver() override { gameOver = true; }
  void CloseGameWindow() override { visible = false; }
  void GetData(KivoDataPacket& p) const override {
    p.Pos = winScore ^ 0x55;
    p.LeftScore = left;
    p.RightScore = right;
    p.BallX = -winScore;
    p.BallY = winScore;
  }
  bool GameWindowVisible() const override { return visible; }
  std::int32_t GameWindowHeight() const override { return 600; }
  std::int32_t GameWindowWidth() const override { return 700; }
  void ResizeGameWindow(std::int32_t, std::int32_t) override {}

  std::int32_t winScore = 5;
  std::int32_t left = 0;
  std::int32_t right = 0;
  bool visible = true;
  bool running = false;
  bool gameOver = false;

 private:
  Fuzz& fuzz_;
};

struct Fuzz {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  KivoLink link;
  NestingSide side{*this};
  PacketFramer framers[4];  // [0] the outgoing connection, [1..3] accepted ones
  int depth = 0;

  // Feeds the next chunk and handles the whole packets it completes.
  void Step() {
    if (at >= size) return;
    const std::uint8_t header = data[at++];
    const int conn = header & 3;
    const std::size_t n = std::min<std::size_t>(header >> 2, size - at);
    framers[conn].Feed(data + at, n);
    at += n;
    while (auto p = framers[conn].Next()) Handle(conn, *p);
  }

  void Handle(int conn, const KivoDataPacket& packet) {
    if (conn == 0) {
      ClientRead(link, side, packet);
    } else {
      const bool wasConnected = link.Connected;
      const bool intruder = wasConnected && link.MatchConnection != std::uint64_t(conn);
      const std::int16_t hit = link.HitSound;
      int replies = 0;
      const ReadOutcome outcome =
          ServerClientRead(link, side, std::uint64_t(conn), packet, [&](const KivoDataPacket& r) {
            ++replies;
            Check(!intruder);
            const PacketBytes b = EncodePacket(r);
            Check(DecodePacket(b.data()) == r);
            if (r.Cmd == Command::Data) Check(r.Sound == hit);
          });
      Check(replies <= 1);
      Check((outcome == ReadOutcome::CloseConnection) == intruder);
      if (intruder) Check(replies == 0);
    }
    if (link.Connected && link.IsHost) Check(link.MatchConnection != 0);
    if (!link.IsHost) Check(link.MatchConnection == 0 || !link.Connected);
  }

  void Nest() {
    if (depth >= 8) return;
    ++depth;
    Step();
    --depth;
  }
};

void NestingSide::OpenNetworked() { fuzz_.Nest(); }
void NestingSide::ShowMessage(const std::string& text) {
  Check(text == kWonText || text == kLostText);
  fuzz_.Nest();
}

std::int32_t Int32(const std::uint8_t* p) {
  std::uint32_t u = 0;
  std::memcpy(&u, p, 4);
  return static_cast<std::int32_t>(u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  Fuzz f{data, size};
  const std::uint8_t state = data[0];
  f.link.Connected = (state & 1) != 0;
  f.link.IsHost = (state & 2) != 0;
  if (f.link.Connected && f.link.IsHost) f.link.MatchConnection = 1 + (state >> 6) % 3;
  f.link.ResizePending = (state & 4) != 0;
  f.side.visible = (state & 8) == 0;
  f.link.HitSound = static_cast<std::int16_t>((state >> 4) & 3);
  f.side.winScore = Int32(data + 1);
  // The scores sit at the winning score or one below it (wrapping), so both ends are reached.
  f.side.left =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(f.side.winScore) - (state & 1u));
  f.side.right =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(f.side.winScore) - ((state >> 1) & 1u));
  f.at = 5;
  while (f.at < f.size) f.Step();
  return 0;
}
