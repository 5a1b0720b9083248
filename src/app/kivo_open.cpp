#include "kivo_open.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QPointer>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QThread>
#include <cstdio>
#include <utility>

#include "error_report.h"
#include "kivo_application.h"
#include "kivo_main.h"
#include "kivo_savegame.h"
#include "kivo_settings.h"
#include "local_address.h"
#include "message_box.h"
#include "window_fonts.h"
#include "window_layout.h"

namespace {

QPushButton* MakeModeButton(QWidget* parent, const QString& caption, QRect geometry) {
  auto* b = new QPushButton(caption, parent);
  b->setGeometry(geometry);
  b->setFont(kivo::WindowFont(13, true));
  QPalette p = b->palette();
  // Red while it can be pressed. Disabled, the caption is the system's grey for a disabled
  // button's text whatever the font's colour, so that the network button shows when it waits.
  p.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
  p.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
  p.setColor(QPalette::Disabled, QPalette::ButtonText,
             QApplication::palette(b).color(QPalette::Disabled, QPalette::ButtonText));
  b->setPalette(p);
  return b;
}

QRadioButton* MakeRadio(QWidget* parent, const QString& caption, QRect geometry) {
  auto* r = new QRadioButton(caption, parent);
  r->setGeometry(geometry);
  return r;
}

// Kivo's row below the launcher's first controls (the address ends at 185), and the gap between the
// row and the lines of words below it.
constexpr int kKivoRowTop = 188;
constexpr int kRowGap = 3;

// Plain text as rich text that keeps it literal and wraps it: tooltips wrap only rich text, and
// text a device on the network chose must never be read as markup.
QString AsParagraphs(const QStringList& paragraphs) {
  QString html;
  for (const QString& p : paragraphs) html += QStringLiteral("<p>") + p.toHtmlEscaped() + "</p>";
  return html;
}

}  // namespace

TForm1::TForm1(NetworkPresence& presence, QWidget* parent) : QWidget(parent), presence_(presence) {
  setWindowTitle(QStringLiteral("Kivo"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(kivo::WindowFont(11));

  Button1 = MakeModeButton(this, tr("Play Single Player Kivo"), {8, 8, 249, 33});
  Button2 = MakeModeButton(this, tr("Play Two Player Kivo"), {8, 71, 249, 33});
  RadioButton1 = MakeRadio(this, tr("Timid"), {8, 48, 41, 17});
  RadioButton2 = MakeRadio(this, tr("Normal"), {64, 48, 51, 17});
  RadioButton3 = MakeRadio(this, tr("Heroic"), {125, 48, 51, 17});
  RadioButton4 = MakeRadio(this, tr("Legendary"), {184, 47, 73, 17});
  RadioButton2->setChecked(true);
  Button3 = MakeModeButton(this, tr("Play Two Player Network Kivo"), {8, 112, 249, 33});
  Button3->setEnabled(false);
  AddressBox = new AddressComboBox(this);
  AddressBox->setEditable(true);
  AddressBox->setGeometry(8, 151, 145, 21);
  // Typing stays typing: no completion from the list, and Enter adds nothing to it.
  AddressBox->setCompleter(nullptr);
  AddressBox->setInsertPolicy(QComboBox::NoInsert);
  AddressBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  AddressBox->setMinimumContentsLength(12);
  Edit1 = AddressBox->lineEdit();
  Button4 = new QPushButton(tr("Connect"), this);
  Button4->setGeometry(159, 151, 98, 21);
  Label1 = new QLabel(tr("Current IP Address: %1").arg(tr("Unknown")), this);
  Label1->setGeometry(8, 172, 143, 13);

  // Captions read whole: a control that needs more room grows, the radio row keeps its order
  // by pushing its right neighbours along, and the window grows to hold everything.
  QRadioButton* row[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
  for (int i = 0; i < 4; ++i) {
    kivo::FitCaption(row[i]);
    if (i > 0) {
      const int minLeft = row[i - 1]->geometry().right() + 4;
      if (row[i]->x() < minLeft) row[i]->move(minLeft, row[i]->y());
    }
  }
  for (QWidget* w : std::initializer_list<QWidget*>{Button1, Button2, Button3, Button4}) {
    kivo::FitCaption(w);
  }
  Label1->adjustSize();
  Label1->resize(std::max(Label1->width(), 143), 13);
  // Kivo's row: Copy under "Connect" and as large; the other two share the address box's width.
  CopyButton = new QPushButton(tr("Copy"), this);
  CopyButton->setGeometry(Button4->x(), kKivoRowTop, Button4->width(), Button4->height());
  const int half = (AddressBox->width() - 5) / 2;
  SettingsButton = new QPushButton(tr("Settings..."), this);
  SettingsButton->setGeometry(8, kKivoRowTop, half, Button4->height());
  SettingsButton->setToolTip(
      tr("The settings window: whether Kivo asks the router to open its port, "
         "whether players on this network find this game, and the game's settings"));
  // "Replays": the list of kept matches (wired by the program).
  ReplaysButton = new QPushButton(tr("Replays"), this);
  ReplaysButton->setGeometry(8 + half + 5, kKivoRowTop, AddressBox->width() - half - 5,
                             Button4->height());
  ReplaysButton->setToolTip(tr("The matches played on this computer, to watch again"));
  // Their captions read whole; the style's wider preferred minimum would not leave the row
  // room for three.
  kivo::FitButtonCaption(SettingsButton);
  ReplaysButton->move(SettingsButton->geometry().right() + 1 + 5, kKivoRowTop);
  kivo::FitButtonCaption(ReplaysButton);
  kivo::FitButtonCaption(CopyButton);
  // A language whose captions outgrow the row pushes Copy along; the window grows to hold it.
  if (const int overflow = ReplaysButton->geometry().right() + 1 + 5 - CopyButton->x();
      overflow > 0) {
    CopyButton->move(CopyButton->x() + overflow, CopyButton->y());
  }
  NetworkLine = new QLabel(this);
  NetworkLine->setTextFormat(Qt::PlainText);
  NetworkLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  NetworkLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Two lines; fonts whose line spacing is less than their height (Wine's Tahoma) would lose
  // the second line's descenders in two line spacings.
  const QFontMetrics lineMetrics = NetworkLine->fontMetrics();
  const int lineHeight = std::max(lineMetrics.lineSpacing(), lineMetrics.height());
  // "Details...", as a small button at the lines' right end: the whole story a click or a key
  // away, in the room the lines leave.
  const int linesTop = CopyButton->geometry().bottom() + 1 + kRowGap;
  int linesHeight = 2 * lineHeight + 2;
  // A language whose script comes from a taller fallback font (Hebrew) needs more than two of
  // the font's lines; English keeps its size.
  const QString sample = NetworkPresence::tr("Internet: router not asked");
  if (sample != QLatin1String("Internet: router not asked")) {
    NetworkLine->setText(sample + QLatin1Char('\n') +
                         NetworkPresence::tr("This network: hidden from others"));
    linesHeight = std::max(linesHeight, NetworkLine->sizeHint().height());
    NetworkLine->clear();
  }
  DetailsButton = new QPushButton(QStringLiteral("?"), this);
  DetailsButton->setAccessibleName(tr("Details..."));
  const int detailsSide = std::min(linesHeight, Button4->height());
  DetailsButton->setGeometry(Button4->geometry().right() + 1 - detailsSide, linesTop, detailsSide,
                             detailsSide);
  NetworkLine->setGeometry(8, linesTop, DetailsButton->x() - 4 - 8, linesHeight);
  copyNote_ = new QTimer(this);
  copyNote_->setSingleShot(true);
  copyNote_->setInterval(kCopyNoteMs);
  connect(copyNote_, &QTimer::timeout, this, &TForm1::ShowReach);
  FitWindow();
  kivo::CentreOnScreen(this);

  setTabOrder(Button1, Button2);
  setTabOrder(Button2, RadioButton1);
  setTabOrder(RadioButton1, RadioButton2);
  setTabOrder(RadioButton2, RadioButton3);
  setTabOrder(RadioButton3, RadioButton4);
  setTabOrder(RadioButton4, Button3);
  setTabOrder(Button3, AddressBox);
  setTabOrder(AddressBox, Button4);
  setTabOrder(Button4, SettingsButton);
  setTabOrder(SettingsButton, ReplaysButton);
  setTabOrder(ReplaysButton, CopyButton);
  setTabOrder(CopyButton, DetailsButton);

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
  // Enter in the address box connects, as "Connect" does (while it may).
  connect(Edit1, &QLineEdit::returnPressed, this, [this] {
    if (Button4->isEnabled()) Button4Click();
  });
  connect(SettingsButton, &QPushButton::clicked, this, [this] {
    Form17->show();
    Form17->raise();
    Form17->activateWindow();
  });
  connect(DetailsButton, &QPushButton::clicked, this, &TForm1::ShowDetails);
  Edit1->installEventFilter(this);
  connect(AddressBox, qOverload<int>(&QComboBox::activated), this, &TForm1::AddressChosen);
  AddressBox->OnPopup = [this] {
    presence_.Browse();
    FillAddressList();
  };
  // After the choice's own handling (QComboBox says which row was activated after it closes).
  AddressBox->OnPopupClosed = [this] {
    QTimer::singleShot(0, this, [this] {
      if (!AddressBox->PopupOpen()) FillAddressList();
    });
  };
  connect(CopyButton, &QPushButton::clicked, this, [this] {
    const auto addresses = presence_.ShareableAddresses(NetworkPresence::English);
    // The window says it in its language, standard error in English.
    QString note = tr("Nothing to copy: Kivo is not hosting.");
    QString english = QStringLiteral("Nothing to copy: Kivo is not hosting.");
    if (!addresses.isEmpty()) {
      CopyAddress(addresses.front().second);
      note = tr("Copied %1: %2.")
                 .arg(addresses.front().second, presence_.ShareableAddresses().front().first);
      english =
          QStringLiteral("Copied %1: %2.").arg(addresses.front().second, addresses.front().first);
    }
    std::fprintf(stderr, "kivo: %s\n", qPrintable(english));
    ShowLines({note});
    copyNote_->start();
  });
  connectWait_ = new QTimer(this);
  connectWait_->setSingleShot(true);
  connect(connectWait_, &QTimer::timeout, this, &TForm1::ConnectWaitOver);

  connect(&presence_, &NetworkPresence::HostsChanged, this, &TForm1::FillAddressList);
  connect(&presence_, &NetworkPresence::RouterWordsChanged, this, &TForm1::ShowRouterWords);
  connect(&presence_, &NetworkPresence::AnsweringChanged, this, &TForm1::ShowReach);
  // Nothing started from this window waits on once the program ends.
  connect(&presence_, &NetworkPresence::Finishing, this, [this] { connectWait_->stop(); });

  FormCreate();
  // Where this side hosts, when that is not its own port, for a player who started Kivo from a
  // terminal and for scripts.
  if (const QString hosting = presence_.HostingWords(NetworkPresence::English);
      !hosting.isEmpty()) {
    std::fprintf(stderr, "kivo: %s\n", hosting.toLocal8Bit().constData());
  }
  ShowReach();
  ShowShareable();
  presence_.LoadAddresses();
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The presence outlives this window: once it is gone, nobody wants the search.
  presence_.StartBrowsing([self = QPointer<TForm1>(this)] {
    return self && self->isVisible() && !self->isMinimized();
  });
}

namespace {

// The role that holds a host row's identity (address, port and name), to find it again while
// the list is open.
constexpr int kHostRole = Qt::UserRole + 1;

}  // namespace

void TForm1::FillAddressList() {
  const std::vector<NetworkPresence::HostRow> rows = presence_.HostRows();

  const QSignalBlocker blockBox(AddressBox);
  if (AddressBox->PopupOpen()) {
    // Nothing moves under the pointer: rows change their words in place, new ones are added.
    for (const NetworkPresence::HostRow& r : rows) {
      const int at = AddressBox->findData(r.key, kHostRole);
      if (at >= 0) {
        if (AddressBox->itemText(at) != r.text) AddressBox->setItemText(at, r.text);
      } else {
        AddressBox->addItem(r.text, r.address);
        AddressBox->setItemData(AddressBox->count() - 1, r.key, kHostRole);
      }
    }
    return;
  }
  // The typed text and its cursor stay; refilling is not typing, so no handler runs.
  const QString typed = Edit1->text();
  const int cursor = Edit1->cursorPosition();
  const QSignalBlocker blockEdit(Edit1);
  AddressBox->clear();
  if (!rows.empty()) AddHeaderRow(tr("Games on this network"));
  for (const NetworkPresence::HostRow& r : rows) {
    AddressBox->addItem(r.text, r.address);
    AddressBox->setItemData(AddressBox->count() - 1, r.key, kHostRole);
  }
  if (!presence_.Recent().Addresses().empty()) AddHeaderRow(tr("Recent addresses"));
  for (const std::string& a : presence_.Recent().Addresses()) {
    const QString address = QString::fromStdString(a);
    AddressBox->addItem(address, address);
  }
  AddressBox->setCurrentIndex(-1);
  Edit1->setText(typed);
  Edit1->setCursorPosition(cursor);
}

void TForm1::AddHeaderRow(const QString& text) {
  AddressBox->addItem(text);
  // Neither selectable nor enabled: the keys and the pointer pass over it, and it is drawn as
  // a caption rather than a choice.
  if (auto* model = qobject_cast<QStandardItemModel*>(AddressBox->model())) {
    QStandardItem* item = model->item(AddressBox->count() - 1);
    item->setFlags(Qt::NoItemFlags);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
  }
}

void TForm1::AddressChosen(int index) {
  const QString address = AddressBox->itemData(index).toString();
  if (!address.isEmpty()) Edit1->setText(address);
}

void TForm1::ShowShareable() {
  const auto addresses = presence_.ShareableAddresses();
  CopyButton->setToolTip(
      addresses.isEmpty()
          ? tr("Nothing to copy: Kivo is not hosting")
          : tr("Copy %1, %2").arg(addresses.front().second, addresses.front().first));
}

void TForm1::CopyAddress(const QString& address) {
  QGuiApplication::clipboard()->setText(address);
  std::fprintf(stderr, "kivo: copied %s\n", qPrintable(address));
}

void TForm1::FitWindow() {
  int right = 268;
  int bottom = 190;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isWindow()) continue;
    right = std::max(right, w->geometry().right() + 1 + 8);
    bottom = std::max(bottom, w->geometry().bottom() + 1 + 4);
  }
  setFixedSize(right, bottom);
}

void TForm1::ShowRouterWords(const QString& text) {
  if (text != routerWords_ && !text.isEmpty()) {
    // Also on standard error, for a player who started Kivo from a terminal and for scripts.
    std::fprintf(stderr, "kivo: %s\n", text.toLocal8Bit().constData());
  }
  routerWords_ = text;
  ShowShareable();
  ShowReach();
}

QStringList TForm1::NetworkDetails() const {
  QStringList paragraphs;
  if (const QString hosting = presence_.HostingWords(); !hosting.isEmpty()) paragraphs << hosting;
  if (!Link->Listening()) return paragraphs;
  paragraphs << (routerWords_.isEmpty()
                     ? tr("Kivo does not ask the home router to forward its port: "
                          "players outside this network reach this machine only if "
                          "the port is forwarded to it by hand.")
                     : routerWords_);
  paragraphs << (presence_.Answering()
                     ? tr("Kivo answers other Kivo programs on this machine's "
                          "networks that look for games: they list this game.")
                     : tr("Kivo answers nobody on this network who looks for games: "
                          "players here connect by typing this machine's address."));
  return paragraphs;
}

void TForm1::ShowReach() {
  const QString details = AsParagraphs(NetworkDetails());
  NetworkLine->setToolTip(details);
  DetailsButton->setToolTip(details);
  if (!copyNote_->isActive()) ShowLines(presence_.ReachLines());
}

void TForm1::ShowLines(const QStringList& lines) {
  // Each line wraps at its spaces; the lines beyond the second are given up and the last shown
  // one is cut in the middle, so the room never grows.
  const QFontMetrics metrics = NetworkLine->fontMetrics();
  const int width = NetworkLine->width();
  QStringList shown;
  for (const QString& line : lines) {
    QString current;
    for (const QString& word : line.split(QLatin1Char(' '))) {
      const QString longer = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
      if (!current.isEmpty() && metrics.horizontalAdvance(longer) > width) {
        shown << current;
        current = word;
      } else {
        current = longer;
      }
    }
    shown << current;
  }
  if (shown.size() > 2) shown[1] = shown.mid(1).join(QLatin1Char(' '));
  shown = shown.mid(0, 2);
  for (QString& line : shown) line = metrics.elidedText(line, Qt::ElideMiddle, width);
  NetworkLine->setText(shown.join(QLatin1Char('\n')));
}

void TForm1::ShowDetails() { kivo::ShowMessageBox(this, AsParagraphs(NetworkDetails())); }

void TForm1::FormCreate() {
  // Looked up once: the host name's lookup may wait for a DNS server, and the window must not
  // wait again at every Copy or router answer.
  localAddress_ = LocalIP();
  Label1->setText(tr("Current IP Address: %1").arg(localAddress_));
  Label1->adjustSize();
  GamePlayed = false;
  // The presence's link, created and listening from now on; its handlers act on this window.
  Link = presence_.Listen(localAddress_);
  Link->OnConnectFailed = [this] { NetworkReset(); };
  // Remembered once the connection stands; a refused one is not.
  Link->OnConnected = [this] {
    if (!connecting_.isEmpty()) {
      presence_.RememberAddress(std::exchange(connecting_, QString()));
    }
  };
  Link->OnNameLookedUp = [this](bool found) {
    if (!found) invalid_ = QStringLiteral("the name did not resolve");
    ConnectWaitOver();
  };
}

TForm1::~TForm1() {
  // The link's handlers reach this window and the game window, which may go first; the link
  // lives on with the presence.
  Link->Side = nullptr;
  Link->OnConnectFailed = nullptr;
  Link->OnConnected = nullptr;
  Link->OnNameLookedUp = nullptr;
  hide();
}

bool TForm1::Ending() const { return presence_.Finished() || kivo::KivoApplication::EndDecided(); }

namespace {

// What the link's read handlers act on in the program: the game window's match, the launcher's
// start of a network match, and the game window's visibility and size.
class LauncherLinkSide final : public kivo::MatchLinkSide {
 public:
  LauncherLinkSide(TForm1* form, Tfrm* frm) : MatchLinkSide(frm->match), form_(form), frm_(frm) {}
  void OpenNetworked() override { form_->OpenNetworked(); }
  bool GameWindowVisible() const override { return frm_->isVisible(); }
  void ResizeGameWindow(std::int32_t height, std::int32_t width) override {
    frm_->SetOuterSize(width, height);
  }

 private:
  TForm1* form_;
  Tfrm* frm_;
};

}  // namespace

void TForm1::AttachLink() {
  linkSide_ = std::make_unique<LauncherLinkSide>(this, frm);
  Link->Side = linkSide_.get();
}

QString TForm1::LocalIP() { return QString::fromStdString(kivo::LocalIP()); }

std::uint8_t TForm1::ChosenDifficulty() const {
  const QRadioButton* row[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
  for (std::uint8_t i = 0; i < 4; ++i) {
    if (row[i]->isChecked()) return i;
  }
  return 1;
}

void TForm1::Button1Click() {
  kivo::Match& m = frm->match;
  m.GameOver = false;
  m.TrailOn = true;
  m.Difficulty = ChosenDifficulty();
  if (m.Difficulty == 3) m.TrailOn = false;
  m.TwoPlayer = false;
  m.Networked = false;
  m.MouseUsed = true;
  m.MousePlayer = 1;
  Form17->ShowOnePlayerMode();
  frm->ResetBall(GamePlayed);
  GamePlayed = true;
  frm->SetDifficulty();
  frm->show();
  frm->raise();
  frm->activateWindow();
}

void TForm1::Button2Click() {
  kivo::Match& m = frm->match;
  m.GameOver = false;
  m.Difficulty = ChosenDifficulty();
  Form17->ShowTwoPlayerMode();
  m.TwoPlayer = true;
  m.Networked = false;
  m.MouseUsed = false;
  frm->show();
  frm->raise();
  frm->activateWindow();
  frm->ResetBall(GamePlayed);
  GamePlayed = true;
  frm->SetDifficulty();
}

void TForm1::Button3Click() {
  Link->SendConnect();
  frm->match.TwoPlayer = false;
  frm->match.Networked = true;
}

void TForm1::Button4Click() {
  if (!connectWaitOver_) return;  // one "Connect" at a time
  // Disabled while connecting, the address box loses the focus; it gets it back after, so that
  // a player who pressed Enter there goes on from there.
  refocusAddress_ = Edit1->hasFocus();
  Button4->setEnabled(false);
  Edit1->setEnabled(false);
  AddressBox->setEnabled(false);
  Button4->setText(tr("Connecting..."));
  QCoreApplication::processEvents();
  const QString address = Edit1->text();
  invalid_.clear();
  connectWaitOver_ = false;
  try {
    connecting_ = address;
    Link->Connect(address);
  } catch (...) {
    connecting_.clear();
    invalid_ = QStringLiteral("not an address");
    ConnectWaitOver();
    return;
  }
  // The wait runs on a timer rather than holding the window: a name is looked up meanwhile,
  // and a quit ends the program at once.
  connectWait_->start(connectWaitMs_);
}

void TForm1::ConnectWaitOver() {
  if (connectWaitOver_) return;
  if (invalid_.isEmpty() && (connectWait_->isActive() || Link->Resolving())) return;
  connectWait_->stop();
  connectWaitOver_ = true;
  if (!invalid_.isEmpty()) {
    connecting_.clear();
    std::fprintf(stderr, "kivo: Invalid IP Address: %s\n", qPrintable(invalid_));
    kivo::ShowMessageBox(this, tr("Invalid IP Address"));
    Button4->setEnabled(true);
    Button4->setText(tr("Connect"));
  } else if (!Button4->isEnabled()) {
    // A refusal can come while connecting (Windows refuses a loopback port nobody listens on
    // at once); NetworkReset has then made the launcher ready again and the network button
    // stays off.
    Button3->setEnabled(true);
  }
  Edit1->setEnabled(true);
  AddressBox->setEnabled(true);
  if (std::exchange(refocusAddress_, false)) Edit1->setFocus();
}

void TForm1::Edit1Change() { NetworkReset(); }

void TForm1::OpenNetworked() {
  kivo::Match& m = frm->match;
  m.GameOver = false;
  m.Difficulty = ChosenDifficulty();
  frm->SetBorderSizeable(Link->IsHost);
  Form17->ShowNetworkMode(Link->IsHost);
  frm->HoldTick();
  m.TwoPlayer = false;
  m.Networked = true;
  m.MouseUsed = true;
  m.PlayPending = true;
  m.CountingDown = true;
  // A peer that connects before the scene timer has run finds no scene yet: build it here.
  frm->BuildSceneNow();
  frm->ShowCountdown();
  QCursor::setPos(QCursor::pos().x(), frm->Top() + frm->ClientHeight() / 2);
  frm->show();
  frm->raise();
  frm->activateWindow();
  frm->ResetBall(GamePlayed);
  GamePlayed = true;
  frm->SetDifficulty();

  // The countdown blocks this thread between short spells of event processing; read events,
  // ticks and clicks that come meanwhile are handled in those spells. A quit that comes during
  // it is seen at the next spell: the countdown stops there, not after its last step.
  const QPointer<Tfrm> game = frm;
  for (const QString& caption :
       {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), tr("Go!")}) {
    if (!game || Ending()) return;
    game->SetCountdownCaption(caption);
    QCoreApplication::processEvents();
    if (Ending()) return;
    QThread::msleep(static_cast<unsigned long>(countdownStepMs_));
  }
  if (!game || Ending()) return;
  game->EndCountdown();
  game->match.CountingDown = false;
  QCoreApplication::processEvents();
}

void TForm1::NetworkReset() {
  Button4->setEnabled(true);
  Button4->setText(tr("Connect"));
  Button3->setEnabled(false);
}

void TForm1::Edit1Click() {
  if (Edit1->text() == QStringLiteral("<IP Address>")) Edit1->clear();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::MouseButtonRelease) Edit1Click();
  return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // During a match the game window asks its player first. A No keeps both windows: the program
  // never goes on without a window, still listening and answering on the network.
  if (frm != nullptr && frm->isVisible() && !Ending() && !frm->close()) {
    event->ignore();
    return;
  }
  event->accept();
  QCoreApplication::quit();
}
