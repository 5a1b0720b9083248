// The kept replays: their folder, the bounds on how many and how much, the writer thread that
// takes the disk's time and failures off the window's thread, and a match recorded through a
// full disk. On Windows the full and stalled disks are skipped: they are made with POSIX means
// (a file size limit, a pipe nobody reads), and the writer's code is the same on both systems.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_size_limit.h"
#endif

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "court_window.h"
#include "replay_store.h"
#include "stderr_capture.h"

using namespace kivo;
using namespace kivo::test;

namespace {

void MakeFile(const QString& path, qint64 bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QVERIFY(f.resize(bytes));
}

QStringList Names(const QString& folder) {
  QStringList names;
  for (const KeptReplay& r : ListReplays(folder)) names << QFileInfo(r.Path).fileName();
  return names;
}

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t v) {
  return std::vector<std::uint8_t>(n, v);
}

}  // namespace

class TestReplayStore : public QObject {
  Q_OBJECT
 private slots:
  void folderIsTheUsersDataFolder() {
    qunsetenv("KIVO_REPLAY_DIR");
#ifdef _WIN32
    // %LOCALAPPDATA%, wherever the user's profile is.
    QVERIFY2(ReplayFolder().endsWith(QStringLiteral("/AppData/Local/Omtu/Kivo/replays")),
             qPrintable(ReplayFolder()));
#else
    qputenv("XDG_DATA_HOME", "/tmp/kivo-data-home");
    QCOMPARE(ReplayFolder(), QStringLiteral("/tmp/kivo-data-home/Omtu/Kivo/replays"));
#endif
    qputenv("KIVO_REPLAY_DIR", "/tmp/elsewhere");
    QCOMPARE(ReplayFolder(), QStringLiteral("/tmp/elsewhere"));
    qunsetenv("KIVO_REPLAY_DIR");
  }

  // The newest are kept: at most so many files, at most so many bytes, with room for the one
  // about to be recorded; files that are not replays are left alone.
  void pruneKeepsTheNewest_data() {
    QTest::addColumn<int>("maxFiles");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("reserve");
    QTest::addColumn<QStringList>("kept");
    const QStringList all{"kivo-5.kivoreplay", "kivo-4.kivoreplay", "kivo-3.kivoreplay",
                          "kivo-2.kivoreplay", "kivo-1.kivoreplay"};
    QTest::newRow("within both") << 10 << qint64(1000) << 0 << all;
    QTest::newRow("count") << 3 << qint64(1000) << 0 << all.mid(0, 3);
    QTest::newRow("count, one to come") << 3 << qint64(1000) << 1 << all.mid(0, 2);
    QTest::newRow("bytes") << 10 << qint64(250) << 0 << all.mid(0, 2);
    QTest::newRow("bytes exactly") << 10 << qint64(300) << 0 << all.mid(0, 3);
    QTest::newRow("nothing fits") << 0 << qint64(1000) << 0 << QStringList{};
  }
  void pruneKeepsTheNewest() {
    QFETCH(int, maxFiles);
    QFETCH(qint64, maxBytes);
    QFETCH(int, reserve);
    QFETCH(QStringList, kept);
    QTemporaryDir dir;
    for (int i = 1; i <= 5; ++i)
      MakeFile(dir.filePath(QStringLiteral("kivo-%1.kivoreplay").arg(i)), 100);
    MakeFile(dir.filePath("notes.txt"), 5000);
    PruneReplays(dir.path(), maxFiles, maxBytes, reserve);
    QCOMPARE(Names(dir.path()), kept);
    QVERIFY(QFile::exists(dir.filePath("notes.txt")));
  }

  // The writer keeps the order of what it is given, each block on disk when it has written it.
  void writerAppendsInOrder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.kivoreplay");
    QString error;
    auto writer = ReplayFileWriter::Create(path, error);
    QVERIFY2(writer, qPrintable(error));
    for (std::uint8_t i = 0; i < 50; ++i) QVERIFY(writer->Write(Bytes(1000 + i, i)));
    // On disk before the writer ends, as a killed program leaves it.
    QTRY_COMPARE(QFileInfo(path).size(), qint64(50 * 1000 + 49 * 50 / 2));
    writer.reset();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    qsizetype at = 0;
    for (int i = 0; i < 50; ++i) {
      QCOMPARE(all.mid(at, 1000 + i), QByteArray(1000 + i, static_cast<char>(i)));
      at += 1000 + i;
    }
  }

  // A full disk: the writes the disk refuses stop the writer, which then refuses everything,
  // and says why.
  void fullDiskStopsTheWriter() {
#ifdef _WIN32
    QSKIP("a full or stalled disk is made with POSIX means");
#else
    QTemporaryDir dir;
    QString error;
    auto writer = ReplayFileWriter::Create(dir.filePath("full.kivoreplay"), error);
    QVERIFY(writer);
    {
      FileSizeLimit limit(10000);
      QVERIFY(writer->Write(Bytes(8000, 1)));
      QVERIFY(writer->Write(Bytes(8000, 2)));  // taken, then refused by the disk
      QTRY_VERIFY(!writer->Error().isEmpty());
      QVERIFY(!writer->Write(Bytes(10, 3)));
      writer.reset();
    }
    QVERIFY(QFileInfo(dir.filePath("full.kivoreplay")).size() <= 10000);
#endif
  }

  // A disk that takes nothing (a pipe nobody reads): Write never waits, the queue stays within
  // its bound, and ending the writer waits at most its close bound.
  void stalledDiskNeverHoldsTheCaller() {
#ifdef _WIN32
    QSKIP("a full or stalled disk is made with POSIX means");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath("stalled.kivoreplay");
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const int reader = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    // The writer's thread, left behind, meets the closed pipe after this test: for good.
    std::signal(SIGPIPE, SIG_IGN);
    QString error;
    auto writer = ReplayFileWriter::Create(path, error);
    QVERIFY2(writer, qPrintable(error));
    std::size_t taken = 0;
    while (writer->Write(Bytes(100000, 7))) taken += 100000;
    QVERIFY(taken <= ReplayFileWriter::kQueueBytes + (1u << 20));  // the queue and the pipe's
    QVERIFY2(writer->Error().contains("too slow"), qPrintable(writer->Error()));
    QElapsedTimer clock;
    clock.start();
    writer.reset();
    QVERIFY(clock.elapsed() < 10 * ReplayFileWriter::kCloseWaitMs);
    close(reader);  // the writer's thread ends on the broken pipe
#endif
  }

  // A match recorded onto a disk that fills: the match goes on, painting as before, the
  // recording stops with one line on standard error, and the file plays what reached the disk.
  void matchGoesOnWhenTheDiskFills() {
#ifdef _WIN32
    QSKIP("a full or stalled disk is made with POSIX means");
#else
    QTemporaryDir dir;
    CourtFixture f;
    f.match.MouseUsed = false;
    f.match.WinScore = 1000;
    StderrCapture err;
    std::unique_ptr<MatchRecording> rec;
    {
      FileSizeLimit limit(12000);
      rec = MatchRecording::Start(f.match, f.window.Image(), dir.path(), "5.2");
      QVERIFY(rec);
      f.window.paintThrough = &rec->Canvas();
      f.match.ResetBall(false);
      for (int t = 0; t < 9000; ++t) {
        f.window.ReleaseKeys();
        if ((t / 30) % 2 == 0) f.window.Hold(f.match.KeyP1Up);
        f.match.Timer1Timer();
        rec->EndTick(f.match);
        if (t % 100 == 0) QTest::qWait(2);  // the writer's thread meets the full disk
      }
      f.window.paintThrough = nullptr;
      const QString path = rec->Path();
      rec.reset();
    }
    const QString said = err.Stop();
    QCOMPARE(said.count("the replay stopped recording"), 1);
    QVERIFY2(said.contains("cannot write"), qPrintable(said));
    QCOMPARE(f.match.Tones, &f.tones);  // the match's own tones back
    const std::vector<KeptReplay> kept = ListReplays(dir.path());
    QCOMPARE(kept.size(), std::size_t(1));
    QString error;
    const auto replay = OpenReplayFile(kept[0].Path, error);
    QVERIFY2(replay, qPrintable(error));
    QVERIFY(replay->TickCount() >= 100 && replay->TickCount() < 9000);
#endif
  }

  // A window shown and hidden again within a second leaves no replay behind.
  void aMomentIsNotKept() {
    QTemporaryDir dir;
    CourtFixture f;
    auto rec = MatchRecording::Start(f.match, f.window.Image(), dir.path(), "5.2");
    QVERIFY(rec);
    for (int t = 0; t < MatchRecording::kMinTicks - 1; ++t) rec->EndTick(f.match);
    rec.reset();
    QVERIFY(ListReplays(dir.path()).empty());
  }

  void openReplayFileSaysWhy() {
    QTemporaryDir dir;
    QString error;
    QVERIFY(!OpenReplayFile(dir.filePath("none.kivoreplay"), error));
    QVERIFY2(error.startsWith("Cannot open the replay"), qPrintable(error));
    const QString big = dir.filePath("big.kivoreplay");
    MakeFile(big, static_cast<qint64>(kMaxReplayFileBytes) + 1);
    QVERIFY(!OpenReplayFile(big, error));
    QVERIFY2(error.contains("too big"), qPrintable(error));
  }
};

QTEST_MAIN(TestReplayStore)
#include "test_replay_store.moc"
