#include "kivo_app.h"

#include <QCommandLineParser>
#include <QDirIterator>
#include <QFileInfo>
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
  const QCommandLineOption replay(
      QStringLiteral("replay"),
      QStringLiteral("Watch the replay in <file>, alone (a file named without an option opens "
                     "the same way, as a double-click on a replay does)."),
      QStringLiteral("file"));
  parser.addOptions({help, version, oldSpeaker, port, noPortMapping, noDiscovery, lanName, replay});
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
    result.Output = usage;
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

KivoProgram::KivoProgram(const KivoOptions& options) {
  Tones = KivoSoundEngine::ForProgram(options.OldSpeaker);
  Presence =
      std::make_unique<NetworkPresence>(options.Port, options.PortChosen, options.FallbackPort);
  Form1 = std::make_unique<TForm1>(*Presence);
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
  QObject::connect(frm->Replays1, &QAction::triggered, [this] { ShowReplays(); });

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
  frm->StopTicks();
  Replays.reset();
  Form17.reset();
  frm.reset();
  Form1.reset();
  Presence.reset();
}

void KivoProgram::EndInOrder() {
  if (Presence->Finished()) return;
  frm->StopTicks();
  Presence->Finish();
}

void KivoProgram::EndOnRequest() {
  kivo::KivoApplication::DecideEnd();
  // The windows go out of the way at once, as on a quit, but no window is closed: closing the
  // game window would ask its question, and in a match would queue the client's "win", which
  // the end then sends or drops depending on whether the event loop gets to write it first.
  // Without it the other player always sees what a quit shows: the connection dropped.
  Form17->hide();
  frm->hide();
  Form1->hide();
  Replays->hide();
  for (ReplayPlayer* player : Replays->Players()) player->hide();
  // Every event loop ends, a modal box's too, and none starts again; aboutToQuit follows.
  QCoreApplication::exit(0);
}
