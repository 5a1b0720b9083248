// Where replays are kept and how they reach the disk. Every match is recorded into a new file
// in the per-user data folder (QStandardPaths::GenericDataLocation + "/Omtu/Kivo/replays":
// $XDG_DATA_HOME/Omtu/Kivo/replays, by default ~/.local/share/Omtu/Kivo/replays, on Linux;
// %LOCALAPPDATA%\Omtu\Kivo\replays on Windows); when a recording starts, the oldest files are
// dropped until at most kMaxKeptReplays files of at most kMaxKeptReplayBytes in all are left
// (the new one counted).
//
// The disk is written on a thread of the writer's own through a bounded queue: the window's
// thread never waits for it. A slow or full disk stops the recording (one message on standard
// error); the match goes on.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "court_canvas_qt.h"
#include "replay_reader.h"
#include "replay_recorder.h"

namespace kivo {

inline constexpr int kMaxKeptReplays = 100;
inline constexpr std::int64_t kMaxKeptReplayBytes = 50ll << 20;
// The file name's ending, and the MIME type a desktop knows the files by.
inline constexpr const char* kReplaySuffix = ".kivoreplay";
inline constexpr const char* kReplayMimeType = "application/x-kivo-replay";

// The folder replays are kept in: KIVO_REPLAY_DIR when set (tests), else the per-user one.
QString ReplayFolder();

struct KeptReplay {
  QString Path;
  QDateTime Modified;
  std::int64_t Bytes = 0;
};
// The replays in `folder`, newest first (by name: names start with the recording's UTC time).
std::vector<KeptReplay> ListReplays(const QString& folder);
// Drops the oldest replays of `folder` until at most `maxFiles` are left whose sizes add up to
// at most `maxBytes`, with `reserveFiles` files and `reserveBytes` bytes still to come.
void PruneReplays(const QString& folder, int maxFiles, std::int64_t maxBytes, int reserveFiles = 0,
                  std::int64_t reserveBytes = 0);

// Reads a replay file (at most kMaxReplayFileBytes) and opens it; null with a message for the
// player in `error` when it cannot be played.
std::unique_ptr<ReplayReader> OpenReplayFile(const QString& path, QString& error);

// A sink that appends to one file from a thread of its own. Write never waits: it queues at
// most kQueueBytes; beyond that, or once a write failed, it refuses. Each block is flushed to
// the system when written, so a crash or a kill loses at most the block being recorded.
class ReplayFileWriter final : public IReplaySink {
 public:
  static constexpr std::size_t kQueueBytes = 4u << 20;
  // Creates (truncates) `path`; null with a message in `error` when it cannot.
  static std::unique_ptr<ReplayFileWriter> Create(const QString& path, QString& error);
  // Writes what is queued, waiting for the disk at most kCloseWaitMs, and closes the file.
  ~ReplayFileWriter() override;
  static constexpr int kCloseWaitMs = 300;

  bool Write(std::vector<std::uint8_t> bytes) override;
  // Waits at most `ms` for what is queued to be written; true when it was.
  bool Drain(int ms);
  // Why the writer refused bytes (empty while it has not).
  QString Error() const;

  struct Shared;

 private:
  ReplayFileWriter() = default;
  std::shared_ptr<Shared> shared_;
};

// The recording of one match in the game window: the file, its writer and the recorder. It
// reports a stopped recording once on standard error.
class MatchRecording {
 public:
  // Starts recording `m` into a new file of `folder`, after pruning it: the match's tones go
  // through the recorder from now on (Tones() of the match is put back when this ends), and
  // the game window paints the court through Canvas(). `court` is the canvas the match paints
  // on; its picture is recorded now and every kPictureTicks ticks. Null (and one message on
  // standard error) when no file can be made.
  static std::unique_ptr<MatchRecording> Start(Match& m, QtCanvas& court, const QString& folder,
                                               const std::string& programVersion);
  // A minute of play: a replay seeks from a picture at most this far back (a court that is
  // never painted whole, as a network client's is, has no other place to seek from); a
  // picture is a few dozen kilobytes at most.
  static constexpr std::int64_t kPictureTicks = 6000;
  // A recording shorter than this (a second of play) is not kept.
  static constexpr std::int64_t kMinTicks = 100;
  // Finishes the file (waiting for the disk at most ReplayFileWriter::kCloseWaitMs).
  ~MatchRecording();

  ReplayRecorder& Recorder() { return *recorder_; }
  ICanvas& Canvas() { return recorder_->Canvas(); }
  const QString& Path() const { return path_; }
  // The tick's end: records it, and tells standard error once if the recording stopped.
  void EndTick(const Match& m);

 private:
  MatchRecording() = default;
  void ReportIfStopped();
  void Picture();
  Match* match_ = nullptr;
  QtCanvas* court_ = nullptr;
  ITonePlayer* tones_ = nullptr;  // the match's own, put back at the end
  QString path_;
  std::unique_ptr<ReplayFileWriter> writer_;
  std::unique_ptr<ReplayRecorder> recorder_;
  bool reported_ = false;
};

}  // namespace kivo
