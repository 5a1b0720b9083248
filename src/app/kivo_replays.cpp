/*
 * Lists the kept replay files and plays a chosen one in its own window. The list fills its rows
 * from the folder, then reads one file per turn of the event loop for the details. Choosing a row
 * hands a reader to a player, whose timer turns elapsed time and speed into match ticks, sounds
 * their tones and moves the wanted tick. Painting follows that tick in slices, so the court may
 * lag behind the slider, clock and score for a few turns. Players use the tone engine through a
 * plain pointer, so the engine has to outlive them.
 */
#include "kivo_replays.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "kivo_soundengine.h"
#include "message_box.h"
#include "replay_store.h"
#include "translation.h"
#include "window_layout.h"

namespace {

// "m:ss" of a match time in milliseconds.
QString MatchClock(std::int64_t ms) {
  // Part seconds are dropped and a negative time counts as zero: 125,900 ms gives 125 seconds,
  // shown as "2:05".
  const std::int64_t seconds = std::max<std::int64_t>(0, ms) / 1000;
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The number is written in its shortest form, so 1.0 reads "1x" and 0.25 reads "0.25x".
QString SpeedText(double speed) { return QStringLiteral("%1x").arg(speed); }

QString LevelName(std::uint8_t level) {
  // The launcher's words for the levels, in its context.
  static const char* const kLevels[] = {
      QT_TRANSLATE_NOOP("TForm1", "Timid"), QT_TRANSLATE_NOOP("TForm1", "Normal"),
      QT_TRANSLATE_NOOP("TForm1", "Heroic"), QT_TRANSLATE_NOOP("TForm1", "Legendary")};
  // The level comes from a replay's header, so a number beyond the table gives "?" instead of
  // reading past its end.
  return level < std::size(kLevels) ? QCoreApplication::translate("TForm1", kLevels[level])
                                    : QStringLiteral("?");
}

QString ScoreText(kivo::ReplayScore score) {
  return QStringLiteral("%1 - %2").arg(score.Left).arg(score.Right);
}

QPushButton* MakeControl(const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  // The window takes every key: Space and the arrows mean the same wherever the mouse was.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

ReplayCourtView::ReplayCourtView(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the background under this widget, so paintEvent has to cover each pixel it
  // is asked for. That works because Resize and Restore keep the widget's size equal to the
  // court's.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void ReplayCourtView::Resize(int width, int height) {
  court_.Resize(width, height);
  setFixedSize(width, height);
}

// Keeps a copy of the court under `key` if the budget allows. The estimate prices each copy, the
// new one included, at the present image size: with 9 kept and an image of 2,000,000 bytes,
// 20,000,000 is held against kKeptBytes. A false return leaves the count as it was.
bool ReplayCourtView::Keep(std::int64_t key) {
  const qsizetype bytes = court_.Image().sizeInBytes() * static_cast<qsizetype>(kept_ + 1);
  if (bytes > kKeptBytes || !court_.Keep(key)) return false;
  ++kept_;
  return true;
}

bool ReplayCourtView::Restore(std::int64_t key) {
  if (!court_.Restore(key)) return false;
  // The copy may date from before a resize of the recorded court, so the widget takes the size of
  // the image it now shows.
  setFixedSize(court_.Image().size());
  restored_ = true;
  return true;
}

void ReplayCourtView::Forget(std::int64_t key) {
  const std::size_t before = court_.KeptCount();
  court_.Forget(key);
  // Counting the difference keeps kept_ right even when nothing was kept under `key`; the budget
  // in Keep depends on this count.
  kept_ -= static_cast<int>(before - court_.KeptCount());
}

void ReplayCourtView::ShowChanges() {
  // The changes are fetched even after a restore, when the full update covers them anyway. A
  // restored image can differ from the screen anywhere, so its changed region alone would not be
  // enough.
  const QRegion changed = court_.Court().TakeChanges();
  if (std::exchange(restored_, false)) {
    update();
  } else if (!changed.isEmpty()) {
    update(changed);
  }
}

void ReplayCourtView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // Widget and image share one coordinate system, so each exposed rectangle is copied from the
  // same place in the image, without scaling.
  for (const QRect& r : event->region()) p.drawImage(r.topLeft(), court_.Image(), r);
}

ReplayPlayer::ReplayPlayer(std::unique_ptr<kivo::ReplayReader> replay, const QString& fileName,
                           kivo::ITonePlayer* tones, bool soundOn, QWidget* parent)
    : QWidget(parent, Qt::Window), replay_(std::move(replay)), tones_(tones), soundOn_(soundOn) {
  setWindowTitle(tr("Kivo Replay - %1").arg(fileName));
  setFocusPolicy(Qt::StrongFocus);

  court_ = new ReplayCourtView(this);
  // The network countdown over the court, as the game window showed it.
  Countdown = new QLabel(court_);
  kivo::DressAsCountdown(Countdown);
  Countdown->hide();

  PlayButton = MakeControl(tr("Pause"), this);
  PreviousButton = MakeControl(tr("Previous Point"), this);
  NextButton = MakeControl(tr("Next Point"), this);
  SlowerButton = MakeControl(tr("Slower"), this);
  FasterButton = MakeControl(tr("Faster"), this);
  SoundButton = MakeControl(soundOn_ ? tr("Sound Off") : tr("Sound On"), this);
  SpeedLabel = new QLabel(this);
  // Reserves room for "0.25x", so that the buttons beside it do not shift when a shorter speed is
  // shown.
  SpeedLabel->setMinimumWidth(SpeedLabel->fontMetrics().horizontalAdvance(QStringLiteral("0.25x")));
  SpeedLabel->setAlignment(Qt::AlignCenter);
  Position = new QSlider(Qt::Horizontal, this);
  Position->setFocusPolicy(Qt::NoFocus);
  // One step a tick, unless the replay has more ticks than a slider has steps (a file may say
  // billions of idle ticks): then one step covers several.
  constexpr std::int64_t kMostSteps = 1 << 30;
  // Rounds up so that the last step fits the slider's int range. For 3,000,000,000 ticks,
  // 2,999,999,999 / 1,073,741,824 is 2, plus 1 makes 3 ticks a step, and the slider then runs to
  // 999,999,999. Up to 2^30 ticks give one tick a step.
  ticksPerStep_ = (replay_->TickCount() - 1) / kMostSteps + 1;
  Position->setRange(0, static_cast<int>((replay_->TickCount() - 1) / ticksPerStep_));
  // At least one step, since a slider step may cover more ticks than the seek distance and the
  // division would then give 0.
  Position->setPageStep(static_cast<int>(
      std::max<std::int64_t>(1, kSeekStepMs / kivo::kReplayTickMs / ticksPerStep_)));
  TimeLabel = new QLabel(this);
  ScoreLabel = new QLabel(this);
  DamageLabel = new QLabel(this);
  DamageLabel->setTextFormat(Qt::PlainText);
  DamageLabel->setWordWrap(true);
  if (replay_->Damage().empty()) {
    DamageLabel->hide();
  } else {
    DamageLabel->setText(
        tr("This replay ends early: %1.").arg(QString::fromStdString(replay_->Damage())));
  }

  auto* buttons = new QHBoxLayout;
  for (QWidget* w :
       std::initializer_list<QWidget*>{PlayButton, PreviousButton, NextButton, SlowerButton,
                                       SpeedLabel, FasterButton, SoundButton}) {
    buttons->addWidget(w);
  }
  buttons->addStretch();
  auto* line = new QHBoxLayout;
  line->addWidget(Position, 1);
  line->addWidget(TimeLabel);
  line->addSpacing(12);
  line->addWidget(ScoreLabel);
  auto* layout = new QVBoxLayout(this);
  // No side margins here, so the court touches the window's edges; the two rows of controls get
  // their own below.
  layout->setContentsMargins(0, 0, 0, 6);
  layout->addWidget(court_, 0, Qt::AlignLeft | Qt::AlignTop);
  for (QLayout* l : {static_cast<QLayout*>(line), static_cast<QLayout*>(buttons)}) {
    l->setContentsMargins(6, 0, 6, 0);
    layout->addLayout(l);
  }
  layout->addWidget(DamageLabel);
  // The window is as large as the recorded court and the controls need, and follows a resize
  // of the recorded court.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(PlayButton, &QPushButton::clicked, this, &ReplayPlayer::TogglePlay);
  connect(PreviousButton, &QPushButton::clicked, this, &ReplayPlayer::PreviousPoint);
  connect(NextButton, &QPushButton::clicked, this, &ReplayPlayer::NextPoint);
  connect(SlowerButton, &QPushButton::clicked, this, &ReplayPlayer::Slower);
  connect(FasterButton, &QPushButton::clicked, this, &ReplayPlayer::Faster);
  connect(SoundButton, &QPushButton::clicked, this, &ReplayPlayer::ToggleSound);
  // Only the player's own moves seek: the slider following the replay is silenced.
  connect(Position, &QSlider::valueChanged, this,
          [this](int value) { SeekTo(static_cast<std::int64_t>(value) * ticksPerStep_); });

  // A zero interval fires on the next turn of the event loop, so clicks and keys are handled
  // between two slices of painting.
  catchUp_.setSingleShot(true);
  catchUp_.setInterval(0);
  connect(&catchUp_, &QTimer::timeout, this, &ReplayPlayer::PaintTowards);
  // The interval sets only how often the picture moves; the pace comes from the time measured in
  // TimerDue.
  timer_.setInterval(kTimerMs);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &ReplayPlayer::TimerDue);

  // Show needs the painter, the court and the controls, so these come first.
  painter_ = std::make_unique<kivo::ReplayPainter>(*replay_, *court_);
  Show(0);
  // The window is not visible yet, so this only marks the replay as playing; showEvent starts the
  // timer. A replay of a single tick stays paused.
  SetPlaying(replay_->TickCount() > 1);
}

ReplayPlayer::~ReplayPlayer() {
  timer_.stop();
  catchUp_.stop();
}

void ReplayPlayer::Show(std::int64_t tick) {
  // Callers may pass a tick beyond either end, as the arrow keys do near the start or the end. The
  // wanted tick moves at once, whether or not the court can follow in one slice.
  tick_ = std::clamp<std::int64_t>(tick, 0, replay_->TickCount() - 1);
  PaintTowards();
  ShowControls();
}

void ReplayPlayer::PaintTowards() {
  // Far from where the painter can start (the court as it is, a whole repaint, a copy), a
  // slice now and the next ones on the next turns of the event loop: a seek over an hour of
  // match never holds the window.
  const std::int64_t first = painter_->FirstPainted(tick_);
  // Stops after kSliceTicks ticks when the goal is further off. Were a slice 1000 ticks, with
  // painting due from tick 1 and the goal at 2500, the steps would be 1000, 2000 and 2500.
  const std::int64_t step = tick_ - first >= kSliceTicks ? first + kSliceTicks - 1 : tick_;
  // The painter also gives the court the size it had at that tick.
  painter_->Show(step);
  court_->ShowChanges();
  // Asked for the tick just painted, not the wanted one, so the countdown matches the court under
  // it.
  const std::string words = replay_->CountdownAt(step);
  if (words.empty()) {
    Countdown->hide();
  } else {
    Countdown->setText(QString::fromStdString(words));
    // Set each time, because the court may have changed size since the words were last shown.
    Countdown->setGeometry(court_->rect());
    Countdown->show();
  }
  // If a seek arrives between slices, the next slice heads for the new tick_. Starting the timer
  // again replaces the pending turn, so slices never pile up.
  if (CourtCaughtUp()) {
    catchUp_.stop();
  } else {
    catchUp_.start();
  }
}

void ReplayPlayer::ShowControls() {
  // Without this, setValue would seek back through valueChanged, dropping the part tick and
  // rounding the position: at 3 ticks a step, tick 7 shows as step 2 and would become tick 6.
  const QSignalBlocker still(Position);
  Position->setValue(static_cast<int>(tick_ / ticksPerStep_));
  const std::int64_t last = replay_->TickCount() - 1;
  TimeLabel->setText(QStringLiteral("%1 / %2").arg(MatchClock(kivo::ReplayReader::TimeMs(tick_)),
                                                   MatchClock(kivo::ReplayReader::TimeMs(last))));
  ScoreLabel->setText(tr("Score: %1").arg(ScoreText(replay_->ScoreAt(tick_))));
  SpeedLabel->setText(SpeedText(Speed()));
  PlayButton->setText(playing_ ? tr("Pause") : tr("Play"));
  // A negative answer means there is no such point.
  PreviousButton->setEnabled(replay_->PreviousPoint(tick_) >= 0);
  NextButton->setEnabled(replay_->NextPoint(tick_) >= 0);
  SlowerButton->setEnabled(speed_ > 0);
  FasterButton->setEnabled(speed_ + 1 < static_cast<int>(std::size(kSpeeds)));
}

void ReplayPlayer::SetPlaying(bool playing) {
  playing_ = playing;
  // The part tick and the clock start afresh, so time spent paused is not played on resuming.
  // While the window is hidden, playing_ may be true with the timer stopped.
  pending_ = 0;
  if (playing_ && isVisible()) {
    sinceTimer_.start();
    timer_.start();
  } else {
    timer_.stop();
  }
  ShowControls();
}

void ReplayPlayer::TimerDue() {
  // Reading and restarting in one call means no time is lost or counted twice, even when the timer
  // fires late.
  const std::int64_t ms = sinceTimer_.restart();
  Advance(ms);
}

void ReplayPlayer::Advance(std::int64_t ms) {
  if (!playing_ || ms <= 0) return;
  // Carries the fraction of a tick from turn to turn, or slow speeds would stand still. With 10 ms
  // ticks, 16 ms at 0.25x is 0.4 of a tick: two turns do nothing, the third reaches 1.2, moves one
  // tick and leaves 0.2.
  pending_ += static_cast<double>(ms) * Speed() / kivo::kReplayTickMs;
  const auto ticks = static_cast<std::int64_t>(std::floor(pending_));
  if (ticks == 0) return;
  pending_ -= static_cast<double>(ticks);
  const std::int64_t last = replay_->TickCount() - 1;
  const std::int64_t target = std::min(tick_ + ticks, last);
  // A turn that covers more than a third of a second (the machine was busy, a box was open)
  // catches up without the tones it passed: a burst of them would be noise, not the match.
  constexpr std::int64_t kMostTonedTicks = 33;
  // The limit counts match ticks, so at double speed it is reached in half the real time.
  if (soundOn_ && tones_ != nullptr && target - tick_ <= kMostTonedTicks) {
    // Starts after tick_, whose tones belong to the step that reached it, and includes the target,
    // so no tone sounds twice.
    for (std::int64_t t = tick_ + 1; t <= target; ++t) {
      for (const kivo::ReplayTone& tone : replay_->TonesAt(t)) {
        tones_->StartTone(tone.Frequency, tone.Duration);
      }
    }
  }
  Show(target);
  // Pausing at the end turns the button back to "Play"; TogglePlay then starts from the beginning.
  if (tick_ == last) SetPlaying(false);
}

// Leaves playing_ alone, so a running replay goes on from the new place. The passed ticks are
// silent, as only Advance sounds tones.
void ReplayPlayer::SeekTo(std::int64_t tick) {
  pending_ = 0;
  Show(tick);
}

void ReplayPlayer::TogglePlay() {
  if (!playing_ && tick_ == replay_->TickCount() - 1) Show(0);
  // Evaluated after the possible jump to the start; a replay of one tick can never be set playing.
  SetPlaying(!playing_ && replay_->TickCount() > 1);
}

void ReplayPlayer::Slower() {
  // speed_ is an index into kSpeeds. It is clamped here because the keys arrive even when the
  // button is disabled. The pending fraction is in ticks, so it stays valid across a change of
  // speed.
  speed_ = std::max(0, speed_ - 1);
  ShowControls();
}

void ReplayPlayer::Faster() {
  speed_ = std::min(static_cast<int>(std::size(kSpeeds)) - 1, speed_ + 1);
  ShowControls();
}

void ReplayPlayer::PreviousPoint() {
  const std::int64_t point = replay_->PreviousPoint(tick_);
  // Checked again for the keys, which do not pass through the disabled button.
  if (point >= 0) SeekTo(point);
}

void ReplayPlayer::NextPoint() {
  const std::int64_t point = replay_->NextPoint(tick_);
  if (point >= 0) SeekTo(point);
}

void ReplayPlayer::ToggleSound() {
  soundOn_ = !soundOn_;
  // The caption names what a click will do, not the present state.
  SoundButton->setText(soundOn_ ? tr("Sound Off") : tr("Sound On"));
}

void ReplayPlayer::keyPressEvent(QKeyEvent* event) {
  const std::int64_t step = kSeekStepMs / kivo::kReplayTickMs;
  switch (event->key()) {
    case Qt::Key_Space:
      TogglePlay();
      break;
    case Qt::Key_Left:
      SeekTo(tick_ - step);
      break;
    case Qt::Key_Right:
      SeekTo(tick_ + step);
      break;
    case Qt::Key_Home:
      SeekTo(0);
      break;
    case Qt::Key_End:
      SeekTo(replay_->TickCount() - 1);
      break;
    case Qt::Key_PageUp:
      PreviousPoint();
      break;
    case Qt::Key_PageDown:
      NextPoint();
      break;
    case Qt::Key_Minus:
      Slower();
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // + without Shift on most layouts
      Faster();
      break;
    case Qt::Key_Escape:
      // A player from OpenReplayPlayer is deleted on closing, but Qt puts that off to the event
      // loop, so the rest of this handler may still use the window.
      close();
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void ReplayPlayer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Starts the timer that could not start while hidden, with a fresh clock, so the hidden time is
  // not skipped over.
  if (playing_) SetPlaying(true);
}

void ReplayPlayer::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // playing_ stays as it was, which is how showEvent knows to resume.
  timer_.stop();
}

// Returns null once the error box has told why the file cannot be played. `parent` serves that box
// alone: the player has no parent and deletes itself on closing, so callers should hold it in a
// QPointer.
ReplayPlayer* OpenReplayPlayer(const QString& path, kivo::ITonePlayer* tones, bool soundOn,
                               QWidget* parent) {
  QString error;
  std::unique_ptr<kivo::ReplayReader> replay = kivo::OpenReplayFile(path, error);
  const QString name = QFileInfo(path).fileName();
  if (!replay) {
    kivo::ShowErrorBox(parent, ReplayPlayer::tr("Cannot play %1: %2").arg(name, error));
    return nullptr;
  }
  auto* player = new ReplayPlayer(std::move(replay), name, tones, soundOn);
  player->setAttribute(Qt::WA_DeleteOnClose);
  player->show();
  player->raise();
  player->activateWindow();
  return player;
}

ReplayList::ReplayList(kivo::ITonePlayer* tones, std::function<bool()> soundOn, QWidget* parent)
    : QWidget(parent, Qt::Window), tones_(tones), soundOn_(std::move(soundOn)) {
  setWindowTitle(tr("Kivo Replays"));
  Table = new QTreeWidget(this);
  Table->setRootIsDecorated(false);
  Table->setAllColumnsShowFocus(true);
  Table->setHeaderLabels({tr("Date"), tr("Mode"), tr("Level"), tr("Score"), tr("Length")});
  Table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  WatchButton = new QPushButton(tr("Watch"), this);
  WatchButton->setDefault(true);
  OpenButton = new QPushButton(tr("Open File..."), this);
  FolderLabel = new QLabel(this);
  FolderLabel->setTextFormat(Qt::PlainText);
  FolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FolderLabel->setWordWrap(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(WatchButton);
  buttons->addWidget(OpenButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Table);
  layout->addWidget(FolderLabel);
  layout->addLayout(buttons);
  resize(560, 360);

  reading_.setSingleShot(true);
  reading_.setInterval(0);
  connect(&reading_, &QTimer::timeout, this, &ReplayList::ReadNext);

  // Serves both the button and an activated row by taking the current row, whose path Refill
  // stored under Qt::UserRole. With an empty list there is no current row and nothing happens.
  const auto watchChosen = [this] {
    const QTreeWidgetItem* item = Table->currentItem();
    if (item != nullptr) Watch(item->data(0, Qt::UserRole).toString());
  };
  connect(WatchButton, &QPushButton::clicked, this, watchChosen);
  connect(Table, &QTreeWidget::itemActivated, this, watchChosen);
  connect(OpenButton, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open Replay"), kivo::ReplayFolder(),
        tr("Kivo replays (*%1);;All files (*)").arg(kivo::kReplaySuffix));
    if (!path.isEmpty()) Watch(path);
  });
}

// Players already closed have left null pointers here, and deleting null does nothing.
ReplayList::~ReplayList() {
  // The players outlive the list only as long as the program does.
  for (const QPointer<ReplayPlayer>& p : players_) delete p.data();
}

void ReplayList::Refill() {
  const QString folder = kivo::ReplayFolder();
  FolderLabel->setText(tr("Kept in %1 (the last %2). To share a replay, send its file.")
                           .arg(QDir::toNativeSeparators(folder))
                           .arg(kivo::kMaxKeptReplays));
  Table->clear();
  // Reading starts over from the first row, since the rows a pending turn would have counted on
  // are gone.
  unread_ = 0;
  for (const kivo::KeptReplay& kept : kivo::ListReplays(folder)) {
    auto* item = new QTreeWidgetItem(Table);
    item->setData(0, Qt::UserRole, kept.Path);
    // The file's time stands in until ReadNext puts the match's own start time from the header
    // here.
    item->setText(0, kept.Modified.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
  }
  if (Table->topLevelItemCount() > 0) Table->setCurrentItem(Table->topLevelItem(0));
  WatchButton->setEnabled(Table->topLevelItemCount() > 0);
  reading_.start();
}

// Reads one file a turn, so a long list does not hold the window. unread_ is the row to read next,
// which relies on rows keeping their order between turns.
void ReplayList::ReadNext() {
  if (unread_ >= Table->topLevelItemCount()) return;
  QTreeWidgetItem* item = Table->topLevelItem(unread_++);
  QString error;
  const std::unique_ptr<kivo::ReplayReader> replay =
      kivo::OpenReplayFile(item->data(0, Qt::UserRole).toString(), error);
  if (!replay) {
    // The row stays in the list; watching it shows the error in a box.
    item->setText(1, tr("(cannot be played)"));
    item->setToolTip(1, error);
  } else {
    const kivo::ReplayHeader& header = replay->Header();
    item->setText(0, QDateTime::fromMSecsSinceEpoch(header.StartUtcMs, Qt::UTC)
                         .toLocalTime()
                         .toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    item->setText(1, kivo::CoreText(kivo::ReplayModeName(header.Mode)));
    item->setText(
        2, header.Mode == kivo::ReplayMode::Single ? LevelName(header.Level) : QStringLiteral("-"));
    item->setText(3, ScoreText(replay->FinalScore()));
    // Ticks count from 0, so the length is the time of the last one, matching the player's own
    // clock.
    item->setText(4, MatchClock(kivo::ReplayReader::TimeMs(replay->TickCount() - 1)));
    // A damaged replay can still be watched up to where it ends; the tooltip gives the reason.
    if (!replay->Damage().empty()) item->setToolTip(4, QString::fromStdString(replay->Damage()));
  }
  if (unread_ < Table->topLevelItemCount()) reading_.start();
}

// An empty list counts as read once Refill has run.
bool ReplayList::AllRead() const { return unread_ >= Table->topLevelItemCount(); }

ReplayPlayer* ReplayList::Watch(const QString& path) {
  // The sound setting is asked for at each opening, and a missing function means silence. Later
  // changes to it do not reach players already open.
  ReplayPlayer* player = OpenReplayPlayer(path, tones_, soundOn_ && soundOn_(), this);
  if (player != nullptr) {
    // Closed players are swept out whenever another opens, so the vector does not grow with each
    // replay watched.
    std::erase_if(players_, [](const QPointer<ReplayPlayer>& p) { return p.isNull(); });
    players_.emplace_back(player);
  }
  return player;
}

std::vector<ReplayPlayer*> ReplayList::Players() const {
  std::vector<ReplayPlayer*> open;
  for (const QPointer<ReplayPlayer>& p : players_) {
    if (!p.isNull()) open.push_back(p.data());
  }
  return open;
}

void ReplayList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refill();
}

// Runs one player as the whole program. Gives 1 if the file cannot be opened, else the event
// loop's status.
int WatchReplayAlone(const QString& path, bool oldSpeaker) {
  const std::unique_ptr<KivoSoundEngine> tones = KivoSoundEngine::ForProgram(oldSpeaker);
  // The QPointer becomes null when the window deletes itself on closing, which makes the delete
  // after the event loop harmless.
  const QPointer<ReplayPlayer> player = OpenReplayPlayer(path, tones.get(), true);
  if (player.isNull()) return 1;
  kivo::CentreOnScreen(player);
  // Closing the window destroys the player, and that ends the event loop.
  QObject::connect(player, &QObject::destroyed, qApp, &QCoreApplication::quit);
  const int status = QApplication::exec();
  // A signal ends the event loop with the player still open: it goes before the tones' engine.
  delete player.data();
  return status;
}
