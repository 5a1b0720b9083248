#include "pads_sdl.h"

#include <cstdio>
#include <cstdlib>

#include "pads_virtual.h"
#include "sdl_library.h"

namespace kivo {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER;

}  // namespace

std::shared_ptr<GamePads> GamePads::ForProcess() {
  static std::weak_ptr<GamePads> shared;
  std::shared_ptr<GamePads> pads = shared.lock();
  if (!pads) {
    pads.reset(new GamePads());
    shared = pads;
  }
  return pads;
}

GamePads::GamePads() {
  // SDL is loaded here, with the first game window, not with the program: the launcher's first
  // paint waits for none of it. A missing library is told as a device that failed to start.
  sdl_ = Sdl(&error_);
  if (sdl_ == nullptr) {
    std::fprintf(stderr, "kivo: gamepads are not available: %s\n", qPrintable(error_));
    return;
  }
  // SDL stays out of what is not its part here: Qt handles the signals, the display and the
  // sound, and the window in front decides where a press goes, not SDL.
  sdl_->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl_->SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  sdl_->SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  sdl_->SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (sdl_->SDL_InitSubSystem(kSubsystems) != 0) {
    error_ = QString::fromUtf8(sdl_->SDL_GetError());
    std::fprintf(stderr, "kivo: gamepads are not available: %s\n", qPrintable(error_));
    return;
  }
  available_ = true;
  script_ = PadScript::FromEnvironment();
}

GamePads::~GamePads() {
  script_.reset();
  if (!available_) return;
  for (SDL_GameController* c : controllers_) {
    if (c != nullptr) sdl_->SDL_GameControllerClose(c);
  }
  sdl_->SDL_QuitSubSystem(kSubsystems);
  if (sdl_->SDL_WasInit(0) == 0) sdl_->SDL_Quit();
}

int GamePads::Count() const {
  int n = 0;
  for (const SDL_GameController* c : controllers_) n += c != nullptr ? 1 : 0;
  return n;
}

int GamePads::SlotOf(std::int32_t instance) const {
  for (std::size_t s = 0; s < kMaxPads; ++s) {
    if (controllers_[s] != nullptr && instances_[s] == instance) return static_cast<int>(s);
  }
  return -1;
}

void GamePads::Open(int deviceIndex) {
  // SDL announces the pads present when it starts as well as pads plugged in later, and may
  // announce one twice: a pad already in a slot keeps it.
  const SDL_JoystickID instance = sdl_->SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (instance < 0 || SlotOf(instance) >= 0) return;
  for (std::size_t s = 0; s < kMaxPads; ++s) {
    if (controllers_[s] != nullptr) continue;
    SDL_GameController* c = sdl_->SDL_GameControllerOpen(deviceIndex);
    if (c == nullptr) {
      std::fprintf(stderr, "kivo: a gamepad could not be opened: %s\n", sdl_->SDL_GetError());
      return;
    }
    controllers_[s] = c;
    instances_[s] = instance;
    holds_[s] = PadHold{true, false, false};
    return;
  }
}

bool GamePads::Close(std::int32_t instance, std::vector<PadEvent>& events) {
  const int slot = SlotOf(instance);
  if (slot < 0) return false;
  const auto s = static_cast<std::size_t>(slot);
  sdl_->SDL_GameControllerClose(controllers_[s]);
  controllers_[s] = nullptr;
  holds_[s] = PadHold{};
  events.push_back({PadEvent::Kind::Unplugged, s});
  return true;
}

std::vector<PadEvent> GamePads::Poll() {
  std::vector<PadEvent> events;
  if (!available_) return events;
  if (script_) script_->RunNext();
  const int before = Count();
  // Only the controllers' own events count: plugs, pulls and button presses. Everything else
  // SDL queued (the raw joystick events behind them) is dropped, and a tick takes a bounded
  // number of events however busy a pad is.
  sdl_->SDL_PumpEvents();
  constexpr int kBatch = 64;
  constexpr int kBatchesPerPoll = 4;
  std::array<SDL_Event, kBatch> batch;
  bool freed = false;
  for (int b = 0; b < kBatchesPerPoll; ++b) {
    const int n = sdl_->SDL_PeepEvents(batch.data(), kBatch, SDL_GETEVENT, SDL_CONTROLLERBUTTONDOWN,
                                       SDL_CONTROLLERDEVICEREMOVED);
    for (int i = 0; i < n; ++i) {
      const SDL_Event& e = batch[static_cast<std::size_t>(i)];
      if (e.type == SDL_CONTROLLERDEVICEADDED) {
        Open(e.cdevice.which);
      } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        freed = Close(e.cdevice.which, events) || freed;
      } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        const int slot = SlotOf(e.cbutton.which);
        if (slot < 0) continue;
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
          events.push_back({PadEvent::Kind::South, static_cast<std::size_t>(slot)});
        } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
          events.push_back({PadEvent::Kind::Start, static_cast<std::size_t>(slot)});
        }
      }
    }
    if (n < kBatch) break;
  }
  sdl_->SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // A pad that found every slot taken when it came waits for one to free.
  if (freed) {
    for (int i = 0; i < sdl_->SDL_NumJoysticks(); ++i) {
      if (sdl_->SDL_IsGameController(i)) Open(i);
    }
  }
  for (std::size_t s = 0; s < kMaxPads; ++s) {
    SDL_GameController* c = controllers_[s];
    if (c == nullptr) continue;
    const int y = sdl_->SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    holds_[s].Up = sdl_->SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0 ||
                   y < -kStickDeadZone;
    holds_[s].Down = sdl_->SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0 ||
                     y > kStickDeadZone;
  }
  if (const int after = Count(); after != before) emit CountChanged(after);
  return events;
}

}  // namespace kivo
