// The client's playout buffer (see playout.h).
#include "playout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivo {

namespace {

// Cmd and Sound are left out on purpose of the comparison: a reply that differs only in its tone
// is still the same state, and Arrived then adds the tone to the state already held.
bool SameState(const KivoDataPacket& a, const KivoDataPacket& b) {
  return a.Pos == b.Pos && a.BallX == b.BallX && a.BallY == b.BallY && a.LeftScore == b.LeftScore &&
         a.RightScore == b.RightScore;
}

// u runs from 0 (gives a) to 1 (gives b). The difference is taken in double, since b - a of two
// far-apart 32-bit values could overflow.
std::int32_t Between(std::int32_t a, std::int32_t b, double u) {
  return static_cast<std::int32_t>(
      std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * u));
}

}  // namespace

// Only Enabled survives. The turn columns are cleared with the rest, so the court slides straight
// until SetTurns is called again.
void Playout::Reset() {
  const bool enabled = Enabled;
  *this = Playout();
  Enabled = enabled;
}

void Playout::Sent(std::int64_t nowUs) {
  sendTimes_.emplace_back(sent_, nowUs);
  // Dropping the oldest entry costs only its round-trip sample: entries carry their own index, so
  // Arrived still pairs later replies correctly.
  if (sendTimes_.size() > kMaxUnanswered) sendTimes_.pop_front();
  ++sent_;
}

void Playout::Received(const KivoDataPacket& reply, std::int64_t nowUs) { Arrived(&reply, nowUs); }

void Playout::ReceivedWithoutState(std::int64_t nowUs) { Arrived(nullptr, nowUs); }

// Matches one reply to its "data", then files its state. A null reply also uses up a number;
// otherwise each later reply would be timed against the wrong "data".
void Playout::Arrived(const KivoDataPacket* reply, std::int64_t nowUs) {
  const std::int64_t index = received_;
  while (!sendTimes_.empty() && sendTimes_.front().first < index) sendTimes_.pop_front();
  if (!sendTimes_.empty() && sendTimes_.front().first == index) {
    const std::int64_t rtt = nowUs - sendTimes_.front().second;
    sendTimes_.pop_front();
    rtts_.push_back(rtt);
    if (rtts_.size() > kRttSamples) rtts_.pop_front();
    if (lastRttUs_ >= 0) {
      const double d = std::abs(static_cast<double>(rtt - lastRttUs_));
      // A running mean that takes in one sixteenth of each new deviation: from 0, a change of 1600
      // us in the round trip gives a jitter of 100 us.
      jitterUs_ += (d - jitterUs_) / 16.0;  // as RTP's interarrival jitter
    }
    lastRttUs_ = rtt;
  }
  ++received_;

  if (reply == nullptr || (!states_.empty() && SameState(states_.back().packet, *reply))) {
    // The same state again (a reply without one keeps the state before it).
    if (!states_.empty() && reply != nullptr && reply->Sound > 0) {
      // Only a nonzero Sound overwrites, so a silent repeat does not wipe out a tone still waiting
      // to be played.
      states_.back().tone = reply->Sound;
    }
    return;
  }
  State s;
  s.packet = *reply;
  s.first = index;
  s.tone = reply->Sound;
  s.tick = static_cast<double>(index);
  if (!states_.empty()) {
    const State& before = states_.back();
    // The fallback count from reply numbers: first seen at reply 10, then a new state at 13, makes
    // 3 ticks. At least 1 keeps ticks strictly rising, which the division in Take relies on.
    std::int64_t ticks = std::max<std::int64_t>(1, index - before.first);
    if (before.packet.LeftScore == s.packet.LeftScore &&
        before.packet.RightScore == s.packet.RightScore) {
      double step = std::abs(static_cast<double>(s.packet.BallX) - before.packet.BallX);
      if (step > 0) {
        s.direction = s.packet.BallX > before.packet.BallX ? 1 : -1;
        bool turned = false;
        if (hasTurns_ && before.direction != 0 && s.direction != before.direction) {
          // The ball turned between the two states. Unless the first already shows it at its
          // paddle, the turn lies between them: the path goes out to the paddle and back.
          const double turn = before.direction < 0 ? turnLeft_ : turnRight_;
          // Distance still to go to the paddle, positive while the ball is short of it. With the
          // ball at 30 moving left, a turn at 20 and the new state at 50, out is 10 and the step
          // becomes 10 + 30 = 40, not 20.
          const double out = (turn - before.packet.BallX) * before.direction;
          if (out > 0) {
            s.turned = true;
            s.turn = turn;
            step = out + std::abs(static_cast<double>(s.packet.BallX) - turn);
          }
          turned = true;
        }
        if (!steps_.empty()) {
          // The usual step of one tick: most steps between states are one tick, but on a
          // jittery link many are two or three; a step cut short by a paddle hit is rare.
          std::vector<double> sorted(steps_.begin(), steps_.end());
          const auto low = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 4);
          std::nth_element(sorted.begin(), low, sorted.end());
          // With a usual step of 8, a step of 24 counts as 3 ticks. The divisor is above zero
          // because only positive steps are stored.
          ticks = std::max<std::int64_t>(1, std::llround(step / *low));
        }
        // A step with a turn in it is cut short by the hit, and says little of the speed.
        if (!turned) {
          steps_.push_back(step);
          if (steps_.size() > kSteps) steps_.pop_front();
        }
      }
    }
    s.tick = before.tick + static_cast<double>(ticks);
  }
  states_.push_back(s);
  // The drop count moves with the front, so a state's number, statesDropped_ plus its position,
  // stays the same for the tone bookkeeping.
  while (states_.size() > kMaxHeld) {
    states_.pop_front();
    ++statesDropped_;
  }
}

double Playout::Lead() const {
  if (leads_.empty()) return 1;
  // Works on a copy because nth_element reorders its input, and leads_ must stay in time order for
  // the oldest to be dropped first.
  std::vector<double> sorted(leads_.begin(), leads_.end());
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  return *middle;
}

bool Playout::Take(KivoDataPacket& shown, std::int64_t nowUs) {
  if (!Enabled || states_.empty()) return false;
  const double newest = states_.back().tick;
  double x = newest - 1;
  if (started_) {
    x = position_ + 1;
    const double lead = newest - x;
    const double usual = std::max(1.0, Lead());
    // For example, position 5 and newest 20 give x = 6 and a lead of 14; with a usual lead of 1
    // that exceeds 11, so x jumps to 19.
    if (lead > usual + kSkipTicks) {
      x = newest - usual;  // the held states of a stall have come
      ++skips_;
    } else if (lead < 1) {
      // The clock still moves on, by 0.75 of a tick, so the lead grows without the court stopping.
      x -= kSlowerPerTick;
    } else if (!leads_.empty() && *std::min_element(leads_.begin(), leads_.end()) > kCalmLead) {
      x += kFasterPerTick;
    }
  }
  started_ = true;
  // A hold records no lead, so waiting out a stall does not pull the median down.
  if (x > newest) {
    // The state this tick should show has not come: the court waits on the newest one.
    x = newest;
    ++holds_;
    lastHoldUs_ = nowUs;
  } else {
    leads_.push_back(newest - x);
    if (leads_.size() > kWindow) leads_.pop_front();
  }
  // Keeps the clock from running backwards, and from falling before the oldest state still held
  // once Arrived has dropped some.
  x = std::max({x, position_, states_.front().tick});
  position_ = x;
  // The last state at or before x, and the next one to slide towards.
  std::size_t j = 0;
  while (j + 1 < states_.size() && states_[j + 1].tick <= x) ++j;
  const State& at = states_[j];
  shown = at.packet;
  shown.Cmd = Command::Data;
  if (j + 1 < states_.size() && position_ > at.tick) {
    const State& to = states_[j + 1];
    if (to.packet.LeftScore == at.packet.LeftScore &&
        to.packet.RightScore == at.packet.RightScore) {
      // The share of the way from one state to the next: position 4.5 between ticks 4 and 6 gives
      // 0.25.
      const double u = (position_ - at.tick) / (to.tick - at.tick);
      shown.Pos = Between(at.packet.Pos, to.packet.Pos, u);
      shown.BallX = Between(at.packet.BallX, to.packet.BallX, u);
      if (to.turned) {
        // Out to the paddle and back, at one speed.
        const double out = std::abs(to.turn - at.packet.BallX);
        // From 30 by a turn at 20 to 50 the path is 40 long. At u = 0.25 the ball has gone 10 and
        // is at the paddle; at 0.5 it has gone 20 and is back at 30.
        const double travelled = u * (out + std::abs(to.packet.BallX - to.turn));
        const double sign = to.turn > at.packet.BallX ? 1 : -1;
        shown.BallX = static_cast<std::int32_t>(
            std::lround(travelled <= out ? at.packet.BallX + sign * travelled
                                         : to.turn - sign * (travelled - out)));
      }
      shown.BallY = Between(at.packet.BallY, to.packet.BallY, u);
    }
  }
  // The tone of every state reached since the last tick, once.
  shown.Sound = 0;
  const std::int64_t number = statesDropped_ + static_cast<std::int64_t>(j);
  // Starts after the last number played, or at the front if states were dropped unplayed. If
  // several passed states carry a tone, the last one is heard.
  for (std::int64_t k = std::max(toneUpTo_ + 1, statesDropped_); k <= number; ++k) {
    const State& s = states_[static_cast<std::size_t>(k - statesDropped_)];
    if (s.tone > 0) shown.Sound = s.tone;
  }
  toneUpTo_ = std::max(toneUpTo_, number);
  // States the court has passed are no longer needed.
  for (; j > 0; --j) {
    // Stops at the state the court is on, which the next tick still needs as the start of its
    // slide; states_ is therefore not emptied here.
    states_.pop_front();
    ++statesDropped_;
  }
  return true;
}

void Playout::DataArrived(std::int64_t nowUs) {
  if (lastDataUs_ >= 0) {
    const std::int64_t gap = nowUs - lastDataUs_;
    // A gap of 13000 us deviates by 3000 us from the tick, and so does one of 7000: early and late
    // count alike.
    const double d = std::abs(static_cast<double>(gap - kTickUs));
    jitterUs_ += (d - jitterUs_) / 16.0;
    ++gaps_;
    if (gap >= kSlowGapUs) lastSlowGapUs_ = nowUs;
  }
  lastDataUs_ = nowUs;
}

LinkFigures Playout::Figures(std::int64_t nowUs) const {
  LinkFigures f;
  // Without round trips these are a host's figures, which need at least one gap, meaning two
  // "data" received.
  if (rtts_.empty()) {
    if (gaps_ == 0) return f;
    f.Measured = true;
    f.JitterMs = static_cast<std::int32_t>(std::lround(jitterUs_ / 1000.0));
    f.Slow = lastSlowGapUs_ >= 0 && nowUs - lastSlowGapUs_ < kSlowHoldUs;
    return f;
  }
  f.Measured = true;
  f.HasRtt = true;
  std::vector<std::int64_t> sorted(rtts_.begin(), rtts_.end());
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                   sorted.end());
  // Adding 500 before dividing rounds to the nearest millisecond: 123600 us becomes 124.
  f.RttMs = static_cast<std::int32_t>((sorted[sorted.size() / 2] + 500) / 1000);
  f.JitterMs = static_cast<std::int32_t>(std::lround(jitterUs_ / 1000.0));
  // Slow either when the median lead reaches kMaxLead or for kSlowHoldUs after the last hold, so a
  // single hold shows for a second.
  f.Slow = Lead() >= kMaxLead || (lastHoldUs_ >= 0 && nowUs - lastHoldUs_ < kSlowHoldUs);
  return f;
}

std::string LinkCaption(const LinkFigures& f, Phrasebook book) {
  if (!f.Measured) return {};
  // On a host RttMs is still 0; the text is used only under HasRtt, so that 0 is not shown.
  const std::string rtt = std::to_string(f.RttMs);
  const std::string jitter = std::to_string(f.JitterMs);
  const auto say = [book](const char* pattern, std::initializer_list<std::string_view> words) {
    return Phrase(book, "LinkWords", pattern, words);
  };
  if (f.HasRtt) {
    return f.Slow
               ? say(KIVO_PHRASE("LinkWords", "RTT %1 ms, jitter %2 ms, slow link"), {rtt, jitter})
               : say(KIVO_PHRASE("LinkWords", "RTT %1 ms, jitter %2 ms"), {rtt, jitter});
  }
  return f.Slow ? say(KIVO_PHRASE("LinkWords", "jitter %1 ms, slow link"), {jitter})
                : say(KIVO_PHRASE("LinkWords", "jitter %1 ms"), {jitter});
}

std::string LinkBeforeBreak(const LinkFigures& f, Phrasebook book) {
  if (!f.Measured) return {};
  const std::string rtt = std::to_string(f.RttMs);
  const std::string jitter = std::to_string(f.JitterMs);
  const auto say = [book](const char* pattern, std::initializer_list<std::string_view> words) {
    return Phrase(book, "LinkWords", pattern, words);
  };
  if (f.HasRtt) {
    return f.Slow ? say(KIVO_PHRASE("LinkWords",
                                    "Just before, the round trip took %1 ms with %2 ms of "
                                    "jitter, and the link was slow."),
                        {rtt, jitter})
                  : say(KIVO_PHRASE("LinkWords",
                                    "Just before, the round trip took %1 ms with %2 ms of "
                                    "jitter."),
                        {rtt, jitter});
  }
  return f.Slow ? say(KIVO_PHRASE("LinkWords",
                                  "Just before, the other player's packets came with %1 ms of "
                                  "jitter, and the link was slow."),
                      {jitter})
                : say(KIVO_PHRASE("LinkWords",
                                  "Just before, the other player's packets came with %1 ms of "
                                  "jitter."),
                      {jitter});
}

}  // namespace kivo
