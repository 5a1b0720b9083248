// The program's three windows and what they share, created in the program's order: the
// launcher (the main window), the game window (hidden), the settings window (hidden). Tests
// build the same object to drive the real windows headless.
#pragma once

#include <QIcon>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "keyboard_state.h"
#include "kivo_main.h"
#include "kivo_open.h"
#include "kivo_replays.h"
#include "kivo_settings.h"
#include "kivo_soundengine.h"
#include "network_presence.h"

struct KivoOptions {
  bool OldSpeaker = false;  // play tones through the emulated PC speaker
  // The network port: listened on, and connected to when the address names none. 0 listens on
  // any free port (tests, and two programs on one machine).
  std::uint16_t Port = 23;
  // The player named the port (--port, KIVO_PORT). Otherwise, where Port cannot be listened on
  // (a normal account and port 23, or another program on it), Kivo hosts on FallbackPort, or on
  // any free port when that is taken too; tests give a FallbackPort of their own.
  bool PortChosen = false;
  std::uint16_t FallbackPort = TKivoSocket::kFallbackPort;
  // Ask the home router to forward the port while listening (--no-port-mapping or
  // KIVO_NO_PORT_MAPPING=1 turn it off for the run; the settings window's box for good), and the
  // lease asked for, in seconds (KIVO_PORT_MAPPING_LEASE; tests ask for short ones).
  bool PortMapping = true;
  std::uint32_t PortMappingLeaseSeconds = 3600;
  // Answer players on the local network who look for games while listening (--no-discovery or
  // KIVO_NO_DISCOVERY=1 turn it off for the run; the settings window's box for good), and the
  // name given in the answers (--lan-name or KIVO_LAN_NAME; empty: the machine's host name).
  bool Discovery = true;
  QString LanName;
  // The windows' language for this run (--language or KIVO_LANGUAGE, a locale name such as
  // "de" or "pt_BR"); empty: the system's.
  QString Language;
  // A replay to watch (--replay, or a file named alone as the desktop's double-click passes
  // it): the program then shows that replay's player alone, with no launcher and no network.
  QString ReplayFile;
};

// What the command line asks of the program, decided before any window or display exists.
// `Run` starts the game with `Options`; otherwise the program prints `Output` on standard output
// and `Errors` on standard error and ends with `ExitCode`: 0 after --help or --version, 2 for a
// bad command line or a bad value in the environment.
struct KivoCommandLine {
  bool Run = true;
  int ExitCode = 0;
  QString Output;
  QString Errors;
  KivoOptions Options;
};

// Reads the options from the arguments (the program's name first) and the environment
// (KIVO_OLD_SPEAKER=1, KIVO_PORT, KIVO_NO_PORT_MAPPING=1, KIVO_PORT_MAPPING_LEASE,
// KIVO_NO_DISCOVERY=1, KIVO_LAN_NAME, KIVO_LANGUAGE); an option given
// on the command line wins over the environment. Qt's own options (-platform, -style, ...) are
// accepted and left to the application object.
KivoCommandLine ParseKivoOptions(
    const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The options of a program started with no arguments: what the environment says.
inline KivoOptions EnvironmentKivoOptions() {
  return ParseKivoOptions(QStringList{QStringLiteral("kivo")}).Options;
}

// Kivo's icon in every size the program carries, for the title bar and the task switcher.
QIcon KivoIcon();

class KivoProgram {
 public:
  // When the program stands whole. AtOnce: when the constructor returns (tests). AfterFirstPaint
  // (the game's own start): the constructor makes only the presence and the launcher, for the
  // program to show; what the launcher's first paint does not need (the windows' icon, the sound
  // engine, the game window with its gamepads, the settings window with its stored choices, the
  // router and the LAN answers) follows as soon as that paint is done, or at once when an input
  // event or a network event comes earlier, before it is handled. Standing() says which.
  enum class Start { AtOnce, AfterFirstPaint };
  explicit KivoProgram(const KivoOptions& options = EnvironmentKivoOptions(),
                       Start start = Start::AtOnce);
  // Runs the orderly end first, if the end path has not.
  ~KivoProgram();

  // Makes the rest of the program now, if it is not made yet.
  void Complete();
  bool Standing() const { return frm != nullptr; }

  // The program's orderly end, run once however the end came (the launcher's close, a signal,
  // the console, the end of the session); later calls do nothing. The game window's ticks stop
  // (nothing of a match, such as a result box, runs meanwhile), then the network presence
  // finishes (NetworkPresence::Finish: the port, the link's connections, the router).
  void EndInOrder();

  // An end asked for from outside the windows (a signal, the console): the program ends as when
  // the player closes the launcher (the windows hide, the event loop ends, the orderly end runs
  // from aboutToQuit), except that nothing asks a question and nothing can refuse, not even a
  // window in the middle of closing or a box on the screen.
  void EndOnRequest();

  kivo::KeyboardStateTracker Keys;
  std::unique_ptr<KivoSoundEngine> Tones;  // before the windows: the last to go
  // The link, the router, the local network and the last addresses; it outlives the windows.
  std::unique_ptr<NetworkPresence> Presence;
  std::unique_ptr<TForm1> Form1;
  std::unique_ptr<Tfrm> frm;
  std::unique_ptr<TForm17> Form17;
  // The kept matches, from the launcher's and the game window's "Replays".
  std::unique_ptr<ReplayList> Replays;
  void ShowReplays();

 private:
  KivoOptions options_;
  // Waits for the launcher's first paint (AfterFirstPaint); the launcher owns it.
  QPointer<QObject> gate_;
};
