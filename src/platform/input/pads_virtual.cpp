/*
 * Drives virtual joysticks from a text file that grows while the program runs. Each RunNext call
 * takes in the bytes added since the last one, cuts them into lines, queues them and hands at most
 * one to Run, which parses it and works one pad through SDL. Pads are held in the order they were
 * plugged and stay in the list after being pulled out, so a number keeps meaning the same pad.
 */
#include "pads_virtual.h"

#include <QFile>
#include <QList>
#include <cstdio>

#include "sdl_library.h"

namespace kivo {

namespace {

SDL_GameControllerButton ButtonOf(PadControl control) {
  switch (control) {
    case PadControl::South:
      return SDL_CONTROLLER_BUTTON_A;
    case PadControl::Start:
      return SDL_CONTROLLER_BUTTON_START;
    case PadControl::DpadUp:
      return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadControl::DpadDown:
      return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
  }
  // Reached for a value outside the enum; with no default case a compiler can warn when a new
  // control is not handled.
  return SDL_CONTROLLER_BUTTON_INVALID;
}

// Bounds on what a script may ask: bytes read a tick, lines waiting, a line, pads plugged.
constexpr qint64 kReadPerTick = 4096;
// A line that arrives when this many wait is reported and lost: the file offset has already moved
// past it.
constexpr std::size_t kMaxWaiting = 1000;
constexpr qsizetype kMaxLine = 200;
constexpr std::size_t kMaxScriptPads = 16;

void Report(const QByteArray& line, const char* why) {
  std::fprintf(stderr, "kivo: pad script: %s: %s\n", why, line.constData());
}

}  // namespace

VirtualPad::VirtualPad() {
  // Without SDL the pad stays unplugged, as when SDL refuses it.
  if (Sdl() == nullptr) return;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  // A game controller with every standard button and axis, so SDL gives it the standard
  // mapping with no mapping of ours: joystick button i is controller button i.
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Kivo virtual pad";
  const int index = Sdl()->SDL_JoystickAttachVirtualEx(&desc);
  // joystick_ stays null, which is how Plugged reports the failure to Run.
  if (index < 0) return;
  joystick_ = Sdl()->SDL_JoystickOpen(index);
}

VirtualPad::~VirtualPad() { Unplug(); }

void VirtualPad::Set(PadControl control, bool down) {
  // A pad that was never attached or has been pulled out takes commands without effect.
  if (joystick_ == nullptr) return;
  Sdl()->SDL_JoystickSetVirtualButton(joystick_, ButtonOf(control),
                                      down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::SetStickY(std::int16_t value) {
  if (joystick_ == nullptr) return;
  Sdl()->SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, value);
}

void VirtualPad::Unplug() {
  if (joystick_ == nullptr) return;
  // Device indices shift as devices come and go; the instance id names this pad for good.
  const SdlApi* sdl = Sdl();
  // The id must be read before the close, which ends the handle's life.
  const SDL_JoystickID id = sdl->SDL_JoystickInstanceID(joystick_);
  sdl->SDL_JoystickClose(joystick_);
  // Cleared so that the destructor does nothing after an explicit Unplug.
  joystick_ = nullptr;
  for (int i = 0; i < sdl->SDL_NumJoysticks(); ++i) {
    if (sdl->SDL_JoystickGetDeviceInstanceID(i) == id) {
      sdl->SDL_JoystickDetachVirtual(i);
      return;
    }
  }
}

std::unique_ptr<PadScript> PadScript::FromEnvironment() {
  const QString path = qEnvironmentVariable("KIVO_TEST_PAD_SCRIPT");
  if (path.isEmpty()) return nullptr;
  return std::make_unique<PadScript>(path);
}

PadScript::PadScript(QString path) : path_(std::move(path)) {}

PadScript::~PadScript() = default;

void PadScript::RunNext() {
  QFile file(path_);
  // The file is opened afresh each time and read from offset_ on. If it does not exist yet, the
  // open fails and the next tick tries again.
  if (file.open(QIODevice::ReadOnly) && file.seek(offset_)) {
    const QByteArray more = file.read(kReadPerTick);
    offset_ += more.size();
    // Half a line waits here for its end: "pre" in one tick and "ss 1 south" with a line end in
    // the next make one command.
    partial_ += more;
    qsizetype end;
    while ((end = partial_.indexOf('\n')) >= 0) {
      const QByteArray line = partial_.left(end).trimmed();
      partial_.remove(0, end + 1);
      if (line.isEmpty()) continue;
      if (line.size() > kMaxLine) {
        Report(line.left(kMaxLine), "line too long");
      } else if (lines_.size() >= kMaxWaiting) {
        Report(line, "too many lines waiting");
      } else {
        lines_.push_back(line);
      }
    }
    // What is left has no line end. Without this limit such text could grow by up to 4096 bytes a
    // tick.
    if (partial_.size() > kMaxLine) {
      Report(partial_.left(kMaxLine), "line too long");
      partial_.clear();
    }
  }
  // One command a tick, so that the game sees every state a control goes through.
  if (waitTicks_ > 0) {
    --waitTicks_;
    return;
  }
  if (lines_.empty()) return;
  const QByteArray line = lines_.front();
  lines_.pop_front();
  Run(line);
}

void PadScript::Run(const QByteArray& line) {
  // simplified() joins runs of white space, so "press  1   south" still gives three words. split()
  // gives at least one word even for an empty line, so front() is valid.
  const QList<QByteArray> words = line.simplified().split(' ');
  const QByteArray& verb = words.front();
  if (verb == "plug" && words.size() == 1) {
    // Pulled-out pads count too, since the list never shrinks.
    if (pads_.size() >= kMaxScriptPads) return Report(line, "too many pads");
    // Kept even when the attach fails: the numbers of later pads then follow the plug lines, and
    // commands to this one do nothing.
    pads_.push_back(std::make_unique<VirtualPad>());
    if (!pads_.back()->Plugged()) {
      const SdlApi* sdl = Sdl();
      Report(line, sdl != nullptr ? sdl->SDL_GetError() : "SDL is not loaded");
    }
    return;
  }
  if (words.size() < 2) return Report(line, "unknown command");
  bool ok = false;
  if (verb == "wait" && words.size() == 2) {
    const int ticks = words[1].toInt(&ok);
    if (!ok || ticks < 0 || ticks > 10000) return Report(line, "wait out of range");
    waitTicks_ = ticks;
    return;
  }
  // The number is checked before the verb, so an unknown verb with a bad number is reported as "no
  // such pad". Pad 1 is pads_[0].
  const qulonglong number = words[1].toULongLong(&ok);
  if (!ok || number < 1 || number > pads_.size()) return Report(line, "no such pad");
  VirtualPad& pad = *pads_[static_cast<std::size_t>(number - 1)];
  if (verb == "unplug" && words.size() == 2) return pad.Unplug();
  if ((verb == "press" || verb == "release") && words.size() == 3) {
    static const std::pair<const char*, PadControl> kControls[] = {{"south", PadControl::South},
                                                                   {"start", PadControl::Start},
                                                                   {"up", PadControl::DpadUp},
                                                                   {"down", PadControl::DpadDown}};
    for (const auto& [name, control] : kControls) {
      if (words[2] == name) return pad.Set(control, verb == "press");
    }
    return Report(line, "unknown control");
  }
  if (verb == "stick" && words.size() == 3) {
    const int value = words[2].toInt(&ok);
    if (!ok || value < -32768 || value > 32767) return Report(line, "stick value out of range");
    return pad.SetStickY(static_cast<std::int16_t>(value));
  }
  // A known verb with the wrong number of words ends here too, such as "press 1" when pad 1
  // exists.
  Report(line, "unknown command");
}

}  // namespace kivo
