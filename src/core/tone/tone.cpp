#include "tone.h"

#include <chrono>
#include <thread>

namespace kivo {

std::uint32_t SteadyTickClock::GetTickCount() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  // The counter wraps like the system's: only the low 32 bits of the millisecond count.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SteadyTickClock::Sleep(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ITickClock& MachineTickClock() {
  static SteadyTickClock clock;
  return clock;
}

void PlayTone(const ToneHost& host, std::int32_t hz, std::int32_t ms) {
  if (host.IsNt()) {
    // The beep takes both as unsigned; whatever it makes of them, it returns when done.
    host.Beeper->Beep(static_cast<std::uint32_t>(hz), static_cast<std::uint32_t>(ms));
    return;
  }
  Sound(host, static_cast<std::uint16_t>(hz));  // the older family keeps the low 16 bits
  Delay(host, ms);
}

void Sound(const ToneHost& host, std::uint16_t hz) {
  if (hz <= 18) return;
  const std::int32_t divisor = kTimerClockHz / hz;
  const std::uint8_t gate = PortIn(host, kSpeakerGatePort);
  if ((gate & 0x03) == 0) {
    // The speaker is off: open the gate and program channel 2 afresh. A speaker that is
    // already on keeps its programming and only takes the new count.
    PortOut(host, kSpeakerGatePort, static_cast<std::uint8_t>(gate | 0x03));
    PortOut(host, kTimerControlPort, kTimer2SquareWave);
  }
  PortOut(host, kTimer2Port, static_cast<std::uint8_t>(divisor & 0xFF));
  PortOut(host, kTimer2Port, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
}

void NoSound(const ToneHost& host) {
  if (host.IsNt()) return;
  const std::uint8_t gate = PortIn(host, kSpeakerGatePort);
  PortOut(host, kSpeakerGatePort, static_cast<std::uint8_t>(gate & 0xFC));
}

void Delay(const ToneHost& host, std::int32_t ms) {
  const std::uint32_t t0 = host.Clock->GetTickCount();
  do {
    host.Clock->Sleep(1);
    // Elapsed time with 32-bit wrap-around, compared as a signed value: a counter that wraps
    // during the wait still ends it on time.
  } while (static_cast<std::int32_t>(host.Clock->GetTickCount() - t0) < ms);
}

void PortOut(const ToneHost& host, std::uint16_t port, std::uint8_t value) {
  host.Ports->Out(port, value);
}

std::uint8_t PortIn(const ToneHost& host, std::uint16_t port) { return host.Ports->In(port); }

}  // namespace kivo
