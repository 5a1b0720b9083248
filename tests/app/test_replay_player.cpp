// Watching replays through the real windows, headless: the player's controls and keys, its
// court against the replay's own frames, its tones, the files it refuses, the list of kept
// replays and the ways the program opens it.
#include <QElapsedTimer>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include "kivo_app.h"
#include "kivo_replays.h"
#include "message_box.h"
#include "recorded_boxes.h"
#include "recorded_match.h"
#include "replay_court_qt.h"
#include "replay_store.h"

using namespace kivo;

namespace {

using Boxes = kivo::test::RecordedBoxes;

// Half a minute of a match: several points, many hits.
constexpr std::int64_t kTicks = 3000;

const std::vector<std::uint8_t>& MatchBytes() {
  static const std::vector<std::uint8_t> bytes = test::RecordMatch(kTicks, 400, 300);
  return bytes;
}

// The court as the replay in `bytes` leaves it at the end of `tick`, painted from the start.
QImage FrameOf(const std::vector<std::uint8_t>& bytes, std::int64_t tick) {
  std::string error;
  const std::unique_ptr<ReplayReader> replay = ReplayReader::Open(bytes, error);
  QtReplayCourt court;
  ReplayPainter painter(*replay, court);
  for (std::int64_t t = 0; t <= tick; ++t) painter.Show(t);
  return court.Image();
}

QImage FrameAt(std::int64_t tick) { return FrameOf(MatchBytes(), tick); }

// What the player's court widget shows on the screen.
QImage OnScreen(const ReplayPlayer& player) {
  return const_cast<ReplayCourtView&>(player.Court())
      .grab()
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class TestReplayPlayer : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir dir_;
  QString good_;

  // A player on the match, shown, paused at its first tick.
  std::unique_ptr<ReplayPlayer> Paused(ITonePlayer* tones = nullptr, bool soundOn = true) {
    QString error;
    auto player = std::make_unique<ReplayPlayer>(OpenReplayFile(good_, error), "m", tones, soundOn);
    player->show();
    if (player->Playing()) player->TogglePlay();
    return player;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("KIVO_REPLAY_DIR", dir_.filePath("kept").toLocal8Bit());
    good_ = dir_.filePath("match.kivoreplay");
    QVERIFY(test::WriteFile(good_, MatchBytes()));
    QString error;
    const auto replay = OpenReplayFile(good_, error);
    QVERIFY2(replay, qPrintable(error));
    QCOMPARE(replay->TickCount(), kTicks);
    // The points the tests step through.
    QVERIFY2(replay->Points().size() >= 3, qPrintable(QString::number(replay->Points().size())));
  }

  // Opening shows the first frame at the recorded size, playing; the time and the score are
  // there from the start. Also the time from the file to the first frame on the screen.
  void opensAtTheFirstFrame() {
    QElapsedTimer clock;
    clock.start();
    ReplayPlayer* player = OpenReplayPlayer(good_, nullptr, true);
    QVERIFY(player != nullptr);
    const std::unique_ptr<ReplayPlayer> owned(player);
    // As it opens, before its timer can run: it plays from the first tick. (Under Wine the
    // window takes long enough to show for the timer to have moved on by then.)
    QCOMPARE(player->Court().size(), QSize(400, 300));
    QVERIFY(player->Playing());
    QCOMPARE(player->PlayButton->text(), QString("Pause"));
    QCOMPARE(player->Tick(), 0);
    QCOMPARE(player->TimeLabel->text(), QString("0:00 / 0:30"));
    QCOMPARE(player->ScoreLabel->text(), QString("Score: 0 - 0"));
    QCOMPARE(player->SpeedLabel->text(), QString("1x"));
    QVERIFY(player->DamageLabel->isHidden());
    QVERIFY(QTest::qWaitForWindowExposed(player));
    const qint64 firstFrameMs = clock.elapsed();
    qInfo("MEASURE replay open to first frame: %lld ms (%lld bytes, %lld ticks)", firstFrameMs,
          static_cast<long long>(MatchBytes().size()), static_cast<long long>(kTicks));
    QCOMPARE(OnScreen(*player), FrameAt(player->Tick()));
    // The real timer plays on by itself.
    QTRY_VERIFY(player->Tick() > 10);
  }

  // The keys, each from a known state: where the player is afterwards, whether it plays and
  // at what speed. Points are the replay's own (ticks where a score changed).
  void keys_data() {
    QTest::addColumn<QString>("start");  // the tick to start from: a number, "point1", "end"
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("tick");  // where it ends, as start
    QTest::addColumn<bool>("playing");
    QTest::addColumn<double>("speed");
    using L = QList<int>;
    QTest::newRow("Space plays") << "100" << L{Qt::Key_Space} << "100" << true << 1.0;
    QTest::newRow("Space twice pauses")
        << "100" << L{Qt::Key_Space, Qt::Key_Space} << "100" << false << 1.0;
    QTest::newRow("Space at the end plays from the start")
        << "end" << L{Qt::Key_Space} << "0" << true << 1.0;
    QTest::newRow("Right") << "100" << L{Qt::Key_Right} << "600" << false << 1.0;
    QTest::newRow("Right near the end") << "2900" << L{Qt::Key_Right} << "end" << false << 1.0;
    QTest::newRow("Left") << "1200" << L{Qt::Key_Left} << "700" << false << 1.0;
    QTest::newRow("Left near the start") << "100" << L{Qt::Key_Left} << "0" << false << 1.0;
    QTest::newRow("End") << "100" << L{Qt::Key_End} << "end" << false << 1.0;
    QTest::newRow("Home") << "end" << L{Qt::Key_Home} << "0" << false << 1.0;
    QTest::newRow("PageDown") << "0" << L{Qt::Key_PageDown} << "point0" << false << 1.0;
    QTest::newRow("PageDown twice")
        << "0" << L{Qt::Key_PageDown, Qt::Key_PageDown} << "point1" << false << 1.0;
    QTest::newRow("PageUp") << "point2" << L{Qt::Key_PageUp} << "point1" << false << 1.0;
    QTest::newRow("PageUp from after a point")
        << "point1+5" << L{Qt::Key_PageUp} << "point1" << false << 1.0;
    QTest::newRow("PageDown after the last point")
        << "end" << L{Qt::Key_PageDown} << "end" << false << 1.0;
    QTest::newRow("PageUp before the first point")
        << "0" << L{Qt::Key_PageUp} << "0" << false << 1.0;
    QTest::newRow("+") << "0" << L{Qt::Key_Plus} << "0" << false << 2.0;
    QTest::newRow("+ up to 4x") << "0" << L{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus} << "0"
                                << false << 4.0;
    QTest::newRow("-") << "0" << L{Qt::Key_Minus} << "0" << false << 0.5;
    QTest::newRow("- down to a quarter")
        << "0" << L{Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus} << "0" << false << 0.25;
  }
  void keys() {
    QFETCH(QString, start);
    QFETCH(QList<int>, keys);
    QFETCH(QString, tick);
    QFETCH(bool, playing);
    QFETCH(double, speed);
    const auto player = Paused();
    const ReplayReader& replay = player->Replay();
    const auto at = [&](const QString& where) -> std::int64_t {
      if (where == "end") return replay.TickCount() - 1;
      if (where.startsWith("point")) {
        const QStringList parts = where.mid(5).split('+');
        return replay.Points().at(parts[0].toInt()) + (parts.size() > 1 ? parts[1].toInt() : 0);
      }
      return where.toLongLong();
    };
    player->SeekTo(at(start));
    QCOMPARE(player->Tick(), at(start));
    for (const int key : keys) QTest::keyClick(player.get(), static_cast<Qt::Key>(key));
    QCOMPARE(player->Tick(), at(tick));
    QCOMPARE(player->Playing(), playing);
    QCOMPARE(player->Speed(), speed);
    QCOMPARE(player->PlayButton->text(), playing ? QString("Pause") : QString("Play"));
    QCOMPARE(player->Position->value(), int(player->Tick()));
  }

  // Playing advances by the time passed times the speed; a quarter speed keeps the fractions;
  // the end pauses the player; a paused player stays.
  void advancesAtItsSpeed() {
    const auto player = Paused();
    player->Advance(1000);
    QCOMPARE(player->Tick(), 0);
    player->TogglePlay();
    player->Advance(100);
    QCOMPARE(player->Tick(), 10);
    player->Slower();
    player->Slower();
    QCOMPARE(player->SpeedLabel->text(), QString("0.25x"));
    for (int i = 0; i < 8; ++i) player->Advance(10);
    QCOMPARE(player->Tick(), 12);
    QVERIFY(!player->SlowerButton->isEnabled());
    for (int i = 0; i < 4; ++i) player->Faster();
    QCOMPARE(player->SpeedLabel->text(), QString("4x"));
    QVERIFY(!player->FasterButton->isEnabled());
    player->Advance(100);
    QCOMPARE(player->Tick(), 52);
    player->Advance(1'000'000);
    QCOMPARE(player->Tick(), kTicks - 1);
    QVERIFY(!player->Playing());
    QCOMPARE(player->TimeLabel->text(), QString("0:30 / 0:30"));
  }

  // Wherever the player goes (back, far on, by points, by the slider), the screen shows the
  // frame the replay painted at that tick, and the score of that tick.
  void showsTheFrameOfWhereItIs() {
    const auto player = Paused();
    const ReplayReader& replay = player->Replay();
    const std::int64_t point = replay.Points().at(1);
    const struct {
      const char* how;
      std::function<void()> move;
      std::int64_t tick;
    } moves[] = {
        {"End", [&] { QTest::keyClick(player.get(), Qt::Key_End); }, kTicks - 1},
        {"Home", [&] { QTest::keyClick(player.get(), Qt::Key_Home); }, 0},
        {"two points on",
         [&] {
           QTest::keyClick(player.get(), Qt::Key_PageDown);
           QTest::keyClick(player.get(), Qt::Key_PageDown);
         },
         point},
        {"the slider back", [&] { player->Position->setValue(int(point - 77)); }, point - 77},
        {"playing on",
         [&] {
           player->TogglePlay();
           player->Advance(330);
           player->TogglePlay();
         },
         point - 44},
    };
    for (const auto& m : moves) {
      m.move();
      QVERIFY2(player->Tick() == m.tick,
               qPrintable(QString("%1: at %2, not %3").arg(m.how).arg(player->Tick()).arg(m.tick)));
      QTRY_VERIFY(player->CourtCaughtUp());
      QVERIFY2(OnScreen(*player) == FrameAt(m.tick), m.how);
      const ReplayScore score = replay.ScoreAt(m.tick);
      QCOMPARE(player->ScoreLabel->text(),
               QString("Score: %1 - %2").arg(score.Left).arg(score.Right));
    }
    // At a point the score has just changed.
    QVERIFY(replay.ScoreAt(point) != replay.ScoreAt(point - 1));
  }

  // The hit tones of the ticks played sound, in order, while the sound is on; seeking plays
  // none, and "Sound Off" silences the player.
  void playsTheTonesOfTheTicksPlayed() {
    test::RecordingTones tones;
    const auto player = Paused(&tones);
    std::vector<std::pair<std::int32_t, std::int32_t>> expected;
    for (std::int64_t t = 1; t <= 1000; ++t) {
      for (const ReplayTone& tone : player->Replay().TonesAt(t)) {
        expected.emplace_back(tone.Frequency, tone.Duration);
      }
    }
    QVERIFY(expected.size() >= 2);
    player->TogglePlay();
    for (int i = 0; i < 1000; ++i) player->Advance(10);
    QCOMPARE(player->Tick(), 1000);
    QCOMPARE(tones.tones, expected);
    tones.tones.clear();
    player->SeekTo(0);
    QTest::keyClick(player.get(), Qt::Key_End);
    QTest::keyClick(player.get(), Qt::Key_Home);
    QVERIFY(tones.tones.empty());
    QCOMPARE(player->SoundButton->text(), QString("Sound Off"));
    player->SoundButton->click();
    QCOMPARE(player->SoundButton->text(), QString("Sound On"));
    for (int i = 0; i < 1000; ++i) player->Advance(10);
    QVERIFY(tones.tones.empty());
  }

  // Files that cannot be played: a box names the file and says why; no window opens.
  void refusesBadFiles_data() {
    QTest::addColumn<QByteArray>("bytes");  // null: no file at all
    const QByteArray whole(reinterpret_cast<const char*>(MatchBytes().data()),
                           qsizetype(MatchBytes().size()));
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("text") << QByteArray("This is not a replay at all.\n");
    QTest::newRow("header cut short") << whole.left(12);
    QByteArray newer = whole;
    newer[8] = char(0x7f);  // the format version (16 bits, little-endian) follows the magic
    newer[9] = char(0x00);
    QTest::newRow("newer format") << newer;
    QByteArray random(4096, Qt::Uninitialized);
    for (qsizetype i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("random bytes") << random;
  }
  void refusesBadFiles() {
    QFETCH(QByteArray, bytes);
    const QString path = dir_.filePath("bad.kivoreplay");
    QFile::remove(path);
    if (!bytes.isNull()) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    Boxes boxes;
    QCOMPARE(OpenReplayPlayer(path, nullptr, true), nullptr);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].startsWith("Cannot play bad.kivoreplay: "), qPrintable(boxes.texts[0]));
    QVERIFY(boxes.texts[0].size() > QString("Cannot play bad.kivoreplay: ").size() + 5);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      QVERIFY(!qobject_cast<ReplayPlayer*>(w) || !w->isVisible());
    }
  }

  // A file cut short plays up to its last whole part and says that it ends early.
  void playsAFileCutShort() {
    const QString path = dir_.filePath("cut.kivoreplay");
    QVERIFY(test::WriteFile(
        path, {MatchBytes().begin(), MatchBytes().begin() + qsizetype(MatchBytes().size() / 2)}));
    const std::unique_ptr<ReplayPlayer> player(OpenReplayPlayer(path, nullptr, true));
    QVERIFY(player);
    QVERIFY(player->Replay().TickCount() < kTicks);
    QVERIFY(!player->DamageLabel->isHidden());
    QVERIFY(player->DamageLabel->text().startsWith("This replay ends early: "));
    QTest::keyClick(player.get(), Qt::Key_End);
    QTRY_VERIFY(player->CourtCaughtUp());
    QCOMPARE(OnScreen(*player), FrameAt(player->Tick()));
  }

  // The kept replays, newest first, with their facts; one that cannot be played is listed
  // and says so; Watch and Enter open the chosen one.
  void listsTheKeptReplays() {
    const QString folder = ReplayFolder();
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(test::WriteFile(folder + "/kivo-20260101-000000-000.kivoreplay", MatchBytes()));
    QVERIFY(test::WriteFile(folder + "/kivo-20260102-000000-000.kivoreplay", {1, 2, 3}));
    ReplayList list(nullptr, [] { return false; });
    list.show();
    QCOMPARE(list.Table->topLevelItemCount(), 2);
    QTRY_VERIFY(list.AllRead());
    const QTreeWidgetItem* bad = list.Table->topLevelItem(0);
    QCOMPARE(bad->text(1), QString("(cannot be played)"));
    QVERIFY(!bad->toolTip(1).isEmpty());
    const QTreeWidgetItem* good = list.Table->topLevelItem(1);
    QCOMPARE(good->text(0), QDateTime::fromMSecsSinceEpoch(1'767'225'600'000, Qt::UTC)
                                .toLocalTime()
                                .toString("yyyy-MM-dd hh:mm"));
    QCOMPARE(good->text(1), QString::fromLatin1(ReplayModeName(ReplayMode::Single)));
    QCOMPARE(good->text(2), QString("Legendary"));
    QString error;
    const ReplayScore last = OpenReplayFile(good_, error)->FinalScore();
    QCOMPARE(good->text(3), QString("%1 - %2").arg(last.Left).arg(last.Right));
    QCOMPARE(good->text(4), QString("0:30"));
    QVERIFY(list.FolderLabel->text().contains(QDir::toNativeSeparators(folder)));

    Boxes boxes;
    list.Table->setCurrentItem(list.Table->topLevelItem(0));
    list.WatchButton->click();
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(list.Players().empty());
    list.Table->setCurrentItem(list.Table->topLevelItem(1));
    QTest::keyClick(list.Table, Qt::Key_Return);
    QCOMPARE(list.Players().size(), std::size_t(1));
    ReplayPlayer* player = list.Players().front();
    QVERIFY(player->isVisible());
    QCOMPARE(player->Replay().TickCount(), kTicks);
    QVERIFY(!player->SoundOn());  // as the game's sound was
    player->close();
    QTRY_VERIFY(list.Players().empty());
  }

  // The launcher's button opens the list; asked again while it is open, it reads the folder
  // again.
  void programOpensTheList() {
    KivoProgram p;
    p.Form1->show();
    QVERIFY(!p.Replays->isVisible());
    QCOMPARE(p.Form1->ReplaysButton->text(), QString("Replays"));
    QVERIFY(p.Form1->ReplaysButton->isVisible());
    p.Form1->ReplaysButton->click();
    QVERIFY(p.Replays->isVisible());
    const int rows = p.Replays->Table->topLevelItemCount();
    QVERIFY(test::WriteFile(ReplayFolder() + "/kivo-20270101-000000-000.kivoreplay", MatchBytes()));
    p.Form1->ReplaysButton->click();
    QCOMPARE(p.Replays->Table->topLevelItemCount(), rows + 1);
  }

  // Seeking to the far end of a long match and back: the court catches up in slices where it
  // is far from any start (a long rally at the end, one picture of the court at its start),
  // and lands on the replay's own last frame. Also the times, there and in a match as the game
  // records one (points every few seconds, a picture every 20 s).
  void seeksALongMatchInSlices_data() {
    QTest::addColumn<qint64>("pictureTicks");
    QTest::addColumn<bool>("longRallies");
    QTest::newRow("points, a picture every 20 s") << qint64(2000) << false;
    QTest::newRow("long rallies, one picture") << qint64(0) << true;
  }
  void seeksALongMatchInSlices() {
    QFETCH(qint64, pictureTicks);
    QFETCH(bool, longRallies);
    constexpr std::int64_t kLong = 6000 * 5;  // five minutes
    const std::vector<std::uint8_t> bytes =
        test::RecordMatch(kLong, 640, 545, pictureTicks, longRallies);
    std::string error;
    auto replay = ReplayReader::Open(bytes, error);
    QVERIFY2(replay, error.c_str());
    const bool farFromStarts =
        longRallies && (replay->Points().empty() ||
                        replay->Points().back() < kLong - 10 * ReplayPlayer::kSliceTicks);
    QVERIFY(farFromStarts || !longRallies);
    ReplayPlayer player(std::move(replay), "long", nullptr, false);
    player.show();
    player.TogglePlay();
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(&player, Qt::Key_End);
    const qint64 firstTurn = clock.elapsed();
    QCOMPARE(player.Tick(), kLong - 1);
    QCOMPARE(player.TimeLabel->text(), QString("5:00 / 5:00"));
    // The window's thread was given back on the way.
    if (farFromStarts) QVERIFY(!player.CourtCaughtUp());
    QTRY_VERIFY_WITH_TIMEOUT(player.CourtCaughtUp(), 60000);
    const qint64 toEnd = clock.restart();
    QCOMPARE(OnScreen(player), FrameOf(bytes, kLong - 1));
    clock.restart();
    QTest::keyClick(&player, Qt::Key_Home);
    QVERIFY(player.CourtCaughtUp());
    const qint64 toStart = clock.restart();
    QTest::keyClick(&player, Qt::Key_End);
    QTRY_VERIFY_WITH_TIMEOUT(player.CourtCaughtUp(), 60000);
    const qint64 again = clock.restart();
    qInfo(
        "MEASURE replay seek over 5 minutes, %s (%lld bytes): to the end %lld ms (first "
        "turn %lld ms), back to the start %lld ms, to the end again %lld ms",
        QTest::currentDataTag(), static_cast<long long>(bytes.size()), toEnd, firstTurn, toStart,
        again);
  }
};

QTEST_MAIN(TestReplayPlayer)
#include "test_replay_player.moc"
