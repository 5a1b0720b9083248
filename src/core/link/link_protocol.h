// The network match protocol: what each side does with a packet from its peer. `ClientRead`
// handles what the host sends on the outgoing connection; `ServerClientRead` handles what
// arrives on an accepted connection. Both act on the windows through `ILinkSide` and reply
// through the function they are given, so they run the same with real sockets, in tests and
// under the fuzzer. docs/protocol.md tells the whole exchange.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "link_state.h"

namespace kivo {

class Match;

// What the read handlers act on: this side's game window and launcher.
class ILinkSide {
 public:
  virtual ~ILinkSide() = default;
  virtual std::int32_t WinScore() const = 0;
  virtual void SetWinScore(std::int32_t value) = 0;
  virtual void SetRunning(bool value) = 0;
  // The launcher's start of a network match, with its countdown; lets events run.
  virtual void OpenNetworked() = 0;
  virtual void ShowMessage(const std::string& text) = 0;  // modal; lets events run
  virtual void SetGameOver() = 0;
  virtual void CloseGameWindow() = 0;  // runs the game window's close handler at once
  virtual void GetData(KivoDataPacket& packet) const = 0;
  virtual bool GameWindowVisible() const = 0;
  virtual std::int32_t GameWindowHeight() const = 0;  // outer size, frame included
  virtual std::int32_t GameWindowWidth() const = 0;
  // The host's outer size, as a peer sent it: the side keeps the window on the screen and at
  // least its minimum size whatever the values.
  virtual void ResizeGameWindow(std::int32_t height, std::int32_t width) = 0;
  // On a client, the host's final reply ("win" or "loose"), before its result is shown: the
  // court takes the final score from it. A side without a court has nothing to show.
  virtual void ShowFinalScore(const KivoDataPacket& /*final*/) {}
};

// The part of a side that a match and its game window give; the launcher's start, the window's
// visibility and its resize come from the program (or a test).
class MatchLinkSide : public ILinkSide {
 public:
  explicit MatchLinkSide(Match& match) : match_(match) {}
  std::int32_t WinScore() const override;
  void SetWinScore(std::int32_t value) override;
  void SetRunning(bool value) override;
  void ShowMessage(const std::string& text) override;
  void SetGameOver() override;
  void CloseGameWindow() override;
  void GetData(KivoDataPacket& packet) const override;
  std::int32_t GameWindowHeight() const override;
  std::int32_t GameWindowWidth() const override;
  void ShowFinalScore(const KivoDataPacket& final) override;

 protected:
  Match& match_;
};

using ReplyFunction = std::function<void(const KivoDataPacket&)>;

// One packet from the host, on the client's outgoing connection; ignored while this side hosts
// a match.
void ClientRead(KivoLink& link, ILinkSide& side, const KivoDataPacket& packet);

enum class ReadOutcome { Handled, CloseConnection };

// One packet that arrived on the accepted connection `from` (never 0); every reply goes to
// `reply`, which writes to that same connection. While this side is in a match, a packet from
// any connection but the match's is not handled and the caller closes that connection.
ReadOutcome ServerClientRead(KivoLink& link, ILinkSide& side, std::uint64_t from,
                             const KivoDataPacket& packet, const ReplyFunction& reply);

inline constexpr const char* kWonText = "You Won! Game Over.";
inline constexpr const char* kLostText = "You Lost. Game Over.";

}  // namespace kivo
