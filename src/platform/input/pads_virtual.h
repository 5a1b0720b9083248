// Virtual gamepads: SDL's virtual joysticks, which the game sees as game controllers with the
// standard layout. Tests plug them in and work their controls the way a person works a pad.
//
// PadScript is a test-only hook for the end-to-end tests, which drive the real program from a
// shell: when KIVO_TEST_PAD_SCRIPT names a file, the program reads commands from it as the file
// grows, one line per tick, one command per line:
//
//   plug                     plugs in a new virtual pad; pads are numbered 1, 2, ... in order
//   unplug N                 pulls pad N out
//   press N CONTROL          CONTROL: south, start, up, down (the d-pad's up and down)
//   release N CONTROL
//   stick N VALUE            the left stick's vertical axis, -32768..32767, negative is up
//   wait TICKS               runs the next command TICKS ticks later (at most 10000)
//
// A line that is none of these is reported on standard error and skipped.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

struct _SDL_Joystick;  // SDL_Joystick

namespace kivo {

enum class PadControl { South, Start, DpadUp, DpadDown };

// Needs the process's GamePads reader started (SDL's joystick part running).
class VirtualPad {
 public:
  VirtualPad();   // plugs the pad in
  ~VirtualPad();  // pulls it out, unless Unplug did
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  void Set(PadControl control, bool down);
  void SetStickY(std::int16_t value);
  void Unplug();

 private:
  _SDL_Joystick* joystick_ = nullptr;
};

class PadScript {
 public:
  // The script KIVO_TEST_PAD_SCRIPT names, or null when it names none.
  static std::unique_ptr<PadScript> FromEnvironment();
  explicit PadScript(QString path);
  ~PadScript();

  // Reads what was added to the file and runs its next command, if there is one.
  void RunNext();
  // Runs one command line at once.
  void Run(const QByteArray& line);

 private:
  QString path_;
  std::int64_t offset_ = 0;
  QByteArray partial_;
  std::deque<QByteArray> lines_;
  std::vector<std::unique_ptr<VirtualPad>> pads_;
  int waitTicks_ = 0;
};

}  // namespace kivo
