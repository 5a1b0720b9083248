#include "kivo_open.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QPointer>
#include <QSignalBlocker>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <utility>

#include "device_text.h"
#include "error_report.h"
#include "kivo_application.h"
#include "kivo_main.h"
#include "kivo_savegame.h"
#include "kivo_settings.h"
#include "lan_discovery.h"
#include "local_address.h"
#include "mapping_outcome.h"
#include "message_box.h"
#include "pcp_wire.h"
#include "port_mapper.h"
#include "router_pinhole.h"
#include "router_wire.h"
#include "window_fonts.h"
#include "window_layout.h"

namespace {

QPushButton* MakeModeButton(QWidget* parent, const QString& caption, QRect geometry) {
  auto* b = new QPushButton(caption, parent);
  b->setGeometry(geometry);
  b->setFont(kivo::WindowFont(13, true));
  QPalette p = b->palette();
  // Red while it can be pressed; a disabled button's caption stays the style's grey, so that
  // the network button shows when it is enabled.
  p.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
  p.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
  b->setPalette(p);
  return b;
}

QRadioButton* MakeRadio(QWidget* parent, const QString& caption, QRect geometry) {
  auto* r = new QRadioButton(caption, parent);
  r->setGeometry(geometry);
  return r;
}

// A line of words below the address: plain text (never markup), wrapped, selectable, hidden
// until it has something to say.
QLabel* MakeLine(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  l->setGeometry(8, 187, 249, 13);
  l->hide();
  return l;
}

}  // namespace

TForm1::TForm1(NetworkPresence& presence, QWidget* parent) : QWidget(parent), presence_(presence) {
  setWindowTitle(QStringLiteral("Kivo"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(kivo::WindowFont(11));

  Button1 = MakeModeButton(this, QStringLiteral("Play Single Player Kivo"), {8, 8, 249, 33});
  Button2 = MakeModeButton(this, QStringLiteral("Play Two Player Kivo"), {8, 71, 249, 33});
  RadioButton1 = MakeRadio(this, QStringLiteral("Timid"), {8, 48, 41, 17});
  RadioButton2 = MakeRadio(this, QStringLiteral("Normal"), {64, 48, 51, 17});
  RadioButton3 = MakeRadio(this, QStringLiteral("Heroic"), {125, 48, 51, 17});
  RadioButton4 = MakeRadio(this, QStringLiteral("Legendary"), {184, 47, 73, 17});
  RadioButton2->setChecked(true);
  Button3 = MakeModeButton(this, QStringLiteral("Play Two Player Network Kivo"), {8, 112, 249, 33});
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
  Button4 = new QPushButton(QStringLiteral("Connect"), this);
  Button4->setGeometry(159, 151, 98, 21);
  Label1 = new QLabel(QStringLiteral("Current IP Address: Unknown"), this);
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
  CopyButton = new QPushButton(QStringLiteral("Copy"), this);
  CopyButton->setToolTip(QStringLiteral("Copy the address another player connects to"));
  CopyButton->setGeometry(159, 170, 98, 17);
  HostingLabel = MakeLine(this);
  // The router's words may carry what a device of the home network chose to say: never markup.
  PortMappingLabel = MakeLine(this);
  PortMappingLabel->setFixedHeight(RoomForRouterWords(*PortMappingLabel));
  ReplaysButton = new QPushButton(QStringLiteral("Replays"), this);
  ReplaysButton->resize(249, 21);
  PlaceLines();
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
  setTabOrder(Button4, CopyButton);
  setTabOrder(CopyButton, ReplaysButton);

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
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
    const auto addresses = presence_.ShareableAddresses();
    if (addresses.isEmpty()) {
      ShowHostingLine(QStringLiteral("Nothing to copy: Kivo is not hosting."));
      return;
    }
    CopyAddress(addresses.front().second);
    ShowHostingLine(
        QStringLiteral("Copied %1: %2.").arg(addresses.front().second, addresses.front().first));
  });
  connectWait_ = new QTimer(this);
  connectWait_->setSingleShot(true);
  connect(connectWait_, &QTimer::timeout, this, &TForm1::ConnectWaitOver);

  connect(&presence_, &NetworkPresence::HostsChanged, this, &TForm1::FillAddressList);
  connect(&presence_, &NetworkPresence::RouterWordsChanged, this, &TForm1::ShowRouterWords);
  // Nothing started from this window waits on once the program ends.
  connect(&presence_, &NetworkPresence::Finishing, this, [this] { connectWait_->stop(); });

  FormCreate();
  // The copy button follows the local address, whose length is known now.
  CopyButton->move(std::max(159, Label1->geometry().right() + 5), 170);
  // Room for the longest line it can say, so that a Copy never moves what is below.
  const QString longest = QStringLiteral("255.255.255.255:65535");
  HostingLabel->setFixedHeight(
      RoomForWords(*HostingLabel, {presence_.HostingWords(),
                                   QStringLiteral("Copied %1: %2.")
                                       .arg(longest, QStringLiteral("the outside address, for "
                                                                    "players anywhere")),
                                   QStringLiteral("Copied %1: %2.")
                                       .arg(longest, QStringLiteral("this machine's address, "
                                                                    "for players on this "
                                                                    "network")),
                                   QStringLiteral("Copied %1: %2.")
                                       .arg(QStringLiteral("[ffff:ffff:ffff:ffff:ffff:ffff:"
                                                           "ffff:ffff]:65535"),
                                            QStringLiteral("the IPv6 address, for players "
                                                           "anywhere on IPv6"))}));
  ShowHostingLine(presence_.HostingWords());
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
  for (const NetworkPresence::HostRow& r : rows) {
    AddressBox->addItem(r.text, r.address);
    AddressBox->setItemData(AddressBox->count() - 1, r.key, kHostRole);
  }
  if (AddressBox->count() > 0 && !presence_.Recent().Addresses().empty()) {
    AddressBox->insertSeparator(AddressBox->count());
  }
  for (const std::string& a : presence_.Recent().Addresses()) {
    const QString address = QString::fromStdString(a);
    AddressBox->addItem(address, address);
  }
  AddressBox->setCurrentIndex(-1);
  Edit1->setText(typed);
  Edit1->setCursorPosition(cursor);
}

void TForm1::AddressChosen(int index) {
  const QString address = AddressBox->itemData(index).toString();
  if (!address.isEmpty()) Edit1->setText(address);
}

void TForm1::ShowHostingLine(const QString& text) {
  if (text.isEmpty()) {
    HostingLabel->hide();
  } else {
    HostingLabel->setText(text);
    HostingLabel->setToolTip(text);
    HostingLabel->show();
    std::fprintf(stderr, "kivo: %s\n", text.toLocal8Bit().constData());
  }
  PlaceLines();
  FitWindow();
}

void TForm1::ShowShareable() {
  const auto addresses = presence_.ShareableAddresses();
  CopyButton->setToolTip(
      addresses.isEmpty()
          ? QStringLiteral("Nothing to copy: Kivo is not hosting")
          : QStringLiteral("Copy %1, %2").arg(addresses.front().second, addresses.front().first));
}

void TForm1::PlaceLines() {
  int top = 187;
  for (QLabel* line : {HostingLabel, PortMappingLabel}) {
    line->move(8, top);
    if (!line->isHidden()) top = line->geometry().bottom() + 1 + 2;
  }
  ReplaysButton->move(8, top + 4);
}

void TForm1::CopyAddress(const QString& address) {
  QGuiApplication::clipboard()->setText(address);
  std::fprintf(stderr, "kivo: copied %s\n", qPrintable(address));
}

void TForm1::FitWindow() {
  int right = 268;
  int bottom = 190;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isHidden()) continue;
    right = std::max(right, w->geometry().right() + 1 + 8);
    bottom = std::max(bottom, w->geometry().bottom() + 1 + 4);
  }
  setFixedSize(right, bottom);
}

void TForm1::ShowRouterWords(const QString& text) {
  if (text.isEmpty()) {
    PortMappingLabel->hide();
    PlaceLines();
    FitWindow();
  } else {
    ShowPortMappingStatus(text);
  }
  ShowShareable();
}

void TForm1::ShowPortMappingStatus(const QString& text) {
  if (!PortMappingLabel->isHidden() && PortMappingLabel->text() == text) return;
  PortMappingLabel->setText(text);
  PortMappingLabel->setToolTip(text);
  if (PortMappingLabel->isHidden()) {
    PortMappingLabel->show();
    PlaceLines();
    FitWindow();
  }
  // Also on standard error, for a player who started Kivo from a terminal and for scripts.
  std::fprintf(stderr, "kivo: %s\n", text.toLocal8Bit().constData());
}

int TForm1::RoomForRouterWords(const QLabel& label) {
  // The longest words each answer can give: every text a router supplies at the length it is
  // cut to, the longest port, and an IPv6 address offered beside.
  const std::string longText(200, 'W');
  const std::string ipv6 = "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff";
  // The IPv6 address's sentence goes beside: its longest, a refusal with the longest reason.
  std::string longestIPv6;
  for (int code = 0; code <= 255; ++code) {
    const std::string w =
        kivo::DescribeIPv6Pinhole({kivo::PinholeState::Refused, ipv6, 65535, code});
    if (w.size() > longestIPv6.size()) longestIPv6 = w;
  }
  QStringList words;
  for (const kivo::MappingState state :
       {kivo::MappingState::Asking, kivo::MappingState::Mapped, kivo::MappingState::NoRouter,
        kivo::MappingState::Refused, kivo::MappingState::HeldByOther,
        kivo::MappingState::RouterFault}) {
    for (const char* outside : {"255.255.255.255", "100.64.255.255", "192.168.255.255", "x"}) {
      kivo::PortMappingOutcome o;
      o.state = state;
      o.protocol = kivo::MappingProtocol::NatPmp;
      o.port = 65535;
      o.outsidePort = 65534;
      o.outsideAddress = outside == std::string("x") ? longText : outside;
      o.code = 65535;
      o.reason = o.holder = o.device = longText;
      words << QString::fromStdString(kivo::DescribePortMapping(o) + " " + longestIPv6);
    }
  }
  return RoomForWords(label, words);
}

int TForm1::RoomForWords(const QLabel& label, const QStringList& words) {
  int room = label.fontMetrics().height();
  for (const QString& text : words) {
    QLabel probe;
    probe.setFont(label.font());
    probe.setWordWrap(true);
    probe.setTextFormat(Qt::PlainText);
    probe.setText(text);
    room = std::max(room, probe.heightForWidth(label.width()));
  }
  return room;
}

void TForm1::FormCreate() {
  // Looked up once: the host name's lookup may wait for a DNS server, and the window must not
  // wait again at every Copy or router answer.
  localAddress_ = LocalIP();
  Label1->setText(QStringLiteral("Current IP Address: ") + localAddress_);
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
  Button4->setEnabled(false);
  Edit1->setEnabled(false);
  AddressBox->setEnabled(false);
  Button4->setText(QStringLiteral("Connecting..."));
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
    kivo::ShowMessageBox(this, QStringLiteral("Invalid IP Address"));
    Button4->setEnabled(true);
    Button4->setText(QStringLiteral("Connect"));
  } else if (!Button4->isEnabled()) {
    // A refusal can come while connecting (Windows refuses a loopback port nobody listens on
    // at once); NetworkReset has then made the launcher ready again and the network button
    // stays off.
    Button3->setEnabled(true);
  }
  Edit1->setEnabled(true);
  AddressBox->setEnabled(true);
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
  for (const char* caption : {"3", "2", "1", "Go!"}) {
    if (!game || Ending()) return;
    game->SetCountdownCaption(QString::fromLatin1(caption));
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
  Button4->setText(QStringLiteral("Connect"));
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
  event->accept();
  QCoreApplication::quit();
}
