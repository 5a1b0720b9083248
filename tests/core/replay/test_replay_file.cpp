// The replay file: what the recorder writes reads back (header, time line, scores and points,
// tones, countdown, sizes), blocks are handed over each second so a file cut anywhere still
// plays up to its last whole block, and damaged, newer, huge or random files give a message and
// no crash.
#include <QRandomGenerator>
#include <QtTest>

#include "court_window.h"
#include "replay_codec.h"
#include "replay_frames.h"
#include "replay_reader.h"

using namespace kivo;
using namespace kivo::test;

namespace {

// A single-player match of `ticks` ticks with keys held in turn, recorded.
struct RecordedMatch {
  explicit RecordedMatch(int ticks) {
    f.match.MouseUsed = false;
    f.match.WinScore = 1000;
    rec = std::make_unique<Recording>(f.window, f.match);
    f.match.ResetBall(false);
    for (int t = 0; t < ticks; ++t) {
      f.window.ReleaseKeys();
      if ((t / 40) % 2 == 0) f.window.Hold(f.match.KeyP1Down);
      rec->Tick();
    }
  }
  CourtFixture f;
  std::unique_ptr<Recording> rec;
};

std::unique_ptr<ReplayReader> Open(std::vector<std::uint8_t> bytes, std::string& error) {
  return ReplayReader::Open(std::move(bytes), error);
}

std::vector<std::uint8_t> Header(std::uint16_t version = kReplayFormatVersion) {
  ReplayHeader h;
  h.ProgramVersion = "5.2";
  h.Width = 640;
  h.Height = 545;
  std::vector<std::uint8_t> bytes = replay::EncodeHeader(h);
  bytes[8] = static_cast<std::uint8_t>(version);
  bytes[9] = static_cast<std::uint8_t>(version >> 8);
  // The header's check covers the version: make it right again.
  const std::size_t body = bytes.size() - 4;
  const std::uint32_t crc = Crc32(std::span(bytes).first(body));
  for (int i = 0; i < 4; ++i)
    bytes[body + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
  return bytes;
}

}  // namespace

class TestReplayFile : public QObject {
  Q_OBJECT
 private slots:
  void headerRoundTrip_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("winScore");
    QTest::addColumn<QString>("version");
    QTest::newRow("single, Timid") << 0 << 0 << 5 << "5.2";
    QTest::newRow("two players, Legendary") << 1 << 3 << 21 << "5.2";
    QTest::newRow("network host, huge winning score") << 2 << 1 << 2147483647 << "5.2-rc1";
    QTest::newRow("network client, negative score") << 3 << 2 << -3 << "";
    QTest::newRow("longest version") << 0 << 0 << 5 << QString(64, 'v');
  }
  void headerRoundTrip() {
    QFETCH(int, mode);
    QFETCH(int, level);
    QFETCH(int, winScore);
    QFETCH(QString, version);
    ReplayHeader h;
    h.ProgramVersion = version.toStdString();
    h.Mode = static_cast<ReplayMode>(mode);
    h.Level = static_cast<std::uint8_t>(level);
    h.WinScore = winScore;
    h.Width = 812;
    h.Height = 333;
    h.StartUtcMs = 1767225600123;
    const std::vector<std::uint8_t> bytes = replay::EncodeHeader(h);
    std::size_t used = 0;
    std::string error;
    const auto back = replay::DecodeHeader(bytes, used, error);
    QVERIFY2(back.has_value(), error.c_str());
    QCOMPARE(*back, h);
    QCOMPARE(used, bytes.size());
  }

  // The time line, scores, points and tones of a real match read back as they were recorded.
  void matchReadsBack() {
    RecordedMatch r(3000);
    Match& m = r.f.match;
    // A tone and a point by hand, at known ticks.
    m.PlayHitTone(500);
    m.PlayerSide->Score += 1;
    r.rec->Tick();
    const std::int64_t pointTick = r.rec->recorder->TicksRecorded() - 1;
    r.rec->Finish();
    std::string error;
    const auto replay = Open(r.rec->sink.file, error);
    QVERIFY2(replay, error.c_str());
    QCOMPARE(replay->TickCount(), std::int64_t{3001});
    QCOMPARE(replay->Header().Mode, ReplayMode::Single);
    QCOMPARE(replay->Header().Width, 640);
    QCOMPARE(ReplayReader::TimeMs(pointTick), std::int64_t{30010});
    QCOMPARE(replay->FinalScore(), (ReplayScore{m.AISide->Score, m.PlayerSide->Score}));
    QCOMPARE(replay->ScoreAt(pointTick), replay->FinalScore());
    QCOMPARE(replay->Points().back(), pointTick);
    QCOMPARE(replay->NextPoint(pointTick - 1), pointTick);
    QCOMPARE(replay->NextPoint(pointTick), std::int64_t{-1});
    QCOMPARE(replay->PreviousPoint(pointTick + 1), pointTick);
    QCOMPARE(replay->PreviousPoint(0), std::int64_t{-1});
    for (std::size_t i = 0; i < replay->Points().size(); ++i) {
      const std::int64_t p = replay->Points()[i];
      QVERIFY(replay->ScoreAt(p) != replay->ScoreAt(p - 1));
      if (i > 0) QCOMPARE(replay->PreviousPoint(p), replay->Points()[i - 1]);
    }
    // Every tone of the match, at the tick it was started in.
    std::size_t tones = 0;
    for (std::int64_t t = 0; t < replay->TickCount(); ++t) tones += replay->TonesAt(t).size();
    QCOMPARE(tones, r.f.tones.tones.size());
    QVERIFY(!replay->TonesAt(pointTick).empty());
    QCOMPARE(replay->TonesAt(pointTick).back(), (ReplayTone{500, 75}));
  }

  // A block leaves the recorder every second of play, before the recording ends: a process
  // killed after two seconds leaves a file that plays them.
  void blocksLeaveEachSecond() {
    RecordedMatch r(250);
    MemorySink& sink = r.rec->sink;
    QTRY_COMPARE(sink.writes.load(), 3);  // the header, two blocks of 100 ticks
    std::string error;
    const auto replay = Open(sink.file, error);
    QVERIFY2(replay, error.c_str());
    QCOMPARE(replay->TickCount(), std::int64_t{200});
    QVERIFY(replay->Damage().empty());
  }

  // A file cut at any byte plays up to its last whole block, or says why it cannot.
  void cutAnywhere() {
    RecordedMatch r(450);
    r.rec->Finish();
    const std::vector<std::uint8_t>& file = r.rec->sink.file;
    const std::vector<std::size_t>& ends = r.rec->sink.blockEnds;
    for (std::size_t cut = 0; cut < file.size(); cut += 7) {
      std::string error;
      const auto replay = Open(
          std::vector<std::uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)),
          error);
      const auto whole = std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin();
      if (whole <= 1) {
        // The header alone, or not even that.
        QVERIFY(!replay);
        const QString e = QString::fromStdString(error);
        QVERIFY2(e.contains("cut short") || e == "This is not a Kivo replay." ||
                     (cut == ends[0] && e == "The replay holds no play."),
                 error.c_str());
        continue;
      }
      QVERIFY2(replay, error.c_str());
      QCOMPARE(replay->TickCount(), std::min<std::int64_t>(450, (whole - 1) * 100));
      if (cut != ends[static_cast<std::size_t>(whole - 1)]) {
        QVERIFY2(replay->Damage().starts_with("The replay is cut short after"),
                 replay->Damage().c_str());
      }
    }
  }

  // Damage, a newer format and files that are no replay at all.
  void badFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "empty"
                           << "This is not a Kivo replay.";
    QTest::newRow("another file") << "png"
                                  << "This is not a Kivo replay.";
    QTest::newRow("newer format")
        << "newer"
        << "The replay was made by a newer version of Kivo (replay format 2); "
           "this version reads format 1.";
    QTest::newRow("header damaged") << "header"
                                    << "The replay's header is damaged.";
    QTest::newRow("header only") << "headeronly"
                                 << "The replay holds no play.";
    QTest::newRow("first block damaged")
        << "block"
        << "The replay is damaged: a block's check does not match.";
    QTest::newRow("too big") << "huge"
                             << "The replay is too big to be a Kivo replay (16 MB; at most 16 MB).";
  }
  void badFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    std::vector<std::uint8_t> bytes;
    if (kind == "png") bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
    if (kind == "newer") bytes = Header(2);
    if (kind == "header") {
      bytes = Header();
      bytes[14] ^= 0x40;
    }
    if (kind == "headeronly") bytes = Header();
    if (kind == "block") {
      RecordedMatch r(120);
      r.rec->Finish();
      bytes = r.rec->sink.file;
      bytes[Header().size() + 40] ^= 0x01;
    }
    if (kind == "huge") bytes.assign(kMaxReplayFileBytes + 1, 0);
    std::string error;
    QVERIFY(!Open(bytes, error));
    QCOMPARE(QString::fromStdString(error), message);
  }

  // A damaged block after good ones: the good ones play, and the player is told.
  void damageAfterGoodBlocks() {
    RecordedMatch r(350);
    r.rec->Finish();
    std::vector<std::uint8_t> bytes = r.rec->sink.file;
    bytes[r.rec->sink.blockEnds[2] + 30] ^= 0x10;  // inside the third block
    std::string error;
    const auto replay = Open(bytes, error);
    QVERIFY2(replay, error.c_str());
    QCOMPARE(replay->TickCount(), std::int64_t{200});
    QCOMPARE(replay->Damage(), std::string("The replay is damaged after 0:02 (a block's check does "
                                           "not match); it plays up to there."));
  }

  // Bytes that pass the checks but mean nothing (a hostile file, with its checks made right):
  // a message or a short replay, never a crash, and painting it stays within bounds.
  void hostileBlocks() {
    QRandomGenerator random(40);
    for (int i = 0; i < 300; ++i) {
      std::vector<std::uint8_t> payload(random.bounded(1, 200));
      for (auto& b : payload) {
        // Mostly valid codes, so that decoding gets somewhere.
        const std::uint8_t codes[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x20, 0x21, 0x22,
                                      0x23, 0x24, 0x41, 0x48, 0x49, 0x4A, 0x4D};
        b = random.bounded(3) == 0 ? static_cast<std::uint8_t>(random.bounded(256))
                                   : codes[random.bounded(static_cast<quint32>(std::size(codes)))];
      }
      std::vector<std::uint8_t> bytes = Header();
      const auto block = replay::FrameBlock(payload, random.bounded(1, 20), 0);
      bytes.insert(bytes.end(), block.begin(), block.end());
      std::string error;
      const auto replay = Open(bytes, error);
      if (!replay) {
        QVERIFY(!error.empty());
        continue;
      }
      QtCanvas canvas(QSize(64, 48));
      struct Court : IReplayCourt {
        QtCanvas* c;
        ICanvas& Canvas() override { return *c; }
        void Resize(int w, int h) override { c->Resize(QSize(w, h)); }
      } court;
      court.c = &canvas;
      ReplayPainter painter(*replay, court);
      painter.Show(replay->TickCount() - 1);
      painter.Show(0);
    }
  }

  // A still court costs a byte a tick; a point in a ten-minute match's worth of play stays
  // well under a megabyte.
  void size() {
    RecordedMatch r(6000);
    r.rec->Finish();
    const auto bytes = static_cast<double>(r.rec->sink.file.size());
    std::printf("MEASURE replay_bytes_per_minute %.0f\n", bytes);
    QVERIFY2(bytes * 10 < 1024 * 1024, qPrintable(QString::number(bytes)));
  }
};

QTEST_MAIN(TestReplayFile)
#include "test_replay_file.moc"
