// Gamepads through SDL's game-controller API. SDL is started for that part alone: no SDL window,
// no SDL audio, no display or sound device needed, and no thread of ours; its events are read
// when the game window's tick calls Poll, so a pad adds at most one tick to a press. SDL is not
// linked: the first reader loads it (sdl_library.h), and without it no pad ever connects.
//
// One reader serves the whole process (SDL's event queue is process-wide): every game window
// shares it through ForProcess(). Pads sit in slots (src/core/pads.h says which paddle each
// drives): a pad plugged in takes the lowest free slot at once, a pad pulled out frees its slot
// at once. At most kMaxPads are taken; further pads are ignored until a slot frees.
//
// KIVO_TEST_PAD_SCRIPT names a file of commands that attach and work virtual pads, for the
// end-to-end tests only (pads_virtual.h).
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pads.h"

struct _SDL_GameController;  // SDL_GameController

namespace kivo {

struct SdlApi;

class PadScript;

// A stick pushed no further than this from the centre (of 32767) counts as centred.
constexpr int kStickDeadZone = 8000;

struct PadEvent {
  enum class Kind {
    South,      // the south face button went down: Enter
    Start,      // the Start button went down: P
    Unplugged,  // the pad was pulled out
  };
  Kind What;
  std::size_t Slot;
};

class GamePads : public QObject {
  Q_OBJECT
 public:
  static constexpr std::size_t kMaxPads = 8;

  // The process's reader, started on first use and stopped when the last user lets it go.
  static std::shared_ptr<GamePads> ForProcess();
  ~GamePads() override;

  // False when SDL's game-controller part could not start (Error says why): then no pad ever
  // connects.
  bool Available() const { return available_; }
  QString Error() const { return error_; }

  // Takes what happened since the last call: pads plugged in and pulled out, button presses,
  // and what each pad holds now. Returns the presses and the pulls, in order.
  std::vector<PadEvent> Poll();
  // What each slot's pad held at the last Poll.
  std::span<const PadHold> Slots() const { return holds_; }
  int Count() const;

 signals:
  void CountChanged(int count);

 private:
  GamePads();
  void Open(int deviceIndex);
  // False when no slot held the pad.
  bool Close(std::int32_t instance, std::vector<PadEvent>& events);
  int SlotOf(std::int32_t instance) const;

  const SdlApi* sdl_ = nullptr;  // the process's SDL; null when it could not be loaded
  bool available_ = false;
  QString error_;
  std::array<_SDL_GameController*, kMaxPads> controllers_{};  // null for a free slot
  std::array<std::int32_t, kMaxPads> instances_{};
  std::array<PadHold, kMaxPads> holds_{};
  std::unique_ptr<PadScript> script_;
};

}  // namespace kivo
