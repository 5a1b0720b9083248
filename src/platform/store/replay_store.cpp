/*
 * Keeps match replays on disk: finds and prunes the files in the replay folder, opens one for
 * playing, and records a running match into a new one. During a match, EndTick and Picture feed
 * the recorder, which hands finished blocks to ReplayFileWriter::Write; that queues them, and
 * Shared::Run writes them from its own thread. The two threads share only the Shared state,
 * guarded by its mutex and signalled through one condition variable. At the end the recorder must
 * finish before the writer closes, because it still writes through it.
 */
#include "replay_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace kivo {

QString ReplayFolder() {
  QString given = qEnvironmentVariable("KIVO_REPLAY_DIR");
  if (!given.isEmpty()) return given;
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Omtu/Kivo/replays");
}

std::vector<KeptReplay> ListReplays(const QString& folder) {
  std::vector<KeptReplay> out;
  const QDir dir(folder);
  // The order rests on the names alone, so a copied or touched file keeps its place whatever its
  // modification time.
  const QFileInfoList files =
      dir.entryInfoList({QStringLiteral("*") + QString::fromLatin1(kReplaySuffix)},
                        QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
  for (const QFileInfo& f : files) {
    out.push_back({f.absoluteFilePath(), f.lastModified(), f.size()});
  }
  return out;
}

// Walks the replays from the newest, counting the reserve as already used. With maxFiles 3 and
// reserveFiles 1, two files are kept (the count goes 1, 2, 3) and the third fails 3 + 1 <= 3. A
// file that would pass maxBytes ends the keeping in the same way, even if a smaller, older one
// would still fit.
void PruneReplays(const QString& folder, int maxFiles, std::int64_t maxBytes, int reserveFiles,
                  std::int64_t reserveBytes) {
  int files = reserveFiles;
  std::int64_t bytes = reserveBytes;
  for (const KeptReplay& r : ListReplays(folder)) {
    if (files + 1 <= maxFiles && bytes + r.Bytes <= maxBytes) {
      ++files;
      bytes += r.Bytes;
      continue;
    }
    // Once one is dropped, so are all older ones: the kept replays are always the newest.
    files = maxFiles;
    QFile::remove(r.Path);
  }
}

std::unique_ptr<ReplayReader> OpenReplayFile(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Cannot open the replay %1: %2.").arg(path, file.errorString());
    return nullptr;
  }
  if (file.size() > static_cast<qint64>(kMaxReplayFileBytes)) {
    error = QStringLiteral("The replay %1 is too big to be a Kivo replay (%2 MB; at most %3 MB).")
                .arg(path)
                .arg(file.size() >> 20)
                .arg(kMaxReplayFileBytes >> 20);
    return nullptr;
  }
  // One byte more than allowed tells a file that grew since its size was asked.
  const QByteArray data = file.read(static_cast<qint64>(kMaxReplayFileBytes) + 1);
  // A read error can still leave some bytes in `data`, so the file's error state is asked, not the
  // length.
  if (file.error() != QFileDevice::NoError) {
    error = QStringLiteral("Cannot read the replay %1: %2.").arg(path, file.errorString());
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(data.begin(), data.end());
  std::string why;
  std::unique_ptr<ReplayReader> reader = ReplayReader::Open(std::move(bytes), why);
  if (!reader) error = QString::fromStdString(why);
  return reader;
}

// Owned jointly by the writer and its thread. Apart from `file` during a write or the close, the
// fields are used under `mu` once the thread runs.
struct ReplayFileWriter::Shared {
  std::mutex mu;
  std::condition_variable wake;
  std::deque<std::vector<std::uint8_t>> queue;
  // Bytes waiting in `queue`; the block being written is no longer counted.
  std::size_t queued = 0;
  bool closing = false;
  bool done = false;
  bool failed = false;
  bool busy = false;  // a write is under way
  QString error;
  QFile file;
  std::thread thread;

  void Run() {
    std::unique_lock lock(mu);
    while (true) {
      wake.wait(lock, [&] { return closing || !queue.empty(); });
      // Waking with an empty queue means `closing`, so blocks queued before the close are still
      // taken first.
      if (queue.empty()) break;
      std::vector<std::uint8_t> bytes = std::move(queue.front());
      queue.pop_front();
      queued -= bytes.size();
      // After a failure the remaining blocks are taken and thrown away: writing them would leave a
      // gap in the file.
      if (failed) continue;
      busy = true;
      // The disk is touched without the lock, so Write and Error on the window's thread don't wait
      // for it.
      lock.unlock();
      const auto size = static_cast<qint64>(bytes.size());
      const bool ok =
          file.write(reinterpret_cast<const char*>(bytes.data()), size) == size && file.flush();
      lock.lock();
      busy = false;
      wake.notify_all();
      if (!ok) {
        failed = true;
        error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
      }
    }
    // Closing may also block on the disk. With the lock held, the destructor's timed wait could
    // not return, since it must take the lock again first.
    lock.unlock();
    file.close();
    lock.lock();
    done = true;
    wake.notify_all();
  }
};

std::unique_ptr<ReplayFileWriter> ReplayFileWriter::Create(const QString& path, QString& error) {
  auto shared = std::make_shared<Shared>();
  shared->file.setFileName(path);
  if (!shared->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error = QStringLiteral("cannot create %1: %2").arg(path, shared->file.errorString());
    return nullptr;
  }
  std::unique_ptr<ReplayFileWriter> writer(new ReplayFileWriter());
  writer->shared_ = shared;
  // The thread's own copy of the pointer keeps the state alive when the writer is destroyed before
  // Run ends.
  shared->thread = std::thread([shared] { shared->Run(); });
  return writer;
}

ReplayFileWriter::~ReplayFileWriter() {
  if (!shared_) return;
  std::unique_lock lock(shared_->mu);
  shared_->closing = true;
  shared_->wake.notify_all();
  const bool finished = shared_->wake.wait_for(lock, std::chrono::milliseconds(kCloseWaitMs),
                                               [&] { return shared_->done; });
  lock.unlock();
  // A disk that does not answer in time keeps the thread, not the window: it ends on its own
  // and takes the shared state with it.
  if (finished) {
    shared_->thread.join();
  } else {
    shared_->thread.detach();
  }
}

// An empty queue is not enough: `busy` covers the block that Run has taken out but not finished
// writing.
bool ReplayFileWriter::Drain(int ms) {
  std::unique_lock lock(shared_->mu);
  return shared_->wake.wait_for(lock, std::chrono::milliseconds(ms),
                                [&] { return shared_->queue.empty() && !shared_->busy; });
}

bool ReplayFileWriter::Write(std::vector<std::uint8_t> bytes) {
  std::lock_guard lock(shared_->mu);
  if (shared_->failed || shared_->closing) return false;
  // Exactly kQueueBytes (4194304) may wait. With 4000000 waiting, a block of 200000 is refused,
  // and the failure is lasting, as later blocks would follow a missing one.
  if (shared_->queued + bytes.size() > kQueueBytes) {
    shared_->failed = true;
    shared_->error = QStringLiteral("the disk is too slow for %1: %2 bytes are waiting")
                         .arg(shared_->file.fileName())
                         .arg(shared_->queued);
    return false;
  }
  shared_->queued += bytes.size();
  shared_->queue.push_back(std::move(bytes));
  shared_->wake.notify_all();
  return true;
}

// Returns a copy made under the lock, because Run may set the text from its thread.
QString ReplayFileWriter::Error() const {
  std::lock_guard lock(shared_->mu);
  return shared_->error;
}

namespace {

// A new file name in `folder`, from the time now in UTC: names sort as the recordings' starts.
QString NewReplayPath(const QString& folder, const QDateTime& now) {
  const QString stem =
      folder + QStringLiteral("/kivo-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  QString path = stem + QString::fromLatin1(kReplaySuffix);
  // Recordings started in the same millisecond get "-2", "-3" and so on before the suffix, so that
  // Create does not truncate the earlier one.
  for (int n = 2; QFileInfo::exists(path) && n < 1000; ++n) {
    path = stem + QStringLiteral("-%1").arg(n) + QString::fromLatin1(kReplaySuffix);
  }
  return path;
}

void Complain(const QString& text) {
  std::fprintf(stderr, "Kivo: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
}

}  // namespace

std::unique_ptr<MatchRecording> MatchRecording::Start(Match& m, QtCanvas& court,
                                                      const QString& folder,
                                                      const std::string& programVersion) {
  if (!QDir().mkpath(folder)) {
    Complain(QStringLiteral("the match is not recorded: cannot make the folder %1").arg(folder));
    return nullptr;
  }
  // The 1 reserves a place for the file about to be created: at most 99 old replays stay, making
  // 100 with it.
  PruneReplays(folder, kMaxKeptReplays, kMaxKeptReplayBytes, 1);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QString path = NewReplayPath(folder, now);
  QString error;
  std::unique_ptr<ReplayFileWriter> writer = ReplayFileWriter::Create(path, error);
  if (!writer) {
    Complain(QStringLiteral("the match is not recorded: %1").arg(error));
    return nullptr;
  }
  std::unique_ptr<MatchRecording> r(new MatchRecording());
  r->match_ = &m;
  r->court_ = &court;
  const CanvasPens pens{court.BrushColor(), court.PenColor(), court.PenWidth()};
  r->tones_ = m.Tones;
  r->path_ = path;
  r->writer_ = std::move(writer);
  // The recorder is given the writer through `r`, since the local pointer was emptied by the move,
  // and the match's own tone player, which is replaced only afterwards.
  r->recorder_ = std::make_unique<ReplayRecorder>(
      MatchReplayHeader(m, programVersion, now.toMSecsSinceEpoch()), court, m.Tones, *r->writer_,
      pens);
  m.Tones = &r->recorder_->Tones();
  r->Picture();
  return r;
}

MatchRecording::~MatchRecording() {
  // The tones are put back only if the match still points at this recorder's; a player set by
  // someone else since then is left alone.
  if (match_ != nullptr && match_->Tones == &recorder_->Tones()) match_->Tones = tones_;
  recorder_->Finish();
  writer_->Drain(ReplayFileWriter::kCloseWaitMs);
  ReportIfStopped();
  // Read before the recorder is destroyed; the file itself is removed only after the writer has
  // been let go.
  const bool tooShort = recorder_->TicksRecorded() < kMinTicks;
  recorder_.reset();
  writer_.reset();
  // A window shown and hidden again at once played no match: nothing worth keeping.
  if (tooShort) QFile::remove(path_);
}

void MatchRecording::EndTick(const Match& m) {
  recorder_->EndTick(m);
  const std::int64_t ticks = recorder_->TicksRecorded();
  // Start has recorded the picture at tick 0, so the next ones come at ticks 6000, 12000 and so
  // on.
  if (ticks % kPictureTicks == 0) Picture();
  if (ticks % 100 == 0) ReportIfStopped();
}

void MatchRecording::Picture() {
  const QImage& image = court_->Image();
  // Format_RGB32 rows are whole 32-bit words, 0xffRRGGBB, with no padding between them.
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
  recorder_->Picture(image.width(), image.height(),
                     std::span(pixels, static_cast<std::size_t>(image.width()) *
                                           static_cast<std::size_t>(image.height())));
}

// Called every 100 ticks and once more at the end; `reported_` keeps it to one message per
// recording.
void MatchRecording::ReportIfStopped() {
  if (reported_) return;
  // The disk's failure reaches the recorder only with its next block: the writer says it first.
  const QString error = writer_->Error();
  if (error.isEmpty() && !recorder_->Failed()) return;
  reported_ = true;
  Complain(QStringLiteral("the replay stopped recording (%1); the match goes on").arg(error));
}

}  // namespace kivo
