// The PC speaker of the older Windows family, emulated: channel 2 of the 8254 interval timer
// and the speaker gate, turning the bytes written to their ports into a square wave on an
// audio output.
//
//   port  write                                        read
//   $61   bit 0: timer 2 gate, bit 1: speaker data     the byte last written
//   $43   control word: bits 7-6 channel (2 only),     $FF (write-only)
//         5-4 access (00 latch, 01 low, 10 high,
//         11 low then high), 3-1 mode, 0 BCD count
//   $42   channel 2 count, one byte per access         $FF (the count is not read back)
//
// The speaker sounds 1193181 / count Hz (a count of 0 is 65536, or 10000 in BCD) while bits 0
// and 1 of $61 are both set and channel 2 holds a whole count in mode 3, the square wave. The
// other modes give single pulses or edges, which this speaker leaves silent. A control word
// for channel 2 stops the output until its new count is complete; a new count while the
// speaker sounds changes the pitch at once. Other ports and channels are ignored.
//
// One speaker serves every thread: each access is atomic, and tones that overlap program the
// same channel, as on the real machine (the later pitch wins, the first switch-off ends both).
#pragma once

#include <cstdint>
#include <mutex>

#include "audio_out.h"
#include "tone.h"

namespace kivo {

class EmulatedSpeaker final : public IPortBus {
 public:
  // `gate` is the byte port $61 holds at start (the speaker off).
  explicit EmulatedSpeaker(IAudioOut& out, std::uint8_t gate = 0);
  ~EmulatedSpeaker() override;
  EmulatedSpeaker(const EmulatedSpeaker&) = delete;
  EmulatedSpeaker& operator=(const EmulatedSpeaker&) = delete;

  void Out(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t In(std::uint16_t port) override;

  // The pitch sounding now in Hz, 0 when silent.
  double Pitch() const;

 private:
  double AudiblePitch() const;
  void Update();

  mutable std::mutex mutex_;
  IAudioOut& out_;
  std::uint8_t gate_;
  std::uint8_t access_ = 3;
  std::uint8_t mode_ = 3;
  bool bcd_ = false;
  bool highByteNext_ = false;
  std::uint8_t lowByte_ = 0;
  std::uint16_t count_ = 0;
  bool counting_ = false;  // a whole count has been written since the last control word
  VoiceId voice_ = 0;
  double voicePitch_ = 0;
};

}  // namespace kivo
