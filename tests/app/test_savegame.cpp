// Saving and loading a match through the game window's menu, and the winning score kept across
// program starts: a real game window, headless, over a settings file in a private folder.
// Error reports are taken from the message boxes they would show.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "file_size_limit.h"
#include "kivo_main.h"
#include "kivo_settings.h"
#include "message_box.h"
#include "private_settings.h"
#include "registry_key.h"

using kivo::Match;

namespace {

// A game window after program start, its scene built; not in front, so nothing moves.
struct Game {
  Game() : frm(keys) { QTRY_VERIFY(frm.match.Ball); }
  ~Game() { frm.Timer1->stop(); }
  Match& m() { return frm.match; }
  kivo::KeyboardStateTracker keys;
  Tfrm frm;
};

struct ErrorBoxes {
  ErrorBoxes() {
    kivo::SetMessageBoxResponder([this](kivo::BoxKind kind, const QString& text) {
      if (kind == kivo::BoxKind::Error) texts << text;
      return false;
    });
  }
  ~ErrorBoxes() { kivo::SetMessageBoxResponder({}); }
  QStringList texts;
};

QString File() { return kivo::RegistryKey::Location(); }

QByteArray Contents() {
  QFile f(File());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QByteArray& text) {
  QDir().mkpath(QFileInfo(File()).absolutePath());
  QFile f(File());
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

// A complete saved match as a person might have edited it; `change` ("name=value") replaces
// the line of that name.
QByteArray SavedMatch(const QByteArray& change = {}) {
  QByteArrayList lines{"x=100",        "y=200",        "speed=-75", "slope=3",
                       "AIpos=-40",    "Playerpos=60", "AIScore=3", "PlayerScore=4",
                       "difficulty=2", "fromplayer=1"};
  const QByteArray name = change.left(change.indexOf('=') + 1);
  for (QByteArray& l : lines) {
    if (!name.isEmpty() && l.startsWith(name)) l = change;
  }
  return "[General]\n" + lines.join('\n') + "\n";
}

// Everything a load may change.
struct MatchState {
  kivo::TPoint pos;
  double speed, slope;
  std::int32_t aiPos, playerPos, aiScore, playerScore, ballSpeed, skill;
  std::uint8_t difficulty;
  bool fromPlayer;
  bool operator==(const MatchState&) const = default;
};

MatchState StateOf(const Match& m) {
  return {m.Ball->GetPos(),  m.Ball->Speed,   m.Ball->Slope,       m.AISide->Pos,
          m.PlayerSide->Pos, m.AISide->Score, m.PlayerSide->Score, m.BallSpeed,
          m.AISide->Skill,   m.Difficulty,    m.FromPlayer};
}

void SetUpRally(Match& m) {
  m.Ball->SetPos({150, 90});
  m.Ball->Speed = -75;  // a leftward rally
  m.Ball->Slope = -2;
  m.AISide->Pos = 11;
  m.PlayerSide->Pos = -22;
  m.AISide->Score = 1;
  m.PlayerSide->Score = 2;
  m.Difficulty = 1;
  m.SetDifficulty();
  m.Ball->Speed = -75;
  m.FromPlayer = false;
}

}  // namespace

class TestSaveGame : public QObject {
  Q_OBJECT

 private slots:
  void init() { kivo::test::UsePrivateSettings(dir_); }

  void freshProfile() {
    Game g;
    QCOMPARE(g.m().WinScore, 5);
    QVERIFY(!QFile::exists(File()));  // nothing is created at start

    // Load Game with nothing saved: the first value is missing. The ball is paused, its square
    // erased and drawn again by the next frame; nothing else changes.
    ErrorBoxes boxes;
    const MatchState before = StateOf(g.m());
    const kivo::TPoint ball = g.m().Ball->GetPos();
    kivo::QtCanvas& court = g.frm.CourtCanvas();
    QTRY_COMPARE(court.Pixel(ball.X + 5, ball.Y + 5), kivo::kWhite);
    g.frm.LoadGame1->trigger();
    QCOMPARE(boxes.texts, QStringList{"Failed to get data for 'y'"});
    QCOMPARE(court.Pixel(ball.X + 5, ball.Y + 5), kivo::kBlack);
    QVERIFY(!g.m().Ball->Running);
    QVERIFY(StateOf(g.m()) == before);
    QVERIFY(QFile::exists(File()));  // the load created the key
    QTRY_COMPARE(court.Pixel(ball.X + 5, ball.Y + 5), kivo::kWhite);
  }

  void saveAndLoadThroughTheMenu_data() {
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("slope");
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<bool>("fromPlayer");
    QTest::addColumn<int>("savedSpeed");
    QTest::addColumn<int>("savedSlope");
    QTest::newRow("rightward, Heroic") << 100.0 << 2.5 << 2 << true << 100 << 2;
    QTest::newRow("leftward rally, Normal") << -75.0 << -3.5 << 1 << false << -75 << -4;
    QTest::newRow("Legendary, fraction") << 140.4 << 0.5 << 3 << true << 140 << 0;
  }
  void saveAndLoadThroughTheMenu() {
    QFETCH(double, speed);
    QFETCH(double, slope);
    QFETCH(int, difficulty);
    QFETCH(bool, fromPlayer);
    QFETCH(int, savedSpeed);
    QFETCH(int, savedSlope);
    Game g;
    Match& m = g.m();
    m.Ball->SetPos({100, 200});
    m.Ball->Speed = speed;
    m.Ball->Slope = slope;
    m.AISide->Pos = -40;
    m.PlayerSide->Pos = 60;
    m.AISide->Score = 3;
    m.PlayerSide->Score = 4;
    m.Difficulty = static_cast<std::uint8_t>(difficulty);
    m.FromPlayer = fromPlayer;
    m.Ball->Running = true;
    ErrorBoxes boxes;
    g.frm.SaveGame1->trigger();
    QVERIFY(m.Ball->Running);  // saving does not pause

    QSettings file(File(), QSettings::IniFormat);
    const QStringList names{"x",         "y",       "speed",       "slope",      "AIpos",
                            "Playerpos", "AIScore", "PlayerScore", "difficulty", "fromplayer"};
    const QList<int> values{100, 200, savedSpeed, savedSlope, -40,
                            60,  3,   4,          difficulty, fromPlayer ? 1 : 0};
    for (int i = 0; i < names.size(); ++i) QCOMPARE(file.value(names[i]).toInt(), values[i]);

    // Play on, then load: the saved match comes back, paused, and leaves at the level's speed
    // toward the right whatever the sign saved.
    SetUpRally(m);
    m.Difficulty = 0;
    m.Ball->Running = true;
    g.frm.LoadGame1->trigger();
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(!m.Ball->Running);
    QCOMPARE(m.Ball->GetPos(), (kivo::TPoint{100, 200}));
    QCOMPARE(m.Ball->Slope, double(savedSlope));
    QCOMPARE(m.AISide->Pos, -40);
    QCOMPARE(m.PlayerSide->Pos, 60);
    QCOMPARE(m.AISide->Score, 3);
    QCOMPARE(m.PlayerSide->Score, 4);
    QCOMPARE(int(m.Difficulty), difficulty);
    QCOMPARE(m.FromPlayer, fromPlayer);
    const kivo::Level& level = kivo::kLevels[static_cast<std::size_t>(difficulty)];
    QCOMPARE(m.BallSpeed, level.BallSpeed);
    QCOMPARE(m.AISide->Skill, level.Skill);
    QCOMPARE(m.Ball->Speed, double(level.BallSpeed));
    QCOMPARE(MenuCaption(g.frm.Pausep1), QStringLiteral("Pause (p)"));  // the caption stays
  }

  void valuesEditedByHand_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<int>("ballSpeed");
    QTest::addColumn<int>("skill");
    QTest::addColumn<bool>("fromPlayer");
    // Level 7 is no level: speed and skill stay what they were (here Normal's, 75 and 0).
    QTest::newRow("difficulty 7") << QByteArray("difficulty=7") << 7 << 75 << 0 << true;
    QTest::newRow("difficulty's low 8 bits")
        << QByteArray("difficulty=258") << 2 << 100 << 3 << true;
    QTest::newRow("difficulty's eighth bit")
        << QByteArray("difficulty=130") << 130 << 75 << 0 << true;
    QTest::newRow("fromplayer 5") << QByteArray("fromplayer=5") << 2 << 100 << 3 << true;
    QTest::newRow("fromplayer 0") << QByteArray("fromplayer=0") << 2 << 100 << 3 << false;
  }
  void valuesEditedByHand() {
    QFETCH(QByteArray, line);
    QFETCH(int, difficulty);
    QFETCH(int, ballSpeed);
    QFETCH(int, skill);
    QFETCH(bool, fromPlayer);
    WriteFile(SavedMatch(line));
    // An unexpected error report goes to the responder, never to a real box nobody closes.
    ErrorBoxes boxes;
    Game g;
    SetUpRally(g.m());
    g.frm.LoadGame1->trigger();
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(int(g.m().Difficulty), difficulty);
    QCOMPARE(g.m().BallSpeed, ballSpeed);
    QCOMPARE(g.m().AISide->Skill, skill);
    QCOMPARE(g.m().Ball->Speed, double(ballSpeed));
    QCOMPARE(g.m().FromPlayer, fromPlayer);
  }

  // A saved match with one bad value loads nothing at all.
  void badSavedMatchChangesNothing_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("text") << SavedMatch("AIScore=abc") << "Invalid data type for 'AIScore'";
    QTest::newRow("last value missing")
        << SavedMatch().replace("fromplayer=1\n", "") << "Failed to get data for 'fromplayer'";
    QTest::newRow("beyond 32 bits")
        << SavedMatch("speed=5000000000") << "Failed to get data for 'speed'";
    QTest::newRow("list") << SavedMatch("difficulty=1, 2") << "Invalid data type for 'difficulty'";
  }
  void badSavedMatchChangesNothing() {
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    WriteFile(file);
    Game g;
    SetUpRally(g.m());
    g.m().Ball->Running = true;
    const MatchState before = StateOf(g.m());
    ErrorBoxes boxes;
    g.frm.LoadGame1->trigger();
    QCOMPARE(boxes.texts, QStringList{error});
    QVERIFY(!g.m().Ball->Running);
    QVERIFY(StateOf(g.m()) == before);
  }

  void refusedSaveKeepsThePreviousMatch() {
    Game g;
    SetUpRally(g.m());
    g.frm.SaveGame1->trigger();
    const QByteArray saved = Contents();
    const MatchState first = StateOf(g.m());

    g.m().Ball->SetPos({400, 300});
    g.m().AISide->Score = 9;
    ErrorBoxes boxes;
    {
      const kivo::test::FileSizeLimit limit(static_cast<rlim_t>(saved.size() - 1));
      g.frm.SaveGame1->trigger();
    }
    QCOMPARE(boxes.texts, QStringList{"Failed to set data for 'x'"});
    QCOMPARE(Contents(), saved);
    g.frm.LoadGame1->trigger();
    QCOMPARE(g.m().Ball->GetPos(), first.pos);
    QCOMPARE(g.m().AISide->Score, first.aiScore);
  }

  void storedWinScoreAtStart_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("winScore");
    QTest::addColumn<QString>("error");
    QTest::newRow("stored") << QByteArray("[General]\nwinscore=12\n") << 12 << QString();
    QTest::newRow("out of range, taken as it is")
        << QByteArray("[General]\nwinscore=0\n") << 0 << QString();
    QTest::newRow("key without the value") << QByteArray("[General]\nx=1\n") << 5 << QString();
    QTest::newRow("text") << QByteArray("[General]\nwinscore=abc\n") << 5
                          << "Invalid data type for 'winscore'";
  }
  void storedWinScoreAtStart() {
    QFETCH(QByteArray, file);
    QFETCH(int, winScore);
    QFETCH(QString, error);
    WriteFile(file);
    ErrorBoxes boxes;
    Game g;
    QCOMPARE(g.m().WinScore, winScore);
    QCOMPARE(boxes.texts, error.isEmpty() ? QStringList() : QStringList{error});
    // The rest of the creation ran: the keys are bound and the sound is on.
    QCOMPARE(int(g.m().KeyP1Up), 38);
    QCOMPARE(int(g.m().KeyP1Down), 40);
    QCOMPARE(int(g.m().KeyP2Up), 87);
    QCOMPARE(int(g.m().KeyP2Down), 83);
    QVERIFY(g.m().SoundOn);
  }

  void winScoreSurvivesARestart() {
    {
      Game g;
      TForm17 settings(&g.frm);
      settings.SpinEdit1->SetValue(12);
      QCOMPARE(g.m().WinScore, 12);
    }
    Game next;
    QCOMPARE(next.m().WinScore, 12);
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(TestSaveGame)
#include "test_savegame.moc"
