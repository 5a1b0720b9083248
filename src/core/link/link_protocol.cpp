// The read handlers of the match protocol (see link_protocol.h and docs/protocol.md).
#include "link_protocol.h"

#include "match.h"

namespace kivo {

std::int32_t MatchLinkSide::WinScore() const { return match_.WinScore; }
void MatchLinkSide::SetWinScore(std::int32_t value) { match_.SetWinScore(value); }
void MatchLinkSide::SetRunning(bool value) { match_.SetRunning(value); }
void MatchLinkSide::ShowMessage(const std::string& text) { match_.Window->ShowMessage(text); }
void MatchLinkSide::SetGameOver() { match_.GameOver = true; }
void MatchLinkSide::CloseGameWindow() { match_.Window->Close(); }
std::int32_t MatchLinkSide::GameWindowHeight() const { return match_.Window->Height(); }
std::int32_t MatchLinkSide::GameWindowWidth() const { return match_.Window->Width(); }

void MatchLinkSide::ShowFinalScore(const KivoDataPacket& final) {
  match_.ShowFinalScore(final.LeftScore, final.RightScore);
}

void MatchLinkSide::GetData(KivoDataPacket& packet) const {
  // The scene exists from the first tick on; a "data" that a peer sends before it gets zeros.
  if (match_.PlayerSide && match_.AISide && match_.Ball) match_.GetData(packet);
}

namespace {

// The end of a match on either side: the message, then the game window closes (its close
// handler sends the client's "win" and disconnects), then the link is idle.
void EndMatch(KivoLink& link, ILinkSide& side, const char* text) {
  side.ShowMessage(text);
  side.SetGameOver();
  side.CloseGameWindow();
  link.Disconnect();
}

// The host's answer to a "data": its whole state, or "win"/"loose" once the match is decided;
// after those the host answers nothing more in this match.
KivoDataPacket HostReply(KivoLink& link, const ILinkSide& side) {
  KivoDataPacket reply;
  reply.Cmd = Command::Data;
  side.GetData(reply);
  reply.Sound = link.HitSound;
  link.HitSound = 0;
  const std::int32_t winScore = side.WinScore();
  if (reply.LeftScore >= winScore) {
    reply.Cmd = Command::Win;
    link.Connected = false;
  }
  if (reply.RightScore >= winScore) {
    reply.Cmd = Command::Loose;
    link.Connected = false;
  }
  if (!side.GameWindowVisible()) {
    reply.Cmd = Command::Win;
    link.Connected = false;
  }
  return reply;
}

}  // namespace

void ClientRead(KivoLink& link, ILinkSide& side, const KivoDataPacket& packet) {
  // While this side hosts a match, only the match's connection counts: the peer of this side's
  // own outgoing connection has no say in it.
  if (link.Connected && link.IsHost) return;
  if (!link.Connected) {
    if (packet.Cmd == Command::Connected) {
      link.Connected = true;
      link.IsHost = false;
      link.MatchConnection = 0;  // a connection left from hosting an earlier match has no say now
      link.Playout.Reset();
      side.SetWinScore(packet.Pos);
      side.OpenNetworked();
    }
    return;
  }
  switch (packet.Cmd) {
    case Command::Resize:
      link.Playout.ReceivedWithoutState(link.NowUs());  // in place of a "data" reply
      side.ResizeGameWindow(packet.LeftScore, packet.RightScore);
      break;
    case Command::Play:
      side.SetRunning(true);
      break;
    case Command::Stop:
      side.SetRunning(false);
      break;
    case Command::Data:
      link.Inbox[0] = packet;
      link.Playout.Received(packet, link.NowUs());
      break;
    case Command::Win:
    case Command::Loose:
      // The host's "win" and "loose" are its reply to a "data", with the state that decided
      // the match: the court shows that final score under the result, not the one before.
      side.ShowFinalScore(packet);
      EndMatch(link, side, packet.Cmd == Command::Win ? kWonText : kLostText);
      break;
    default:
      break;
  }
}

ReadOutcome ServerClientRead(KivoLink& link, ILinkSide& side, std::uint64_t from,
                             const KivoDataPacket& packet, const ReplyFunction& reply) {
  // In a match only the match's own connection counts. A client of a match has none on this
  // side (its match runs over the outgoing connection).
  if (link.Connected && from != link.MatchConnection) return ReadOutcome::CloseConnection;

  if (!link.Connected) {
    if (packet.Cmd == Command::Connect) {
      link.Connected = true;
      link.IsHost = true;
      link.MatchConnection = from;
      link.Playout.Reset();
      KivoDataPacket connected;
      connected.Cmd = Command::Connected;
      connected.Pos = side.WinScore();
      reply(connected);
      side.OpenNetworked();
    }
    return ReadOutcome::Handled;
  }

  if (packet.Cmd == Command::Play) side.SetRunning(true);
  if (packet.Cmd == Command::Stop) side.SetRunning(false);

  // The "resize" reply takes the place of the reply to this packet. The packet is still handled
  // as its own command below: a "win" (a client's only way to say it has quit) must never be
  // lost, and a "data" still moves the left paddle; only the "data" reply is left out, so the
  // client keeps getting exactly one reply per "data".
  bool replied = false;
  if (link.ResizePending) {
    KivoDataPacket resize;
    resize.Cmd = Command::Resize;
    resize.LeftScore = side.GameWindowHeight();
    resize.RightScore = side.GameWindowWidth();
    reply(resize);
    link.ResizePending = false;
    replied = true;
  }

  if (packet.Cmd == Command::Win) {
    EndMatch(link, side, kWonText);
  } else if (packet.Cmd == Command::Data) {
    link.Inbox[1] = packet;
    link.Playout.DataArrived(link.NowUs());
    if (!replied) reply(HostReply(link, side));
  }
  return ReadOutcome::Handled;
}

}  // namespace kivo
