#include "kivo_app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDirIterator>
#include <QFileInfo>
#include <functional>
#include <optional>

#include "kivo_application.h"
#include "system_words.h"

namespace {

// Options that QGuiApplication and QApplication take out of the arguments themselves. They are
// accepted here so that Kivo keeps the behaviour of every Qt program; the application object
// acts on them later.
struct QtOption {
  const char* name;
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},    {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},      {"qmljsdebugger", true},      {"qwindowgeometry", true},
    {"qwindowicon", true}, {"qwindowtitle", true},       {"session", true},
    {"display", true},     {"geometry", true},           {"style", true},
    {"stylesheet", true},  {"reverse", false},           {"widgetcount", false},
};

// A port number: decimal digits only, 0 to 65535 (0: listen on any free port).
std::optional<std::uint16_t> PortNumber(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  bool ok = false;
  const uint value = text.toUInt(&ok, 10);
  if (!ok || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// What --help says after the options: every variable the program reads and every file it
// keeps (the manual page, data/kivo.6, says the same at more length).
const QString kEnvironmentAndFiles = QStringLiteral(
    "\n"
    "Environment:\n"
    "  KIVO_OLD_SPEAKER=1           As --old-speaker.\n"
    "  KIVO_PORT=<port>             As --port.\n"
    "  KIVO_NO_PORT_MAPPING=1       As --no-port-mapping.\n"
    "  KIVO_PORT_MAPPING_LEASE=<s>  The router's forwarding is asked for <s> seconds at a time\n"
    "                               (1 to 65535; default 3600).\n"
    "  KIVO_NO_DISCOVERY=1          As --no-discovery.\n"
    "  KIVO_LAN_NAME=<name>         As --lan-name.\n"
    "  KIVO_LANGUAGE=<code>         As --language.\n"
    "  KIVO_DISCOVERY_PORT=<port>   The UDP port where games on this network are looked for and\n"
    "                               answered (default 28023; 0 turns it all off).\n"
    "  KIVO_TICK_LOG=<file>         Writes one line per game tick to <file>, for measuring.\n"
    "  KIVO_TEST_PAD_SCRIPT=<file>  Plugs in and works virtual gamepads as <file> says (tests).\n"
    "  KIVO_REGISTRY_KEY=<key>      Windows: another key under HKEY_CURRENT_USER for the\n"
    "                               settings (tests).\n"
    "  QT_XCB_NO_MITSHM             Set to 1 unless given: the court goes to the X server over\n"
    "                               its connection, not shared memory.\n"
    "  KIVO_REPLAY_DIR=<folder>     Where replays are kept instead of the folder below.\n"
    "  XDG_CONFIG_HOME              Where the settings file lives (default ~/.config).\n"
    "  XDG_DATA_HOME                Where replays are kept (default ~/.local/share).\n"
    "  DISPLAY                      The X display the windows open on; a second Kivo on the\n"
    "                               same display opens its windows beside the first's.\n"
    "  WAYLAND_DISPLAY              The Wayland display, as DISPLAY.\n"
    "  XDG_RUNTIME_DIR              Where Kivos on one display note which window places they\n"
    "                               hold (default the temporary folder).\n"
    "\n"
    "Files:\n"
    "  ~/.config/Omtu/Kivo.conf     The winning score (winscore), the one saved match, the\n"
    "                               router and network boxes (portmapping, discovery) and the\n"
    "                               last five addresses connected to (lastaddress1 to 5).\n"
    "                               On Windows: HKEY_CURRENT_USER\\Software\\Omtu\\Kivo.\n"
    "  ~/.local/share/Omtu/Kivo/replays/\n"
    "                               Every match recorded (.kivoreplay); the newest 100, at\n"
    "                               most 50 MB in all, are kept.\n");

KivoCommandLine Refuse(const QString& what, const QString& usage) {
  KivoCommandLine result;
  result.Run = false;
  result.ExitCode = 2;
  result.Errors = QStringLiteral("kivo: %1\n\n%2").arg(what, usage);
  return result;
}

}  // namespace

KivoCommandLine ParseKivoOptions(const QStringList& arguments,
                                 const QProcessEnvironment& environment) {
  QCommandLineParser parser;
  // Qt's options are single-dash words (-platform); Kivo's own read the same with one dash or two.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      QStringLiteral("Kivo: a two-paddle ball game against the computer or a friend."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  const QCommandLineOption oldSpeaker(
      QStringLiteral("old-speaker"),
      QStringLiteral("Play the hit tones through the emulated PC speaker%1 (also "
                     "KIVO_OLD_SPEAKER=1).")
          .arg(kivo::OldSpeakerClause()));
  const QCommandLineOption port(
      QStringLiteral("port"),
      QStringLiteral("Listen on and connect to TCP port <port> (also KIVO_PORT; default 23, "
                     "or 2323 where 23 cannot be had; 0 listens on any free port)."),
      QStringLiteral("port"));
  const QCommandLineOption noPortMapping(
      QStringLiteral("no-port-mapping"),
      QStringLiteral("Do not ask the home router (NAT-PMP, UPnP) to forward the port to this "
                     "machine (also KIVO_NO_PORT_MAPPING=1; the settings window turns it off for "
                     "good)."));
  const QCommandLineOption noDiscovery(
      QStringLiteral("no-discovery"),
      QStringLiteral("Do not answer players on this network who look for games (also "
                     "KIVO_NO_DISCOVERY=1; the settings window turns it off for good)."));
  const QCommandLineOption lanName(
      QStringLiteral("lan-name"),
      QStringLiteral("The name players on this network see for this game (also KIVO_LAN_NAME; "
                     "default: the machine's name)."),
      QStringLiteral("name"));
  const QCommandLineOption language(
      QStringLiteral("language"),
      QStringLiteral("Show the windows in language <code> (a locale name such as de, fr or pt_BR; "
                     "also KIVO_LANGUAGE; default: the system's language)."),
      QStringLiteral("code"));

  const QCommandLineOption replay(
      QStringLiteral("replay"),
      QStringLiteral("Watch the replay in <file>, alone (a file named without an option opens "
                     "the same way, as a double-click on a replay does)."),
      QStringLiteral("file"));
  parser.addOptions(
      {help, version, oldSpeaker, port, noPortMapping, noDiscovery, lanName, language, replay});
  for (const QtOption& qt : kQtOptions) {
    QCommandLineOption option(QString::fromLatin1(qt.name));
    if (qt.takesValue) option.setValueName(QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  // The usage names the program as it was called, like every other line a shell prints for it.
  QString usage = parser.helpText();
  const QString called =
      arguments.isEmpty() ? QStringLiteral("kivo") : QFileInfo(arguments.constFirst()).fileName();
  usage.replace(0, usage.indexOf(QLatin1Char('\n')),
                QStringLiteral("Usage: %1 [options]").arg(called));

  if (!parser.parse(arguments)) return Refuse(parser.errorText(), usage);
  if (parser.isSet(help)) {
    KivoCommandLine result;
    result.Run = false;
    result.Output = usage + kEnvironmentAndFiles;
    return result;
  }
  if (parser.isSet(version)) {
    KivoCommandLine result;
    result.Run = false;
    result.Output = QStringLiteral("Kivo %1\n").arg(QStringLiteral(KIVO_VERSION));
    return result;
  }
  KivoCommandLine result;
  // The desktop passes the file a player double-clicked as the only argument. Anything else
  // there (an address typed where --port or the launcher was meant) is refused as before.
  const QStringList positional = parser.positionalArguments();
  if (positional.size() == 1 && !parser.isSet(replay) && QFileInfo(positional[0]).isFile()) {
    result.Options.ReplayFile = positional[0];
  } else if (!positional.isEmpty()) {
    return Refuse(QStringLiteral("Unexpected argument '%1'.").arg(positional.constFirst()), usage);
  }
  if (parser.isSet(replay)) {
    result.Options.ReplayFile = parser.value(replay);
    if (result.Options.ReplayFile.isEmpty()) {
      return Refuse(QStringLiteral("Missing file for --replay."), usage);
    }
  }
  result.Options.OldSpeaker =
      parser.isSet(oldSpeaker) ||
      environment.value(QStringLiteral("KIVO_OLD_SPEAKER")).toInt(nullptr, 0) == 1;
  const QString portEnvironment = environment.value(QStringLiteral("KIVO_PORT"));
  if (parser.isSet(port)) {
    const QString text = parser.value(port);
    const auto number = PortNumber(text);
    if (!number) {
      return Refuse(
          QStringLiteral("Invalid port '%1' for --port: give a number from 0 to 65535.").arg(text),
          usage);
    }
    result.Options.Port = *number;
    result.Options.PortChosen = true;
  } else if (!portEnvironment.isEmpty()) {
    const auto number = PortNumber(portEnvironment);
    if (!number) {
      return Refuse(QStringLiteral("Invalid port '%1' in KIVO_PORT: give a number from 0 to 65535.")
                        .arg(portEnvironment),
                    usage);
    }
    result.Options.Port = *number;
    result.Options.PortChosen = true;
  }
  result.Options.PortMapping =
      !parser.isSet(noPortMapping) &&
      environment.value(QStringLiteral("KIVO_NO_PORT_MAPPING")).toInt(nullptr, 0) != 1;
  result.Options.Discovery =
      !parser.isSet(noDiscovery) &&
      environment.value(QStringLiteral("KIVO_NO_DISCOVERY")).toInt(nullptr, 0) != 1;
  result.Options.LanName = parser.isSet(lanName)
                               ? parser.value(lanName)
                               : environment.value(QStringLiteral("KIVO_LAN_NAME"));
  result.Options.Language = parser.isSet(language)
                                ? parser.value(language)
                                : environment.value(QStringLiteral("KIVO_LANGUAGE"));
  const QString leaseText = environment.value(QStringLiteral("KIVO_PORT_MAPPING_LEASE"));
  if (!leaseText.isEmpty()) {
    const auto lease = PortNumber(leaseText);
    if (!lease || *lease == 0) {
      return Refuse(QStringLiteral("Invalid lease '%1' in KIVO_PORT_MAPPING_LEASE: give a number "
                                   "of seconds from 1 to 65535.")
                        .arg(leaseText),
                    usage);
    }
    result.Options.PortMappingLeaseSeconds = *lease;
  }
  return result;
}

QIcon KivoIcon() {
  // Every size the build drew (data/CMakeLists.txt) lies in a folder of its own; each file's
  // header tells the icon its size.
  QIcon icon;
  QDirIterator files(QStringLiteral(":/icons"), {QStringLiteral("com.omtu.Kivo.png")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) icon.addFile(files.next());
  return icon;
}

namespace {

// Completes the program after the launcher's first paint: the paint is seen here before it is
// handled, so the rest is made from a call queued behind it. An input event, a close, or an
// event of one of the network presence's sockets (a peer connecting) that comes first
// completes the program before it is handled, so nothing ever meets half a program. Other
// sockets (the end requests' pipe) pass: a signal in the first moments ends the program
// without making the rest of it.
class StartGate : public QObject {
 public:
  StartGate(QWidget* launcher, const QObject* network, std::function<void()> complete)
      : QObject(launcher), launcher_(launcher), network_(network), complete_(std::move(complete)) {
    qApp->installEventFilter(this);
  }
  ~StartGate() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Paint:
        if (watched == launcher_ && !queued_) {
          queued_ = true;
          QMetaObject::invokeMethod(
              this, [this] { complete_(); }, Qt::QueuedConnection);
        }
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Close:
        complete_();
        break;
      case QEvent::SockAct:
        for (const QObject* o = watched; o != nullptr; o = o->parent()) {
          if (o == network_) {
            complete_();
            break;
          }
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget* launcher_;
  const QObject* network_;
  std::function<void()> complete_;
  bool queued_ = false;
};

}  // namespace

KivoProgram::KivoProgram(const KivoOptions& options, Start start) : options_(options) {
  Presence =
      std::make_unique<NetworkPresence>(options.Port, options.PortChosen, options.FallbackPort);
  Form1 = std::make_unique<TForm1>(*Presence);
  if (start == Start::AtOnce) {
    Complete();
  } else {
    gate_ = new StartGate(Form1.get(), Presence.get(), [this] {
      if (Standing()) return;
      Complete();
      // The message loop runs already, which is the scene timer's moment: the court is built
      // now, so that the click or key being handled finds a ball to serve.
      if (Standing()) frm->Timer2Timer();
    });
  }
}

void KivoProgram::Complete() {
  // An end that came first (a signal before the first paint) leaves the rest unmade.
  if (Standing() || Presence->Finished()) return;
  // The gate goes once this call returns, not under its own feet.
  if (gate_) gate_->deleteLater();
  gate_ = nullptr;
  const KivoOptions& options = options_;
  // Every window's icon, the launcher's too: the title bar and the task switcher take it when
  // it comes; the first paint does not wait for its images.
  QApplication::setWindowIcon(KivoIcon());
  Tones = KivoSoundEngine::ForProgram(options.OldSpeaker);
  frm = std::make_unique<Tfrm>(Keys);
  Form17 = std::make_unique<TForm17>(frm.get());
  Form1->frm = frm.get();
  Form1->Form17 = Form17.get();
  frm->ProgramEnding = [launcher = Form1.get()] { return launcher->Ending(); };
  QObject::connect(frm.get(), &Tfrm::NetworkMatchClosed, Form1.get(), &TForm1::NetworkReset);
  frm->Form17 = Form17.get();
  frm->match.Link = Form1->Link;
  Form1->AttachLink();
  frm->match.Tones = Tones.get();
  Replays = std::make_unique<ReplayList>(Tones.get(), [this] { return frm->match.SoundOn; });
  QObject::connect(Form1->ReplaysButton, &QPushButton::clicked, [this] { ShowReplays(); });

  // The router is asked once the windows stand; the stored choice counts unless the command
  // line said no for this run.
  if (!options.PortMapping) Form17->LockPortMapping();
  const std::uint32_t lease = options.PortMappingLeaseSeconds;
  Form17->OnPortMappingChanged = [this, lease](bool on) { Presence->SetPortMapping(on, lease); };
  Presence->SetPortMapping(options.PortMapping && Form17->PortMappingChosen(), lease);

  // Answering players who look for games: the same, the stored choice unless the command line
  // said no.
  Presence->LanName = options.LanName;
  if (!options.Discovery) Form17->LockDiscovery();
  Form17->OnDiscoveryChanged = [this](bool on) { Presence->SetDiscovery(on); };
  Presence->SetDiscovery(options.Discovery && Form17->DiscoveryChosen());
}

void KivoProgram::ShowReplays() {
  // Already open, it reads the folder again: a match may have ended since.
  if (Replays->isVisible()) Replays->Refill();
  Replays->show();
  Replays->raise();
  Replays->activateWindow();
}

KivoProgram::~KivoProgram() {
  EndInOrder();
  // The game window's timers reach the other windows; stop them before anything goes.
  if (frm) frm->StopTicks();
  Replays.reset();
  Form17.reset();
  frm.reset();
  Form1.reset();
  Presence.reset();
}

void KivoProgram::EndInOrder() {
  if (Presence->Finished()) return;
  if (frm) frm->StopTicks();
  Presence->Finish();
}

void KivoProgram::EndOnRequest() {
  kivo::KivoApplication::DecideEnd();
  // The windows go out of the way at once, as on a quit, but no window is closed: closing the
  // game window would ask its question, and in a match would queue the client's "win", which
  // the end then sends or drops depending on whether the event loop gets to write it first.
  // Without it the other player always sees what a quit shows: the connection dropped.
  if (Form17) Form17->hide();
  if (frm) frm->hide();
  Form1->hide();
  if (Replays) {
    Replays->hide();
    for (ReplayPlayer* player : Replays->Players()) player->hide();
  }
  // Every event loop ends, a modal box's too, and none starts again; aboutToQuit follows.
  QCoreApplication::exit(0);
}
