// The network client's playout buffer: what the client's court shows of the host's replies.
//
// The client sends one "data" per tick and the host answers every one, in order, with its state
// at the moment the "data" arrived; so the k-th reply answers the client's k-th tick. On a
// perfect link the reply to the previous tick is there when the next tick runs, and the court
// shows it. On a real link replies take a varying time, and the "data" reach the host unevenly:
// several within one host tick get the same state, and the host ticks around them get none.
// A court that shows the newest reply as it comes stands still, then jumps. The buffer instead:
//
// - Numbers the host's states by the host's ticks. Equal replies are one state. A new state
//   is as many ticks after the one before as the ball's horizontal step says, counted in its
//   usual step per tick (the lower quarter of its recent steps: the ball keeps its horizontal
//   speed through a rally); without such a step (the ball stands, or a point was scored) as
//   many ticks as replies lie between them.
// - Runs the court's own clock over those ticks, one host tick per tick, sliding between two
//   states, and keeps it behind the newest state by a lead that follows how unevenly states
//   come (the jitter, not the round trip): whenever the newest state is less than one tick
//   ahead the clock slows by kSlowerPerTick, and while the smallest lead of the last kWindow
//   ticks is above kCalmLead it speeds up by kFasterPerTick. So the court neither stands still
//   nor skips, the delay shrinks again when the link calms down, and the court never goes
//   back. On a perfect link the court shows the state one tick before the newest.
// - A stall (a lost segment held for a retransmission time, then everything at once) leaves
//   the court waiting on the newest state; when the held states come and the newest is more
//   than kSkipTicks ahead of the usual lead, the court goes straight to the usual lead behind
//   it, so a stall neither grows the delay nor leaves the court behind.
// - The ball turns at the paddles. Two states on either side of a turn that neither shows (a
//   stall leaves the host's states of its length unsent) are numbered by the path out to the
//   paddle and back, and the court slides along that path: a straight slide between them would
//   turn the ball short of the paddle, in mid-court. The paddles' columns are the court's
//   (SetTurns); without them the court slides straight.
// - A hit's tone and a score come with the state that carries them: the tone of any state the
//   court passes plays once, the scores are those of the state reached, and the court never
//   slides into a state with other scores.
//
// The buffer is pure bookkeeping: the link gives it the times (microseconds, any steady clock)
// and the replies, the court asks for the state of each tick. Memory is bounded: at most
// kMaxHeld states and kMaxUnanswered send times are kept, whatever the peer does.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "packet.h"
#include "phrasebook.h"

namespace kivo {

// How the link looked lately, for the players. The client measures the round trip of each
// "data" and its reply; the host, which sends nothing unasked, sees only how evenly the
// client's "data" come (one per client tick).
struct LinkFigures {
  bool Measured = false;      // a round trip (client) or two "data" (host) seen
  bool HasRtt = false;        // the client's figures
  std::int32_t RttMs = 0;     // round trip, median of the last kRttSamples
  std::int32_t JitterMs = 0;  // mean deviation of a round trip from the one before (client),
                              // of the gap between two "data" from a tick (host)
  bool Slow = false;          // lately the delay passed what the court hides
};

// The figures as the game window's menu bar shows them, e.g. "RTT 124 ms, jitter 9 ms" or
// "jitter 3 ms, slow link"; empty before anything is measured. The words come from `book`
// (English without one), as do LinkBeforeBreak's.
std::string LinkCaption(const LinkFigures& f, Phrasebook book = nullptr);
// The figures for the lost-connection message, one sentence; empty before anything is
// measured.
std::string LinkBeforeBreak(const LinkFigures& f, Phrasebook book = nullptr);

class Playout {
 public:
  static constexpr std::size_t kWindow = 300;  // leads kept (3 s)
  static constexpr double kMaxLead = 40;       // ticks; a longer lead is a slow link
  static constexpr double kSlowerPerTick = 0.25;
  static constexpr double kFasterPerTick = 0.05;
  static constexpr double kCalmLead = 1.1;
  static constexpr double kSkipTicks = 10;
  static constexpr std::size_t kSteps = 63;
  static constexpr std::size_t kMaxHeld = 1024;
  static constexpr std::size_t kMaxUnanswered = 4096;
  static constexpr std::size_t kRttSamples = 100;
  static constexpr std::int64_t kSlowHoldUs = 1000000;  // "slow" stays this long after a hold
  static constexpr std::int64_t kTickUs = 10000;        // the client's tick: one "data" each
  static constexpr std::int64_t kSlowGapUs = 100000;    // on a host, a gap this long is slow

  // Off, the court shows the newest reply as it comes (for measuring what the buffer changes).
  bool Enabled = true;

  // A new match: nothing sent, nothing received.
  void Reset();
  // Where the ball turns: the ball's X at the left paddle's face and at the right one's.
  void SetTurns(std::int32_t left, std::int32_t right) {
    hasTurns_ = true;
    turnLeft_ = left;
    turnRight_ = right;
  }
  // The client sent its tick's "data".
  void Sent(std::int64_t nowUs);
  // The host's reply to the oldest "data" not yet answered. A reply without a state (the
  // "resize" that takes a "data" reply's place) keeps the state before it.
  void Received(const KivoDataPacket& reply, std::int64_t nowUs);
  void ReceivedWithoutState(std::int64_t nowUs);
  // The state the court shows in this tick, called once per tick after Sent. False while no
  // reply has come in this match (the court then keeps what the link's inbox holds).
  bool Take(KivoDataPacket& shown, std::int64_t nowUs);
  // On a host: a "data" from the client arrived.
  void DataArrived(std::int64_t nowUs);

  LinkFigures Figures(std::int64_t nowUs) const;
  // How far behind the newest state the court runs lately (the median lead), in ticks.
  double Lead() const;
  std::int64_t HeldTicks() const { return holds_; }  // ticks that found their reply missing
  // Ticks in which the court skipped ahead to the held states of a stall.
  std::int64_t SkippedTicks() const { return skips_; }
  std::size_t HeldStates() const { return states_.size(); }

 private:
  // One state of the host as its replies brought it: the first reply that carried it and the
  // host tick it is numbered with.
  struct State {
    KivoDataPacket packet;
    std::int64_t first = 0;
    double tick = 0;
    std::int16_t tone = 0;  // the hit tone this state carried (the packet's Sound)
    int direction = 0;      // the ball's horizontal direction from the state before (0: unknown)
    bool turned = false;    // the ball turned at a paddle, in column `turn`, since the state before
    double turn = 0;
  };
  void Arrived(const KivoDataPacket* reply, std::int64_t nowUs);

  std::int64_t sent_ = 0;      // "data" sent in this match
  std::int64_t received_ = 0;  // replies received; the next reply answers "data" number this
  std::deque<std::pair<std::int64_t, std::int64_t>> sendTimes_;  // (index, time) unanswered
  std::deque<State> states_;
  std::int64_t statesDropped_ = 0;  // states let go from the front (their number, for tones)
  std::deque<double> steps_;        // the ball's last steps between states, pixels
  std::deque<double> leads_;        // the newest state's lead on the court, per tick that had one
  bool started_ = false;
  double position_ = 0;         // the host tick the court showed last (fractional between states)
  std::int64_t toneUpTo_ = -1;  // states whose tone has been played (by number)
  std::int64_t holds_ = 0;
  std::int64_t skips_ = 0;
  bool hasTurns_ = false;
  double turnLeft_ = 0;
  double turnRight_ = 0;
  std::int64_t lastHoldUs_ = -1;
  std::deque<std::int64_t> rtts_;
  std::int64_t lastRttUs_ = -1;
  double jitterUs_ = 0;
  std::int64_t lastDataUs_ = -1;
  std::int64_t gaps_ = 0;
  std::int64_t lastSlowGapUs_ = -1;
};

}  // namespace kivo
