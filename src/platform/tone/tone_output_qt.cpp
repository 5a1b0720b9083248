#include "tone_output_qt.h"

#include <QAudioSink>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace kivo {

namespace {

using Clock = std::chrono::steady_clock;

// A sink's buffer: the server is asked for no more latency than this, and a tone starts as
// soon as this much of it has arrived.
constexpr qint64 kSinkBufferUs = 20'000;
// How far an open voice is written ahead of what has been played. The part beyond its end is
// dropped when it stops, so this only guards against running dry on a busy machine.
constexpr qint64 kOpenVoiceAheadUs = 250'000;
constexpr qint64 kOpenVoiceChunkUs = 100'000;
// A fixed voice counts as played out this close to its end (the server reports in blocks).
constexpr qint64 kEndSlackUs = 2'000;
// A sink whose server stops reporting progress is given up this long after its tone's end.
constexpr qint64 kGiveUpUs = 5'000'000;
// A stopped sink is kept this long before it is deleted. Qt's PulseAudio sink may still have a
// drain request in flight whose answer calls back into the sink object after the stream has
// been closed; deleting the sink at once lets that answer land on freed memory.
constexpr qint64 kRetireMs = 500;
constexpr int kServiceIntervalMs = 10;

QAudioFormat ChooseFormat(const QAudioDevice& device) {
  QAudioFormat format;
  format.setSampleRate(48000);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (device.isFormatSupported(format)) return format;
  format = device.preferredFormat();
  if (format.sampleFormat() == QAudioFormat::Unknown) format.setSampleFormat(QAudioFormat::Int16);
  return format;
}

// Qt's sound-server glue reports a missing server through the message handler while the
// default device is first looked up. Those lines are folded into the one notice of ours.
std::mutex gProbeMutex;
QStringList* gProbeMessages = nullptr;
QtMessageHandler gPreviousHandler = nullptr;

void ProbeMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (gProbeMessages != nullptr && type == QtWarningMsg &&
      text.startsWith(QLatin1String("Pulse"))) {
    gProbeMessages->append(text);
    return;
  }
  if (gPreviousHandler != nullptr) {
    gPreviousHandler(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
}

QAudioDevice ProbeDefaultOutput(QString& why) {
  std::lock_guard lock(gProbeMutex);
  QStringList messages;
  gProbeMessages = &messages;
  gPreviousHandler = qInstallMessageHandler(ProbeMessageHandler);
  QAudioDevice device = QMediaDevices::defaultAudioOutput();
  qInstallMessageHandler(gPreviousHandler);
  gPreviousHandler = nullptr;
  gProbeMessages = nullptr;
  why = messages.join(QLatin1String("; "));
  return device;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The audio thread's side: one sink per voice.

class QtAudioOut::Worker : public QObject {
 public:
  Worker(QAudioDevice device, QAudioFormat format, std::shared_ptr<std::atomic<int>> active)
      : device_(std::move(device)), format_(format), active_(std::move(active)) {
    service_.setInterval(kServiceIntervalMs);
    service_.setTimerType(Qt::PreciseTimer);
    connect(&service_, &QTimer::timeout, this, &Worker::Service);
  }

  ~Worker() override {
    std::vector<VoiceId> ids;
    for (auto& [id, voice] : voices_) ids.push_back(id);
    for (VoiceId id : ids) Finish(id);
    // Let the last stopped sinks sit out their time; they are children of this object and
    // go with it.
    qint64 wait = 0;
    for (const Retired& r : retired_) wait = std::max(wait, kRetireMs - r.since.elapsed());
    if (wait > 0) QThread::msleep(static_cast<unsigned long>(wait));
  }

  void Play(VoiceId id, double hz, std::uint32_t ms) {
    Voice voice;
    voice.hz = hz;
    if (!OpenSink(id, voice)) return;
    const qint64 frames = static_cast<qint64>(ms) * format_.sampleRate() / 1000;
    QByteArray pcm = Render(hz, voice.phase, frames);
    // A tone shorter than the sink's buffer would never be started by the server: pad it.
    const qint64 minimum = voice.sink->bufferSize();
    if (pcm.size() < minimum) {
      double silent = 0;
      pcm +=
          Render(0, silent, format_.framesForBytes(static_cast<qint32>(minimum - pcm.size())) + 1);
    }
    voice.pending = pcm;
    voice.writtenUs = format_.durationForBytes(static_cast<qint32>(pcm.size()));
    voice.endUs = voice.writtenUs;
    Add(id, std::move(voice));
  }

  void Start(VoiceId id, double hz, Clock::time_point asked) {
    Voice voice;
    voice.hz = hz;
    voice.asked = asked;
    if (!OpenSink(id, voice)) return;
    voice.pending = Render(hz, voice.phase, format_.framesForDuration(kOpenVoiceAheadUs));
    voice.writtenUs = kOpenVoiceAheadUs;
    Add(id, std::move(voice));
  }

  // The voice sounds as long as it was asked to, measured between the two calls: the sink
  // starts a little after the call, so its end is put off by as much.
  void Stop(VoiceId id, Clock::time_point asked) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.endUs >= 0) return;
    it->second.endUs =
        std::chrono::duration_cast<std::chrono::microseconds>(asked - it->second.asked).count();
    EndOnTime(id);
  }

 private:
  struct Voice {
    QAudioSink* sink = nullptr;
    QIODevice* io = nullptr;
    double hz = 0;
    double phase = 0;
    Clock::time_point asked;  // when a started voice was asked for
    qint64 endUs = -1;        // where the voice ends, in its own time; -1 while open
    QByteArray pending;       // rendered, not yet taken by the sink
    qint64 writtenUs = 0;     // length of everything rendered for this voice
    QElapsedTimer age;
  };

  // After the first failure of the device the output stays silent, as its notice says.
  bool OpenSink(VoiceId id, Voice& voice) {
    if (failed_) return false;
    auto* sink = new QAudioSink(device_, format_, this);
    sink->setBufferSize(format_.bytesForDuration(kSinkBufferUs));
    QIODevice* io = sink->start();
    if (io == nullptr || sink->error() != QAudio::NoError) {
      ReportNoSound(QStringLiteral("the audio output \"%1\" cannot be opened (error %2)")
                        .arg(device_.description())
                        .arg(static_cast<int>(sink->error())));
      delete sink;
      failed_ = true;
      return false;
    }
    connect(sink, &QAudioSink::stateChanged, this, [this, id](QAudio::State) { Check(id); });
    voice.sink = sink;
    voice.io = io;
    voice.age.start();
    return true;
  }

  void Add(VoiceId id, Voice voice) {
    auto [it, inserted] = voices_.emplace(id, std::move(voice));
    if (!inserted) return;
    active_->fetch_add(1);
    Pump(it->second);
    if (!service_.isActive()) service_.start();
  }

  // Hands the sink what it will take of the rendered tone.
  static void Pump(Voice& voice) {
    while (!voice.pending.isEmpty()) {
      const qint64 taken = voice.io->write(voice.pending);
      if (taken <= 0) break;
      voice.pending.remove(0, static_cast<qsizetype>(taken));
    }
  }

  void Service() {
    std::vector<VoiceId> ids;
    ids.reserve(voices_.size());
    for (auto& [id, voice] : voices_) ids.push_back(id);
    for (VoiceId id : ids) {
      auto it = voices_.find(id);
      if (it == voices_.end()) continue;
      Voice& voice = it->second;
      if (voice.endUs < 0 && voice.writtenUs - voice.sink->processedUSecs() < kOpenVoiceAheadUs) {
        voice.pending +=
            Render(voice.hz, voice.phase, format_.framesForDuration(kOpenVoiceChunkUs));
        voice.writtenUs += kOpenVoiceChunkUs;
      }
      Pump(voice);
      Check(id);
    }
    while (!retired_.empty() && retired_.front().since.elapsed() >= kRetireMs) {
      delete retired_.front().sink;
      retired_.erase(retired_.begin());
    }
    if (voices_.empty() && retired_.empty()) service_.stop();
  }

  // Ends a fixed voice once the server has played it, or gives up on a stuck one.
  void Check(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Voice& voice = it->second;
    const QAudio::Error error = voice.sink->error();
    if (error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError) {
      ReportNoSound(QStringLiteral("the audio output \"%1\" failed (error %2)")
                        .arg(device_.description())
                        .arg(static_cast<int>(error)));
      failed_ = true;
      Finish(id);
      return;
    }
    if (voice.endUs < 0) return;
    const bool played = voice.sink->processedUSecs() >= voice.endUs - kEndSlackUs;
    if (played || voice.age.nsecsElapsed() / 1000 > voice.endUs + kGiveUpUs) Finish(id);
  }

  // Ends a stopped voice when the server has played it up to its end, to the millisecond.
  void EndOnTime(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    const qint64 left = it->second.endUs - it->second.sink->processedUSecs();
    if (left <= kEndSlackUs ||
        it->second.age.nsecsElapsed() / 1000 > it->second.endUs + kGiveUpUs) {
      Finish(id);
      return;
    }
    QTimer::singleShot(std::chrono::milliseconds((left + 999) / 1000), Qt::PreciseTimer,
                       it->second.sink, [this, id] { EndOnTime(id); });
  }

  void Finish(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    QAudioSink* sink = it->second.sink;
    voices_.erase(it);
    active_->fetch_sub(1);
    // Stopping drops whatever the server has not played yet.
    sink->disconnect(this);
    sink->stop();
    retired_.push_back({sink, {}});
    retired_.back().since.start();
    if (!service_.isActive()) service_.start();
  }

  QByteArray Render(double hz, double& phase, qint64 frames) const {
    std::vector<float> mono(static_cast<std::size_t>(std::max<qint64>(frames, 0)));
    RenderSquareWave(hz, format_.sampleRate(), phase, mono);
    const int channels = format_.channelCount();
    const int bytes = format_.bytesPerSample();
    QByteArray out(static_cast<qsizetype>(mono.size()) * channels * bytes, Qt::Uninitialized);
    char* at = out.data();
    for (const float sample : mono) {
      for (int c = 0; c < channels; ++c, at += bytes) {
        switch (format_.sampleFormat()) {
          case QAudioFormat::UInt8: {
            const auto v = static_cast<std::uint8_t>(128 + std::lround(sample * 127.0f));
            std::memcpy(at, &v, sizeof v);
            break;
          }
          case QAudioFormat::Int32: {
            const auto v = static_cast<std::int32_t>(std::lround(double(sample) * 2147483647.0));
            std::memcpy(at, &v, sizeof v);
            break;
          }
          case QAudioFormat::Float:
            std::memcpy(at, &sample, sizeof sample);
            break;
          default: {
            const auto v = static_cast<std::int16_t>(std::lround(sample * 32767.0f));
            std::memcpy(at, &v, sizeof v);
            break;
          }
        }
      }
    }
    return out;
  }

  QAudioDevice device_;
  QAudioFormat format_;
  std::shared_ptr<std::atomic<int>> active_;
  struct Retired {
    QAudioSink* sink;
    QElapsedTimer since;
  };
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<Retired> retired_;  // stopped sinks, oldest first
  bool failed_ = false;
  QTimer service_{this};
};

QtAudioOut::QtAudioOut() {
  QString why;
  device_ = ProbeDefaultOutput(why);
  if (device_.isNull()) {
    ReportNoSound(why.isEmpty() ? QStringLiteral("no audio output device")
                                : QStringLiteral("no audio output device (%1)").arg(why));
    return;
  }
  format_ = ChooseFormat(device_);
  worker_ = new Worker(device_, format_, active_);
  worker_->moveToThread(&thread_);
  thread_.setObjectName(QStringLiteral("kivo-audio"));
  thread_.start();
}

QtAudioOut::~QtAudioOut() {
  if (worker_ == nullptr) return;
  QMetaObject::invokeMethod(
      worker_, [worker = worker_] { delete worker; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

void QtAudioOut::PlayFor(double hz, std::uint32_t ms) {
  if (worker_ == nullptr) return;
  const VoiceId id = nextVoice_.fetch_add(1);
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, id, hz, ms] { worker->Play(id, hz, ms); }, Qt::QueuedConnection);
}

VoiceId QtAudioOut::StartVoice(double hz) {
  const VoiceId id = nextVoice_.fetch_add(1);
  if (worker_ != nullptr) {
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, id, hz, asked = Clock::now()] { worker->Start(id, hz, asked); },
        Qt::QueuedConnection);
  }
  return id;
}

void QtAudioOut::StopVoice(VoiceId voice) {
  if (worker_ == nullptr) return;
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, voice, asked = Clock::now()] { worker->Stop(voice, asked); },
      Qt::QueuedConnection);
}

// The module's one entry (tone_module.h): the loader owns what it returns.
extern "C" Q_DECL_EXPORT IAudioOut* KivoMakeQtAudioOut() { return new QtAudioOut(); }

}  // namespace kivo
