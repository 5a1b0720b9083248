// The tone routines: one hit tone on the calling thread, through the system beep on the NT
// family or through the PC speaker on the older Windows family.
//
// The speaker is channel 2 of the 8254 interval timer, gated by port $61:
//
//   port  dir  bytes
//   $61   r/w  bit 0: timer 2 gate, bit 1: speaker data; both set = the tone sounds
//   $43   w    control word; $B6 = channel 2, low byte then high byte, mode 3 (square), binary
//   $42   w    channel 2 count: low byte, then high byte; the tone is 1193181 / count Hz
//
// Nothing here knows how a port or a beep is reached: the routines run over a `ToneHost`,
// which the program backs with an emulated speaker and an audio output, and tests with
// recorders. The routines are safe to run on several threads at once as long as the host's
// services are.
#pragma once

#include <cstdint>

namespace kivo {

// Platform identifiers as the version query reports them.
inline constexpr std::uint32_t kPlatformWin32Windows = 1;  // the older family: own speaker
inline constexpr std::uint32_t kPlatformWin32Nt = 2;       // the NT family: the system beep

inline constexpr std::uint16_t kTimer2Port = 0x42;
inline constexpr std::uint16_t kTimerControlPort = 0x43;
inline constexpr std::uint16_t kSpeakerGatePort = 0x61;
inline constexpr std::uint8_t kTimer2SquareWave = 0xB6;
inline constexpr std::int32_t kTimerClockHz = 1193181;

// Byte-wide I/O ports.
class IPortBus {
 public:
  virtual ~IPortBus() = default;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
  virtual std::uint8_t In(std::uint16_t port) = 0;
};

// The system beep: sounds `hz` for `ms` and returns when the tone is over.
class IBeeper {
 public:
  virtual ~IBeeper() = default;
  virtual void Beep(std::uint32_t hz, std::uint32_t ms) = 0;
};

// The millisecond tick counter (wraps after 2^32 ms) and the sleep the waiting loop uses.
class ITickClock {
 public:
  virtual ~ITickClock() = default;
  virtual std::uint32_t GetTickCount() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
};

// The tick counter and sleep of this machine: a steady clock, never adjusted.
class SteadyTickClock final : public ITickClock {
 public:
  std::uint32_t GetTickCount() override;
  void Sleep(std::uint32_t ms) override;
};

// The machine's tick clock, one for the program: it holds no state.
ITickClock& MachineTickClock();

// What a tone is played on. The services a family does not use may be null (the NT family
// needs no ports, the older family no beeper); the clock is always needed.
struct ToneHost {
  std::uint32_t PlatformId = kPlatformWin32Nt;
  IBeeper* Beeper = nullptr;
  IPortBus* Ports = nullptr;
  ITickClock* Clock = nullptr;

  bool IsNt() const { return PlatformId == kPlatformWin32Nt; }
};

// Sounds `hz` for `ms` and returns when it is over. On the older family the speaker is left on
// until `NoSound`.
void PlayTone(const ToneHost& host, std::int32_t hz, std::int32_t ms);
// Starts the speaker at `hz`; 18 Hz and below leave the ports alone (the count would not fit
// in 16 bits).
void Sound(const ToneHost& host, std::uint16_t hz);
// Switches the speaker off on the older family; does nothing on the NT family.
void NoSound(const ToneHost& host);
// Waits at least `ms` milliseconds, in 1 ms sleeps, and sleeps at least once.
void Delay(const ToneHost& host, std::int32_t ms);
void PortOut(const ToneHost& host, std::uint16_t port, std::uint8_t value);
std::uint8_t PortIn(const ToneHost& host, std::uint16_t port);

}  // namespace kivo
