// A replay shows exactly what the court showed: matches of every kind are recorded while they
// are played, and the replay's frames are compared with the live ones, pixel for pixel, tick by
// tick and at seeks in any order (from a whole repaint and from the court's kept copies).
#include <QRandomGenerator>
#include <QtTest>
#include <functional>
#include <memory>

#include "kivo_savegame.h"
#include "netplay_peers.h"
#include "private_settings.h"
#include "replay_court_qt.h"
#include "replay_frames.h"
#include "replay_reader.h"

using namespace kivo;
using namespace kivo::test;

namespace {

// Keys held in a pattern that changes every few ticks, as a player's would.
void PlayKeys(CourtWindow& w, const Match& m, int tick) {
  w.ReleaseKeys();
  switch ((tick / 23) % 5) {
    case 0:
      w.Hold(m.KeyP1Up);
      break;
    case 1:
      w.Hold(m.KeyP1Down);
      w.Hold(m.KeyP2Up);
      break;
    case 3:
      w.Hold(m.KeyP2Down);
      break;
    default:
      break;
  }
}

// A court that keeps no copies: every seek paints from a whole repaint.
class PlainCourt final : public IReplayCourt {
 public:
  explicit PlainCourt(QSize size) : canvas(size) {}
  ICanvas& Canvas() override { return canvas; }
  void Resize(int width, int height) override { canvas.Resize(QSize(width, height)); }
  QtCanvas canvas;
};

std::unique_ptr<ReplayReader> OpenRecorded(const Recording& r) {
  std::string error;
  auto reader = ReplayReader::Open(r.sink.file, error);
  if (!reader) qWarning("%s", error.c_str());
  return reader;
}

// Every tick in order, then seeks in a random order, on both kinds of court.
void CompareFrames(const ReplayReader& replay, const std::vector<std::size_t>& live) {
  QCOMPARE(replay.TickCount(), static_cast<std::int64_t>(live.size()));
  QtReplayCourt court;
  ReplayPainter painter(replay, court);
  for (std::size_t t = 0; t < live.size(); ++t) {
    painter.Show(static_cast<std::int64_t>(t));
    if (Fingerprint(court.Image()) != live[t]) {
      QFAIL(qPrintable(
          QStringLiteral("tick %1 of %2 differs, played in order").arg(t).arg(live.size())));
    }
  }
  PlainCourt plain(QSize(1, 1));
  ReplayPainter plainPainter(replay, plain);
  QRandomGenerator random(7);
  for (int i = 0; i < 40; ++i) {
    const auto t = static_cast<std::int64_t>(random.bounded(static_cast<quint32>(live.size())));
    painter.Show(t);
    plainPainter.Show(t);
    const auto want = live[static_cast<std::size_t>(t)];
    if (Fingerprint(court.Image()) != want || Fingerprint(plain.canvas.Image()) != want) {
      QFAIL(qPrintable(QStringLiteral("tick %1 differs after a seek (kept copies: %2)")
                           .arg(t)
                           .arg(court.KeptCount())));
    }
  }
}

}  // namespace

class TestReplayFrames : public QObject {
  Q_OBJECT
 private slots:
  void init() { UsePrivateSettings(dir_); }

  // Local matches, with the events that repaint the court in their middle.
  void localMatch_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("ticks");
    QTest::newRow("single player, trail") << "single" << 1500;
    QTest::newRow("single player, Legendary, no trail") << "legendary" << 1200;
    QTest::newRow("two players") << "two" << 1200;
    QTest::newRow("resized twice mid-match") << "resize" << 1200;
    QTest::newRow("countdown first") << "countdown" << 600;
    QTest::newRow("saved and loaded mid-match") << "saveload" << 1200;
    QTest::newRow("paused and resumed") << "pause" << 800;
    QTest::newRow("long enough for kept copies") << "long" << 4500;
    // Ticks of far more operations than the ones before (the longest trail the settings
    // allow): the capture grows mid-block.
    QTest::newRow("trail of 250 from the 250th tick") << "longtrail" << 700;
  }
  void localMatch() {
    QFETCH(QString, kind);
    QFETCH(int, ticks);
    CourtFixture f;
    Match& m = f.match;
    m.MouseUsed = false;
    m.TrailLength = 12;
    m.ResizeTrail();
    m.Difficulty = 2;
    if (kind == "legendary") {
      m.Difficulty = 3;
      m.TrailOn = false;
    }
    if (kind == "two") m.TwoPlayer = true;
    m.SetDifficulty();
    m.WinScore = 1000;  // no result box in the middle
    Recording rec(f.window, m);
    if (kind == "countdown") {
      for (const char* caption : {"3", "2", "1", "Go!"}) {
        rec.recorder->Countdown(caption);
        rec.recorder->Idle(100);
        rec.frames.insert(rec.frames.end(), 100, Fingerprint(f.window.Image().Image()));
      }
      rec.recorder->Countdown("");
    }
    m.ResetBall(false);
    for (int t = 0; t < ticks; ++t) {
      PlayKeys(f.window, m, t);
      if (kind == "resize" && t == 300) rec.Resize(500, 400);
      if (kind == "resize" && t == 700) rec.Resize(720, 610);
      if (kind == "saveload" && t == 300) {
        RegistryKey key;
        SaveGame(m, key);
      }
      if (kind == "saveload" && t == 700) {
        RegistryKey key;
        LoadGame(m, key);
        m.Ball->Running = true;
      }
      if (kind == "longtrail" && t == 250) {
        m.TrailLength = 250;
        m.ResizeTrail();
      }
      if (kind == "pause" && t == 200) m.Pausep1Click();
      if (kind == "pause" && t == 500) m.Pausep1Click();
      rec.Tick();
    }
    rec.Finish();
    const auto replay = OpenRecorded(rec);
    QVERIFY(replay);
    QVERIFY2(replay->Damage().empty(), replay->Damage().c_str());
    CompareFrames(*replay, rec.frames);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(replay->FinalScore(), (ReplayScore{m.AISide->Score, m.PlayerSide->Score}));
    QVERIFY2(!replay->Points().empty(), "the match should have had points");
    if (kind == "countdown") {
      QCOMPARE(replay->CountdownAt(0), std::string("3"));
      QCOMPARE(replay->CountdownAt(350), std::string("Go!"));
      QCOMPARE(replay->CountdownAt(400), std::string());
    }
    if (kind == "resize") {
      QCOMPARE(replay->SizeAt(299), (CourtSize{640, 545}));
      QCOMPARE(replay->SizeAt(ticks - 1), (CourtSize{720, 610}));
    }
  }

  // Each side of a network match keeps what its own court showed: the host its rules' court,
  // the client the court its playout shows, with the host's tones.
  void networkMatchBothSides() {
    Pair p;
    Match& host = p.host.m();
    Match& client = p.client.m();
    host.MouseUsed = false;
    client.MouseUsed = false;
    host.WinScore = 1000;
    client.WinScore = 1000;
    Recording hostRec(p.host.f.window, host);
    Recording clientRec(p.client.f.window, client);
    client.Ball->Running = true;
    host.Ball->Running = true;
    host.ResetBall(false);
    for (int t = 0; t < 600; ++t) {
      PlayKeys(p.client.f.window, client, t);
      PlayKeys(p.host.f.window, host, t + 11);
      hostRec.Tick();
      clientRec.Tick();
      if (t % 10 == 0) QTest::qWait(1);  // the packets of both sides come and go
    }
    hostRec.Finish();
    clientRec.Finish();
    for (Recording* r : {&hostRec, &clientRec}) {
      const auto replay = OpenRecorded(*r);
      QVERIFY(replay);
      CompareFrames(*replay, r->frames);
      if (QTest::currentTestFailed()) return;
    }
    const auto hostReplay = OpenRecorded(hostRec);
    const auto clientReplay = OpenRecorded(clientRec);
    QCOMPARE(hostReplay->Header().Mode, ReplayMode::NetworkHost);
    QCOMPARE(clientReplay->Header().Mode, ReplayMode::NetworkClient);
    // The client's tones are the host's hit codes, recorded at the ticks they were started.
    std::size_t tones = 0;
    for (std::int64_t t = 0; t < clientReplay->TickCount(); ++t) {
      tones += clientReplay->TonesAt(t).size();
    }
    QCOMPARE(tones, p.client.f.tones.tones.size());
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(TestReplayFrames)
#include "test_replay_frames.moc"
