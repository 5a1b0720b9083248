#include "speaker.h"

namespace kivo {

namespace {

constexpr std::uint8_t kOpenBus = 0xFF;

// A count written in BCD: four decimal digits, 0 standing for 10000.
std::uint32_t DecimalCount(std::uint16_t bcd) {
  std::uint32_t value = 0;
  for (int shift = 12; shift >= 0; shift -= 4) value = value * 10 + ((bcd >> shift) & 0x0Fu);
  return value == 0 ? 10000 : value;
}

}  // namespace

EmulatedSpeaker::EmulatedSpeaker(IAudioOut& out, std::uint8_t gate) : out_(out), gate_(gate) {}

EmulatedSpeaker::~EmulatedSpeaker() {
  if (voice_ != 0) out_.StopVoice(voice_);
}

void EmulatedSpeaker::Out(std::uint16_t port, std::uint8_t value) {
  std::lock_guard lock(mutex_);
  switch (port) {
    case kSpeakerGatePort:
      gate_ = value;
      break;
    case kTimerControlPort: {
      if ((value >> 6) != 2) return;  // channels 0 and 1 and read-back commands: not ours
      const auto access = static_cast<std::uint8_t>((value >> 4) & 0x03);
      if (access == 0) return;  // a latch command changes nothing audible
      access_ = access;
      mode_ = static_cast<std::uint8_t>((value >> 1) & 0x07);
      bcd_ = (value & 0x01) != 0;
      highByteNext_ = false;
      counting_ = false;
      break;
    }
    case kTimer2Port:
      if (access_ == 1) {
        count_ = value;
      } else if (access_ == 2) {
        count_ = static_cast<std::uint16_t>(value << 8);
      } else if (!highByteNext_) {
        lowByte_ = value;
        highByteNext_ = true;
        return;  // half a count changes nothing yet
      } else {
        count_ = static_cast<std::uint16_t>(lowByte_ | (value << 8));
        highByteNext_ = false;
      }
      counting_ = true;
      break;
    default:
      return;
  }
  Update();
}

std::uint8_t EmulatedSpeaker::In(std::uint16_t port) {
  std::lock_guard lock(mutex_);
  return port == kSpeakerGatePort ? gate_ : kOpenBus;
}

double EmulatedSpeaker::Pitch() const {
  std::lock_guard lock(mutex_);
  return voicePitch_;
}

double EmulatedSpeaker::AudiblePitch() const {
  const bool squareWave = mode_ == 3 || mode_ == 7;  // mode 7 is mode 3 on the 8254
  if ((gate_ & 0x03) != 0x03 || !counting_ || !squareWave) return 0;
  const std::uint32_t divisor = bcd_ ? DecimalCount(count_) : (count_ == 0 ? 65536u : count_);
  return static_cast<double>(kTimerClockHz) / divisor;
}

void EmulatedSpeaker::Update() {
  const double pitch = AudiblePitch();
  if (pitch == voicePitch_) return;
  if (voice_ != 0) out_.StopVoice(voice_);
  voice_ = pitch > 0 ? out_.StartVoice(pitch) : 0;
  voicePitch_ = pitch;
}

}  // namespace kivo
