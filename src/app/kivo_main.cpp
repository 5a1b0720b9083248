#include "kivo_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "error_report.h"
#include "kivo_savegame.h"
#include "kivo_settings.h"
#include "message_box.h"
#include "translation.h"
#include "window_layout.h"

namespace {
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 545;

// The countdown label covers the court while it shows: a click on it belongs to the label,
// which does nothing with it, and never reaches the court's click handlers underneath.
class CountdownLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
};
// Each caption with the letter that Alt and the letter (or the letter alone in the menu bar's
// keyboard mode) runs it with; the caption's words stay as they are. Two commands never share a
// letter: S Save Game, L Load Game, P Pause / R Resume, T Start, E Settings, O Sound, A About.
// The menu's captions with their underlined letters (Alt and the letter runs the command), as
// the catalogues hold them: a translation underlines a letter of its own.
[[maybe_unused]] constexpr const char* kMenuCaptions[] = {
    QT_TRANSLATE_NOOP("Tfrm", "&Save Game"),     QT_TRANSLATE_NOOP("Tfrm", "&Load Game"),
    QT_TRANSLATE_NOOP("Tfrm", "&Pause (p)"),     QT_TRANSLATE_NOOP("Tfrm", "&Resume (p)"),
    QT_TRANSLATE_NOOP("Tfrm", "S&tart (Enter)"), QT_TRANSLATE_NOOP("Tfrm", "S&ettings"),
    QT_TRANSLATE_NOOP("Tfrm", "S&ound Off"),     QT_TRANSLATE_NOOP("Tfrm", "S&ound On"),
    QT_TRANSLATE_NOOP("Tfrm", "&About"),
};

QString WithMnemonic(const QString& caption) {
  struct Letter {
    const char* caption;
    int index;
  };
  static constexpr Letter kLetters[] = {
      {"Save Game", 0}, {"Load Game", 0}, {"Pause (p)", 0}, {"Resume (p)", 0}, {"Start (Enter)", 1},
      {"Settings", 1},  {"Sound Off", 1}, {"Sound On", 1},  {"About", 0},
  };
  QString text = caption;
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  for (const Letter& l : kLetters) {
    if (caption == QLatin1String(l.caption)) return text.insert(l.index, QLatin1Char('&'));
  }
  return text;
}

// An English caption of the menu (the core's too) in the player's language, underline and all.
QString ShownMenuCaption(const char* english) {
  return QCoreApplication::translate(
      "Tfrm", WithMnemonic(QString::fromLatin1(english)).toLatin1().constData());
}

}  // namespace

CourtWidget::CourtWidget(Tfrm* owner, kivo::QtCanvas* canvas)
    : QWidget(owner), owner_(owner), canvas_(canvas) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  soon_.setSingleShot(true);
  soon_.setInterval(1);
  soon_.setTimerType(Qt::PreciseTimer);
  connect(&soon_, &QTimer::timeout, this, &CourtWidget::ShowChanges);
}

void CourtWidget::ShowChangesSoon() {
  if (!soon_.isActive()) soon_.start();
}

void CourtWidget::paintEvent(QPaintEvent* event) {
  // Qt's raster engine hands an image copy of 96 rows or more to its thread pool in parts.
  // For the narrow areas of a tick (a paddle's column, the centre line) waking the pool costs
  // far more than the copy: it doubled the game's CPU. Copies of at most 64 rows stay on this
  // thread.
  constexpr int kRowsPerCopy = 64;
  const QImage& court = std::as_const(*canvas_).Image();
  QPainter p(this);
  for (const QRect& r : event->region()) {
    for (int y = r.top(); y <= r.bottom(); y += kRowsPerCopy) {
      const QRect band(r.left(), y, r.width(), std::min(kRowsPerCopy, r.bottom() + 1 - y));
      p.drawImage(band.topLeft(), court, band);
    }
    paintedPixels_ += static_cast<std::int64_t>(r.width()) * r.height();
  }
}

void CourtWidget::ShowChanges() {
  soon_.stop();
  const QRegion changed = canvas_->TakeChanges();
  const QWindow* handle = window()->windowHandle();
  if (!isVisible() || window()->isMinimized() || handle == nullptr || !handle->isExposed()) {
    // Qt keeps what is marked until the window shows again, and a window that is shown anew is
    // painted whole anyway; marking it all once is enough, whatever is painted meanwhile.
    if (!offScreen_) update();
    offScreen_ = true;
    return;
  }
  offScreen_ = false;
  // Painted and sent now rather than through a posted update request: the tick's frame is
  // complete here, and the request would cost the event loop another turn every tick.
  if (!changed.isEmpty()) repaint(changed);
}

std::int64_t CourtWidget::TakePaintedPixels() { return std::exchange(paintedPixels_, 0); }

void CourtWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  canvas_->Resize(size());
  owner_->FormResize();
}

void CourtWidget::mouseReleaseEvent(QMouseEvent* event) {
  // The left button's click starts the match; every release also reaches the mouse-up handler,
  // which acts on the right button only.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    owner_->FormClick();
  }
  owner_->FormMouseUp(event->button());
}

Tfrm::Tfrm(kivo::KeyboardStateTracker& keys, QWidget* parent)
    : QMainWindow(parent), keys_(keys), canvas_(QSize(kClientWidth, kClientHeight)) {
  match.Window = this;
  setWindowTitle(QStringLiteral("Kivo"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFocusPolicy(Qt::StrongFocus);
  Timer1 = new kivo::TickTimer(this);
  Timer1->setInterval(kTickMs);
  connect(Timer1, &kivo::TickTimer::timeout, this, &Tfrm::Timer1Due);
  Timer2 = new QTimer(this);
  Timer2->setInterval(1);
  Timer2->setTimerType(Qt::PreciseTimer);
  connect(Timer2, &QTimer::timeout, this, &Tfrm::Timer2Timer);
  Timer1InBox = new QTimer(this);
  Timer1InBox->setInterval(kTickMs);
  Timer1InBox->setTimerType(Qt::PreciseTimer);
  connect(Timer1InBox, &QTimer::timeout, this, [this] {
    if (Timer1->isActive()) Timer1Timer();
  });

  QMenuBar* bar = menuBar();
  // Each item keeps its English caption (without its underline) beside the shown one, for
  // FitMenu.
  const auto item = [this, bar](const char* caption, void (Tfrm::*slot)()) {
    QAction* action = bar->addAction(ShownMenuCaption(caption), this, slot);
    action->setData(QString::fromLatin1(caption));
    return action;
  };
  SaveGame1 = item("Save Game", &Tfrm::SaveGame1Click);
  LoadGame1 = item("Load Game", &Tfrm::LoadGame1Click);
  Pausep1 = item("Pause (p)", &Tfrm::Pausep1Click);
  StartEnter1 = item("Start (Enter)", &Tfrm::StartEnter1Click);
  ABout1 = item("Settings", &Tfrm::ABout1Click);
  About2 = item("Sound Off", &Tfrm::About2Click);
  About3 = item("About", &Tfrm::About3Click);
  menuFont_ = bar->font();
  FitMenu();
  // The shortcuts every desktop program has for these. None types a character, so none can be
  // a movement key (those are arrows or characters) or P and Enter.
  SaveGame1->setShortcut(QKeySequence::Save);
  LoadGame1->setShortcut(QKeySequence::Open);
  About3->setShortcut(QKeySequence::HelpContents);
  // F10 takes the keyboard to the menu bar: arrows choose, Enter or the underlined letter runs,
  // Escape goes back to the court.
  auto* toMenu = new QAction(this);
  toMenu->setShortcut(Qt::Key_F10);
  connect(toMenu, &QAction::triggered, this, &Tfrm::FocusMenuBar);
  addAction(toMenu);

  // Not the bar's corner widget: the bar keeps a corner widget's whole width free and moves the
  // commands that no longer fit into an overflow button. The figures take what the commands
  // leave, shortened from the left ("...ms, slow link" stays), and the bar never sees them.
  LinkLabel = new QLabel(bar);
  QFont small = bar->font();
  small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
  LinkLabel->setFont(small);
  LinkLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LinkLabel->hide();
  bar->installEventFilter(this);
  linkTimer_ = new QTimer(this);
  linkTimer_->setInterval(kLinkRefreshMs);
  connect(linkTimer_, &QTimer::timeout, this, &Tfrm::ShowLink);
  linkTimer_->start();

  Court = new CourtWidget(this, &canvas_);
  setCentralWidget(Court);
  // The court's sides are the players' (the left paddle is player 1's in every language): a
  // right-to-left language mirrors the menu, never the court.
  Court->setLayoutDirection(Qt::LeftToRight);
  QPalette pal = Court->palette();
  pal.setColor(QPalette::Window, Qt::black);
  Court->setPalette(pal);

  Label1 = new CountdownLabel(QStringLiteral("3"), Court);
  kivo::DressAsCountdown(Label1);
  Label1->hide();

  SetClientSize(kClientWidth, kClientHeight);
  kivo::CentreOnScreen(this);
  FormCreate();
  SetTickPace();
  Timer2->start();
}

Tfrm::~Tfrm() {
  Timer1->stop();
  Timer2->stop();
}

void Tfrm::SetClientSize(int w, int h) {
  Court->setMinimumSize(kMinClientWidth, kMinClientHeight);
  resize(w, h + menuBar()->sizeHint().height());
  // Lay the window out now, shown or not (the scene is first built while it is hidden), and
  // correct for any difference between the menu bar's hint and its laid-out height.
  layout()->activate();
  const QSize now = Court->size();
  if (now != QSize(w, h)) {
    resize(width() + (w - now.width()), height() + (h - now.height()));
    // A hidden window's resize reaches no layout until it is shown: lay out again by hand.
    layout()->invalidate();
    layout()->activate();
  }
  // A hidden widget keeps its resize for the moment it is shown; the court's resize handler
  // runs now instead, so that showing the window later is not taken for a resize.
  if (Court->testAttribute(Qt::WA_PendingResizeEvent)) {
    Court->setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent resized(Court->size(), QSize());
    QCoreApplication::sendEvent(Court, &resized);
  }
}

void Tfrm::SetBorderSizeable(bool sizeable) {
  sizeable_ = sizeable;
  if (sizeable) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    setFixedSize(size());
  }
}

void Tfrm::SetOuterSize(std::int32_t width, std::int32_t height) {
  const QSize frame = frameGeometry().size() - size();
  const QScreen* s = screen();
  const QSize most = s != nullptr ? s->availableGeometry().size() - frame : QSize(4096, 4096);
  const QSize least = minimumSizeHint().expandedTo(QSize(1, 1));
  // 64-bit sums: a peer may send any 32-bit value.
  const auto fit = [](std::int64_t outer, int frameSide, int lo, int hi) {
    return static_cast<int>(std::clamp<std::int64_t>(outer - frameSide, lo, std::max(lo, hi)));
  };
  const QSize inner(fit(width, frame.width(), least.width(), most.width()),
                    fit(height, frame.height(), least.height(), most.height()));
  if (sizeable_) {
    resize(inner);
  } else {
    setFixedSize(inner);
  }
}

void Tfrm::FormCreate() {
  // A stored winning score that cannot be read is reported, and the creation goes on.
  kivo::RunReportingErrors([this] {
    kivo::RegistryKey registry;
    kivo::ReadStoredWinScore(match, registry);
  });
  const QDate today = QDate::currentDate();
  match.FormCreate(today.day(), today.month());
}

int Tfrm::ClientWidth() const { return Court->width(); }
int Tfrm::ClientHeight() const { return Court->height(); }
int Tfrm::Width() const { return frameGeometry().width(); }
int Tfrm::Height() const { return frameGeometry().height(); }
int Tfrm::Top() const { return frameGeometry().top(); }

bool Tfrm::IsForeground() const { return QApplication::activeWindow() == this; }

bool Tfrm::ProgramInBackground() const {
  return QApplication::activeWindow() == nullptr && QApplication::activeModalWidget() == nullptr;
}

int Tfrm::CursorY() const { return QCursor::pos().y(); }

void Tfrm::ShowMessage(const std::string& text) {
  // A box shown from inside a tick (a match's result) would stop the ticks while it is open:
  // Timer1 does not fire again before its handler returns. The stand-in runs them meanwhile;
  // they find the game window not in front and only repaint.
  const bool standIn = inTick_ && !Timer1InBox->isActive();
  if (standIn) Timer1InBox->start();
  kivo::ShowMessageBox(this, kivo::CoreText(text));
  if (standIn) Timer1InBox->stop();
}

bool Tfrm::AskYesNo(const std::string& question) {
  return kivo::AskYesNoBox(this, kivo::CoreText(question));
}

void Tfrm::ProcessMessages() {
  Court->ShowChangesSoon();
  QCoreApplication::processEvents();
}

bool Tfrm::CountdownVisible() const { return Label1->isVisible(); }

void Tfrm::BuildSceneNow() {
  if (match.Ball) return;
  Timer2->stop();
  match.Timer2Timer();
}

void Tfrm::ShowCountdown() {
  Label1->setGeometry(Court->rect());
  Label1->raise();
  Label1->show();
}

void Tfrm::SetCountdownCaption(const QString& caption) {
  Label1->setText(caption);
  if (recording_ && Label1->isVisible()) {
    RecordHeldTime();
    recording_->Recorder().Countdown(caption.toStdString());
  }
}

void Tfrm::EndCountdown() {
  Label1->hide();
  if (recording_) {
    RecordHeldTime();
    recording_->Recorder().Countdown({});
  }
  Timer1->start();
}

kivo::ICanvas& Tfrm::Canvas() {
  if (recording_) return recording_->Canvas();
  return canvas_;
}

void Tfrm::StartRecording() {
  if (recording_) return;
  recordingEnds_ = false;
  recording_ = kivo::MatchRecording::Start(match, canvas_, kivo::ReplayFolder(), KIVO_VERSION);
  sinceRecorded_.start();
  if (recording_ && Label1->isVisible()) {
    recording_->Recorder().Countdown(Label1->text().toStdString());
  }
}

void Tfrm::StopRecording() {
  recording_.reset();
  recordingEnds_ = false;
}

void Tfrm::RecordHeldTime() {
  const qint64 ms = sinceRecorded_.restart();
  recording_->Recorder().Idle(ms / kTickMs);
}

void Tfrm::EndRecordedTick() {
  if (!recording_) return;
  if (recordingEnds_) {
    if (tickDepth_ == 1) StopRecording();
    return;
  }
  recording_->EndTick(match);
  sinceRecorded_.restart();
}

void Tfrm::StopTicks() {
  Timer1->stop();
  Timer2->stop();
}

void Tfrm::SetMenuCaption(kivo::MenuItem item, const std::string& caption) {
  QAction* action = item == kivo::MenuItem::Pausep1 ? Pausep1 : About2;
  action->setText(ShownMenuCaption(caption.c_str()));
  action->setData(QString::fromStdString(caption));
  FitMenu();
  PlaceLink();  // the commands right of it have moved
}

void Tfrm::FitMenu() {
  // The court's width is the game's own, and in a network match the link's figures take what
  // the commands leave of the bar. A language whose captions take more room than English's gets
  // a smaller menu font, as little smaller as makes them take no more: what fits in English fits
  // in it too.
  QMenuBar* bar = menuBar();
  const auto captionsWidth = [bar](const QFont& font, bool english) {
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QAction* a : bar->actions()) {
      width += metrics.horizontalAdvance(english ? a->data().toString() : MenuCaption(a));
    }
    return width;
  };
  const int room = captionsWidth(menuFont_, true);
  QFont font = menuFont_;
  const bool points = font.pointSizeF() > 0;
  while (captionsWidth(font, false) > room &&
         (points ? font.pointSizeF() > 6 : font.pixelSize() > 8)) {
    if (points) {
      font.setPointSizeF(font.pointSizeF() - 0.5);
    } else {
      font.setPixelSize(font.pixelSize() - 1);
    }
  }
  if (bar->font() != font) bar->setFont(font);
}

QString MenuCaption(const QAction* item) {
  QString text = item->text();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('&')) text.remove(i, 1);  // "&&" leaves one '&'
  }
  return text;
}

void Tfrm::Timer2Timer() {
  match.Timer2Timer();
  Timer1->start();
  Timer2->stop();
}

void Tfrm::SetTickPace() {
  // A hidden window's ticks only repaint a court nobody sees, but they must still run, 100 a
  // second. Waking the event loop costs more than such a tick, so they run ten at a time:
  // the launcher alone then wakes 10 times a second instead of 100. A network match keeps the
  // steady pace whatever the window does, since its ticks also talk to the peer; once its link
  // is no longer connected (the window closes after that) the match is over, whatever
  // `Networked` still says.
  const bool inNetworkMatch = match.Networked && match.Link != nullptr && match.Link->Connected;
  const bool batch = !isVisible() && !inNetworkMatch;
  const int interval = batch ? kTickMs * kTicksPerBatch : kTickMs;
  if (Timer1->interval() != interval) Timer1->setInterval(interval);  // restarts it if active
}

void Tfrm::Timer1Due() {
  const int interval = Timer1->interval();
  const int ticks = std::max(1, interval / kTickMs);
  const QPointer<Tfrm> self(this);
  for (int i = 0; i < ticks; ++i) {
    Timer1Timer();
    // A tick lets other events run: one of them may have stopped the timer, shown the window
    // or ended the program.
    if (!self || !Timer1->isActive() || Timer1->interval() != interval) break;
  }
}

void Tfrm::Timer1Timer() {
  const QScopedValueRollback<bool> ticking(inTick_, true);
  const QScopedValueRollback<int> depth(tickDepth_, tickDepth_ + 1);
  ++ticksRun_;
  HandlePads(pads_->Poll());
  match.Timer1Timer();
  EndRecordedTick();
  Court->ShowChanges();
  if (tickLog_) tickLog_->Tick(Court->TakePaintedPixels());
}

void Tfrm::GetKeyboardState(kivo::KeyboardState& state) const {
  keys_.Get(state);
  kivo::HoldPadKeys(match, pads_->Slots(), state);
}

void Tfrm::HandlePads(const std::vector<kivo::PadEvent>& events) {
  for (const kivo::PadEvent& e : events) {
    switch (e.What) {
      case kivo::PadEvent::Kind::South:
        // Over a result box or the quit question, south answers it as Enter would; in the
        // match it is Enter.
        if (!kivo::PressDefaultButtonOfOpenBox(this) && IsForeground()) match.FormKeyPress('\r');
        break;
      case kivo::PadEvent::Kind::Start:
        if (IsForeground()) match.FormKeyPress('P');
        break;
      case kivo::PadEvent::Kind::Unplugged:
        // A player whose pad is gone cannot play on: a local match waits for them, paused as
        // by a right click. A pad that drove no paddle changes nothing.
        if (isVisible() && !match.Networked &&
            kivo::PaddleOfPad(match, e.Slot) != kivo::PadPaddle::None) {
          match.FormMouseUp(true);
        }
        break;
    }
  }
}

void Tfrm::ShowLink() {
  const kivo::KivoLink* link = match.Link;
  const bool inMatch = match.Networked && link != nullptr && link->Connected;
  ShowLinkText(inMatch ? QString::fromStdString(kivo::LinkCaption(
                             link->Playout.Figures(link->NowUs()), kivo::ShownPhrase))
                       : QString());
}

void Tfrm::ShowLinkText(const QString& figures) {
  linkText_ = figures;
  PlaceLink();
}

void Tfrm::PlaceLink() {
  QMenuBar* bar = menuBar();
  constexpr int kGap = 8;     // between the last command and the figures
  constexpr int kMargin = 4;  // after the figures, at the bar's right-hand end
  const QRect last = bar->actionGeometry(bar->actions().constLast());
  // Right to left, the commands run from the right-hand end and the figures follow on the left.
  const bool mirrored = bar->isRightToLeft();
  const int left = mirrored ? kMargin : last.right() + 1 + kGap;
  const int width = mirrored ? last.left() - kGap - kMargin : bar->width() - kMargin - left;
  // Where the whole text does not fit, the figures at its front go first: the last ones
  // ("slow link") matter most.
  QStringList parts = linkText_.split(QStringLiteral(", "), Qt::SkipEmptyParts);
  while (!parts.isEmpty() &&
         LinkLabel->fontMetrics().horizontalAdvance(parts.join(QStringLiteral(", "))) > width) {
    parts.removeFirst();
  }
  if (parts.isEmpty() || !last.isValid() || !bar->rect().contains(last)) {
    LinkLabel->hide();
    return;
  }
  const QString shown = parts.join(QStringLiteral(", "));
  LinkLabel->setText(shown);
  LinkLabel->setToolTip(shown == linkText_ ? QString() : linkText_);
  LinkLabel->setGeometry(left, 0, width, bar->height());
  LinkLabel->show();
}

bool Tfrm::eventFilter(QObject* watched, QEvent* event) {
  // The bar lays its commands out again when it is resized or a caption changes.
  if (watched == menuBar() &&
      (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
       event->type() == QEvent::Show)) {
    QTimer::singleShot(0, this, &Tfrm::PlaceLink);
  }
  return QMainWindow::eventFilter(watched, event);
}

void Tfrm::FocusMenuBar() {
  menuKeys_ = true;
  menuBar()->setActiveAction(SaveGame1);
}

void Tfrm::LeaveMenuBar() {
  if (!menuKeys_) return;
  menuKeys_ = false;
  menuBar()->setActiveAction(nullptr);
}

bool Tfrm::MenuBarKey(QKeyEvent* event) {
  if (!menuKeys_) return false;
  QMenuBar* bar = menuBar();
  const QList<QAction*> items = bar->actions();
  const qsizetype at = std::max<qsizetype>(0, items.indexOf(bar->activeAction()));
  const auto step = [&](qsizetype by) {
    bar->setActiveAction(items.at((at + by + items.size()) % items.size()));
  };
  const auto run = [this](QAction* item) {
    LeaveMenuBar();
    item->trigger();
  };
  switch (event->key()) {
    case Qt::Key_Left:
      step(-1);
      return true;
    case Qt::Key_Right:
      step(1);
      return true;
    case Qt::Key_Home:
      step(-at);
      return true;
    case Qt::Key_End:
      step(items.size() - 1 - at);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Down:
      run(items.at(at));
      return true;
    case Qt::Key_Escape:
    case Qt::Key_F10:
    case Qt::Key_Alt:
      LeaveMenuBar();
      return true;
    default:
      break;
  }
  // A caption's underlined letter alone runs it, as in every menu bar's keyboard mode.
  const QString typed = event->text().toUpper();
  for (QAction* item : items) {
    const QKeySequence letter = QKeySequence::mnemonic(item->text());
    if (!typed.isEmpty() && !letter.isEmpty() &&
        letter == QKeySequence(Qt::AltModifier | QKeySequence(typed)[0].key())) {
      run(item);
      return true;
    }
  }
  return true;  // nothing else reaches the court while the bar has the keyboard
}

void Tfrm::SaveGame1Click() {
  kivo::RunReportingErrors([this] {
    kivo::RegistryKey registry;
    kivo::SaveGame(match, registry);
  });
}

void Tfrm::LoadGame1Click() {
  kivo::RunReportingErrors([this] {
    kivo::RegistryKey registry;
    kivo::LoadGame(match, registry);
  });
}

void Tfrm::ABout1Click() {
  match.ABout1Click();
  if (Form17 != nullptr) {
    Form17->show();
    Form17->raise();
    Form17->activateWindow();
  }
}

void Tfrm::FormResize() {
  Label1->setGeometry(Court->rect());
  if (recording_) {
    recording_->Recorder().Resized(canvas_.Image().width(), canvas_.Image().height());
  }
  match.FormResize();
}

void Tfrm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    if (!isActiveWindow()) {
      LeaveMenuBar();
    } else if (focusWidget() == menuBar()) {
      // The bar keeps the focus that its Alt keyboard mode took when a command it ran opened
      // another window (Settings, a box). Coming back, the keys belong to the court: a letter
      // typed into the bar would run the command it underlines instead of moving a paddle.
      setFocus(Qt::ActiveWindowFocusReason);
    }
  }
  QMainWindow::changeEvent(event);
}

void Tfrm::mousePressEvent(QMouseEvent* event) {
  LeaveMenuBar();
  QMainWindow::mousePressEvent(event);
}

void Tfrm::hideEvent(QHideEvent* event) {
  LeaveMenuBar();
  QMainWindow::hideEvent(event);
  SetTickPace();
  // The match is over when the window goes (not when it is minimised): its recording ends.
  if (!event->spontaneous() && recording_) {
    if (tickDepth_ > 0) {
      recordingEnds_ = true;
    } else {
      StopRecording();
    }
  }
}

void Tfrm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  SetTickPace();
  if (!event->spontaneous()) StartRecording();
  if (!Timer1->isActive() && !match.CountingDown) Timer2->start();
}

void Tfrm::keyPressEvent(QKeyEvent* event) {
  if (MenuBarKey(event)) return;
  // Only a typed character is a key press here; arrows, modifiers and other keys that type
  // nothing are seen by the keyboard state alone. A character outside ASCII is neither "P"
  // nor Enter, but it is still a key typed while the countdown shows.
  const QString text = event->text();
  if (!text.isEmpty()) {
    const char16_t ch = text.at(0).unicode();
    match.FormKeyPress(ch < 128 ? static_cast<char>(ch) : '\0');
  }
  QMainWindow::keyPressEvent(event);
}

void Tfrm::closeEvent(QCloseEvent* event) {
  // Once the program is ending (a signal, the end of the session) the window closes without the
  // quit question: nobody may be there to answer it, and the end must not wait.
  const bool ending = ProgramEnding && ProgramEnding();
  if (!ending && !match.FormCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  match.FormClose();
  if (match.Networked) emit NetworkMatchClosed();
}
