// The command line's decision, made before any window exists: whether the game runs, with which
// options, or what is printed and with which exit status. Also the window icon the program
// carries.
#include <QtTest>

#include "kivo_app.h"

namespace {

// The current row's command line ("arguments" after the program's name, and "environment"),
// parsed.
KivoCommandLine ParseRow() {
  // QFETCH looks the columns up by name in the row now running, so a test may call this only if
  // its data function declares both "arguments" and "environment" as QStringList.
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, environment);
  // Starts empty instead of copying the system's environment, so a KIVO_PORT set on the machine
  // running the tests can't change a row's result.
  QProcessEnvironment variables;
  for (const QString& assignment : environment) {
    // Splits at the first '=', so a value may hold further ones. "KIVO_PORT=" sets the variable to
    // an empty value, which is not the same as leaving it out. Each assignment in a row needs its
    // '='.
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    variables.insert(assignment.left(eq), assignment.mid(eq + 1));
  }
  // The parser expects the program's name as the first element, as in argv; the usage line takes
  // its name from there.
  return ParseKivoOptions(QStringList{"kivo"} + arguments, variables);
}

// A text without a newline comes back whole, and an empty text gives an empty line, which is what
// the rows expect of a stream that stays silent.
QString FirstLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0); }

}  // namespace

class TestCommandLine : public QObject {
  Q_OBJECT
 private slots:
  // Lines that start the game, and the options they give.
  void runs_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("oldSpeaker");
    QTest::addColumn<int>("port");
    const QStringList none;
    QTest::newRow("no options") << QStringList{} << none << false << 23;
    QTest::newRow("--old-speaker") << QStringList{"--old-speaker"} << none << true << 23;
    QTest::newRow("KIVO_OLD_SPEAKER=1")
        << QStringList{} << QStringList{"KIVO_OLD_SPEAKER=1"} << true << 23;
    // The variable's value counts, not its presence: "0" leaves the option off.
    QTest::newRow("KIVO_OLD_SPEAKER=0")
        << QStringList{} << QStringList{"KIVO_OLD_SPEAKER=0"} << false << 23;
    QTest::newRow("--port N") << QStringList{"--port", "2323"} << none << false << 2323;
    QTest::newRow("--port=N") << QStringList{"--port=4000"} << none << false << 4000;
    // Zero is a valid port here and is handed on unchanged, not replaced by the default 23.
    QTest::newRow("any free port") << QStringList{"--port", "0"} << none << false << 0;
    QTest::newRow("lowest port") << QStringList{"--port", "1"} << none << false << 1;
    QTest::newRow("highest port") << QStringList{"--port", "65535"} << none << false << 65535;
    // Read as decimal: taken as octal, "023" would give 19.
    QTest::newRow("leading zero") << QStringList{"--port", "023"} << none << false << 23;
    QTest::newRow("KIVO_PORT") << QStringList{} << QStringList{"KIVO_PORT=5000"} << false << 5000;
    // An empty variable counts as unset and gives the default, while an empty value after --port
    // is refused (see answers_data).
    QTest::newRow("empty KIVO_PORT") << QStringList{} << QStringList{"KIVO_PORT="} << false << 23;
    QTest::newRow("--port wins over KIVO_PORT")
        << QStringList{"--port", "6000"} << QStringList{"KIVO_PORT=5000"} << false << 6000;
    // The variable is not even complained about when the option decides; without the option, a bad
    // one ends the program with status 2.
    QTest::newRow("--port wins over a bad KIVO_PORT")
        << QStringList{"--port", "6000"} << QStringList{"KIVO_PORT=x"} << false << 6000;
    QTest::newRow("both options") << QStringList{"--port", "2323", "--old-speaker"} << none << true
                                  << 2323;
    // Covers a value in the next argument, a value after '=' and no value at all. "offscreen" has
    // to be taken together with -platform, or it would be refused as an unexpected argument.
    QTest::newRow("Qt's own options pass")
        << QStringList{"-platform", "offscreen", "-style=fusion", "-reverse"} << none << false
        << 23;
  }
  void runs() {
    QFETCH(bool, oldSpeaker);
    QFETCH(int, port);
    const KivoCommandLine line = ParseRow();
    // Checked first, so that a row wrongly refused fails with the refusal's own text.
    QVERIFY2(line.Run, qPrintable(line.Errors));
    QCOMPARE(line.Output, QString());
    QCOMPARE(line.Errors, QString());
    QCOMPARE(line.Options.OldSpeaker, oldSpeaker);
    QCOMPARE(int(line.Options.Port), port);
  }

  // Only a port the player named is kept where it cannot be listened on; the default, even
  // when written out as 23, is not chosen unless named.
  void portChosen_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("chosen");
    const QStringList none;
    QTest::newRow("no options") << QStringList{} << none << false;
    QTest::newRow("--port 23") << QStringList{"--port", "23"} << none << true;
    QTest::newRow("KIVO_PORT=23") << QStringList{} << QStringList{"KIVO_PORT=23"} << true;
    QTest::newRow("empty KIVO_PORT") << QStringList{} << QStringList{"KIVO_PORT="} << false;
    QTest::newRow("--port 0") << QStringList{"--port", "0"} << none << true;
  }
  void portChosen() {
    QFETCH(bool, chosen);
    const KivoCommandLine line = ParseRow();
    QVERIFY(line.Run);
    QCOMPARE(line.Options.PortChosen, chosen);
    QCOMPARE(int(line.Options.FallbackPort), 2323);
  }

  // Lines that answer and end the program: exit status and the first line on each stream.
  void answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");
    const QStringList none;
    const QString usage = QStringLiteral("Usage: kivo [options]");
    QTest::newRow("--help") << QStringList{"--help"} << none << 0 << usage << QString();
    QTest::newRow("-h") << QStringList{"-h"} << none << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << none << 0 << "Kivo 5.2" << QString();
    QTest::newRow("-v") << QStringList{"-v"} << none << 0 << "Kivo 5.2" << QString();
    // Help is still given when only the environment is bad; a bad option beside --help, two rows
    // on, is refused.
    QTest::newRow("--help with a bad KIVO_PORT")
        << QStringList{"--help"} << QStringList{"KIVO_PORT=x"} << 0 << usage << QString();
    QTest::newRow("unknown option")
        << QStringList{"--fast"} << none << 2 << QString() << "kivo: Unknown option 'fast'.";
    QTest::newRow("unknown option beside --help") << QStringList{"--help", "--fast"} << none << 2
                                                  << QString() << "kivo: Unknown option 'fast'.";
    QTest::newRow("argument") << QStringList{"192.168.0.2"} << none << 2 << QString()
                              << "kivo: Unexpected argument '192.168.0.2'.";
    QTest::newRow("--port without a value")
        << QStringList{"--port"} << none << 2 << QString() << "kivo: Missing value after '--port'.";
    QTest::newRow("value for a flag") << QStringList{"--old-speaker=1"} << none << 2 << QString()
                                      << "kivo: Unexpected value after '--old-speaker'.";
    const QString bad =
        QStringLiteral("kivo: Invalid port '%1' for --port: give a number from 0 to 65535.");
    // Only plain ASCII digits within range pass: 65536 is one too many, the twenty nines exceed
    // even 64 bits, and the last value is full-width digits, which Unicode also counts as digits.
    for (const char* value :
         {"65536", "-1", "+23", " 23", "23x", "0x17", "", "2.5", "99999999999999999999", "２３"}) {
      const QString text = QString::fromUtf8(value);
      QTest::addRow("--port '%s'", value)
          << QStringList{"--port", text} << none << 2 << QString() << bad.arg(text);
    }
    // The message names the variable instead of --port, so the player knows which of the two to
    // correct.
    QTest::newRow("bad KIVO_PORT")
        << QStringList{} << QStringList{"KIVO_PORT=telnet"} << 2 << QString()
        << "kivo: Invalid port 'telnet' in KIVO_PORT: give a number from 0 to 65535.";
    QTest::newRow("KIVO_PORT out of range")
        << QStringList{} << QStringList{"KIVO_PORT=70000"} << 2 << QString()
        << "kivo: Invalid port '70000' in KIVO_PORT: give a number from 0 to 65535.";
  }
  void answers() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    const KivoCommandLine line = ParseRow();
    QVERIFY(!line.Run);
    QCOMPARE(line.ExitCode, exitCode);
    QCOMPARE(FirstLine(line.Output), output);
    QCOMPARE(FirstLine(line.Errors), errors);
    // A refusal shows the usage after what is wrong; --help shows every option.
    const QString usageText = exitCode == 0 ? line.Output : line.Errors;
    // The --version rows are left out because they print no usage; so is the "-h" row, since only
    // the long spelling is looked for.
    if (exitCode == 2 || arguments.contains(QStringLiteral("--help"))) {
      QVERIFY2(usageText.contains(QStringLiteral("Usage: kivo [options]")), qPrintable(usageText));
      QVERIFY(usageText.contains(QStringLiteral("--old-speaker")));
      QVERIFY(usageText.contains(QStringLiteral("--port <port>")));
      // Qt's options are accepted but not listed.
      QVERIFY(!usageText.contains(QStringLiteral("platform")));
    }
    QVERIFY(usageText.endsWith(QLatin1Char('\n')));
  }

  // The router request: on unless the option or the variable turns it off; the lease the
  // variable asks for, and a bad one refused.
  void portMapping_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("mapping");
    QTest::addColumn<int>("lease");
    const QStringList none;
    QTest::newRow("default") << none << none << true << true << 3600;
    QTest::newRow("--no-port-mapping")
        << QStringList{"--no-port-mapping"} << none << true << false << 3600;
    QTest::newRow("KIVO_NO_PORT_MAPPING=1")
        << none << QStringList{"KIVO_NO_PORT_MAPPING=1"} << true << false << 3600;
    QTest::newRow("KIVO_NO_PORT_MAPPING=0")
        << none << QStringList{"KIVO_NO_PORT_MAPPING=0"} << true << true << 3600;
    QTest::newRow("short lease") << none << QStringList{"KIVO_PORT_MAPPING_LEASE=5"} << true << true
                                 << 5;
    for (const char* bad : {"0", "-5", "1h", "65536"}) {
      // The last two values only fill their columns: a refused row returns before mapping and
      // lease are compared.
      QTest::addRow("lease '%s'", bad)
          << none << QStringList{QStringLiteral("KIVO_PORT_MAPPING_LEASE=") + bad} << false << true
          << 0;
    }
  }
  void portMapping() {
    QFETCH(bool, runs);
    QFETCH(bool, mapping);
    QFETCH(int, lease);
    const KivoCommandLine line = ParseRow();
    QCOMPARE(line.Run, runs);
    if (!runs) {
      QCOMPARE(line.ExitCode, 2);
      QVERIFY2(line.Errors.startsWith(QStringLiteral("kivo: Invalid lease")),
               qPrintable(line.Errors));
      return;
    }
    QCOMPARE(line.Options.PortMapping, mapping);
    QCOMPARE(int(line.Options.PortMappingLeaseSeconds), lease);
  }

  // The windows' language: the option, else the variable, else the system's (empty).
  void language_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("language");
    const QStringList none;
    QTest::newRow("the system's") << none << none << 0 << QString();
    QTest::newRow("--language") << QStringList{"--language", "pt_BR"} << none << 0 << "pt_BR";
    QTest::newRow("KIVO_LANGUAGE") << none << QStringList{"KIVO_LANGUAGE=he"} << 0 << "he";
    QTest::newRow("the option wins")
        << QStringList{"--language=pl"} << QStringList{"KIVO_LANGUAGE=fr"} << 0 << "pl";
    QTest::newRow("without a value") << QStringList{"--language"} << none << 2 << QString();
  }
  void language() {
    QFETCH(int, exitCode);
    QFETCH(QString, language);
    const KivoCommandLine line = ParseRow();
    QCOMPARE(line.Run, exitCode == 0);
    QCOMPARE(line.ExitCode, exitCode);
    if (line.Run) QCOMPARE(line.Options.Language, language);
  }

  // A replay to watch: named by --replay, or alone as the desktop's double-click passes it.
  // An argument alone that is not a file stays refused (an address typed there, say); a missing
  // or bad file named by --replay is the player's to report, in a box.
  void replayFile_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("replay");  // empty: no replay; "!" + text: refused with text
    const QStringList none;
    const QString existing = QCoreApplication::applicationFilePath();
    QTest::newRow("no replay") << QStringList{} << none << QString();
    QTest::newRow("--replay FILE")
        << QStringList{"--replay", "/no/such.kivoreplay"} << none << "/no/such.kivoreplay";
    QTest::newRow("--replay=FILE")
        << QStringList{"--replay=a b.kivoreplay"} << none << "a b.kivoreplay";
    QTest::newRow("a file alone") << QStringList{existing} << none << existing;
    QTest::newRow("a file alone with options")
        << QStringList{"--port", "0", existing} << none << existing;
    QTest::newRow("a missing file alone") << QStringList{"/no/such.kivoreplay"} << none
                                          << "!kivo: Unexpected argument '/no/such.kivoreplay'.";
    QTest::newRow("two files") << QStringList{existing, existing} << none
                               << QStringLiteral("!kivo: Unexpected argument '%1'.").arg(existing);
    QTest::newRow("--replay and a file")
        << QStringList{"--replay", existing, existing} << none
        << QStringLiteral("!kivo: Unexpected argument '%1'.").arg(existing);
    QTest::newRow("--replay=") << QStringList{"--replay="} << none
                               << "!kivo: Missing file for --replay.";
    QTest::newRow("--replay without a value")
        << QStringList{"--replay"} << none << "!kivo: Missing value after '--replay'.";
  }
  void replayFile() {
    QFETCH(QString, replay);
    const KivoCommandLine line = ParseRow();
    if (replay.startsWith(QLatin1Char('!'))) {
      QVERIFY(!line.Run);
      QCOMPARE(line.ExitCode, 2);
      QCOMPARE(FirstLine(line.Errors), replay.mid(1));
      return;
    }
    QVERIFY2(line.Run, qPrintable(line.Errors));
    QCOMPARE(line.Options.ReplayFile, replay);
  }

  // The usage names the program by the name it was started with, whatever its folder.
  void usageNamesTheProgram() {
    const KivoCommandLine line = ParseKivoOptions({"/usr/bin/kivo", "--help"}, {});
    QCOMPARE(FirstLine(line.Output), QStringLiteral("Usage: kivo [options]"));
  }

  // The embedded icon is the drawn one in every size: a red paddle at the left, the black court
  // around it, transparent corners.
  void iconCarriesEverySize() {
    const QIcon icon = KivoIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
      // Asked for separately because pixmap() can scale a larger image down, which would hide a
      // missing size.
      QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
      const QImage image = icon.pixmap(QSize(size, size)).toImage();
      QCOMPARE(image.size(), QSize(size, size));
      // Points are given on a 128 by 128 grid and scaled to the size at hand: (23, 50) is pixel
      // (2, 6) at 16 and (46, 100) at 256.
      const auto at = [&](double x, double y) {
        return image.pixelColor(int(x * size / 128), int(y * size / 128));
      };
      QCOMPARE(at(0, 0).alpha(), 0);
      // Small sizes blend the paddle's edge into the court: red, if darker.
      const QColor paddle = at(23, 50);
      QVERIFY2(paddle.red() > 150 && paddle.green() < 60 && paddle.blue() < 60,
               qPrintable(paddle.name()));
      const QColor court = at(40, 30);
      // Fully opaque, but only nearly black, which leaves room for blending at small sizes.
      QVERIFY2(court.alpha() == 255 && court.lightness() < 30, qPrintable(court.name()));
    }
  }
};

QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
