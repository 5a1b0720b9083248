#include "kivo_settings.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>
#include <initializer_list>

#include "court_canvas_qt.h"
#include "error_report.h"
#include "keyboard_state.h"
#include "kivo_main.h"
#include "kivo_savegame.h"
#include "window_fonts.h"
#include "window_layout.h"

namespace {

constexpr int kClientWidth = 233;
// Doubles as the top of the first network box, so changing it also moves both network boxes and
// the gamepad label; LayOut then grows the window past it.
constexpr int kClientHeight = 257;
// The words that stand for the arrow keys in a key field. Edit1KeyDown, TextOfBinding and
// BindingOf all compare against them whole, so a field's text and its key code convert both ways
// only while they share these constants.
const QString kUp = QStringLiteral("Up");
const QString kDown = QStringLiteral("Down");

// A mouse radio button. The three are exclusive by the window's own hand (see SetRadioChecked),
// so that the program can leave none checked; a click on the checked one changes nothing.
class MouseRadioButton : public QRadioButton {
 public:
  MouseRadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
    // Qt refuses to uncheck the checked button of an auto-exclusive group, which would make
    // SetRadioChecked(button, false) do nothing.
    setAutoExclusive(false);
  }

 protected:
  // Runs on a click. Without auto exclusivity the inherited version would toggle, so a click on
  // the checked button would leave none checked.
  void nextCheckState() override {
    if (!isChecked()) setChecked(true);
  }
};

QLabel* MakeLabel(QWidget* parent, const QString& caption, QRect geometry) {
  auto* l = new QLabel(caption, parent);
  l->setGeometry(geometry);
  return l;
}

// The shared left edge of 80 lets LayOut measure the label column against Edit1 alone.
QLineEdit* MakeKeyField(QWidget* parent, const QString& text, int top) {
  auto* e = new QLineEdit(text, parent);
  e->setGeometry(80, top, 32, 21);
  return e;
}

// Right and bottom edges (exclusive) of the widest and lowest direct child.
QPoint ChildrenExtent(const QWidget* container) {
  QPoint extent(0, 0);
  for (const QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The colour dialog is a direct child of the settings window but a window of its own, so its
    // geometry says nothing about the room needed here.
    if (w->isWindow()) continue;
    // QRect::right() is the last column inside, hence the + 1: a box at 8 that is 217 wide has
    // right() 224 and extent 225.
    extent.setX(std::max(extent.x(), w->geometry().right() + 1));
    extent.setY(std::max(extent.y(), w->geometry().bottom() + 1));
  }
  return extent;
}

void SetSwatch(QFrame* panel, const QColor& colour) {
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, colour);
  panel->setPalette(p);
}

// Characters typed into a field: keys that produce text, except the ones a window uses for
// itself (Tab moves the focus) and Delete, which edits without typing a character. Escape is a
// control character like Backspace; the field then passes it on and the window closes.
bool TypesCharacter(const QKeyEvent& e) {
  // Arrow and modifier keys carry no text. The arrows are picked up by Edit1KeyDown from the
  // keyboard state instead.
  if (e.text().isEmpty()) return false;
  switch (e.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
      return false;
    default:
      return true;
  }
}

}  // namespace

TForm17::TForm17(Tfrm* game, QWidget* parent) : QWidget(parent), frm_(game) {
  setWindowTitle(tr("Settings"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(kivo::WindowFont(11));

  SpinEdit1 = new kivo::SpinEdit(1, 100, 5, this);
  SpinEdit1->setGeometry(8, 8, 41, 22);
  Label1 = MakeLabel(this, tr("Points to win."), {55, 11, 65, 13});
  Button1 = new QPushButton(tr("Ok"), this);
  Button1->setGeometry(79, 229, 75, 24);

  GroupBox1 = new QGroupBox(tr("Ball"), this);
  GroupBox1->setGeometry(7, 36, 218, 68);
  CheckBox1 = new QCheckBox(tr("Trail On"), GroupBox1);
  CheckBox1->setGeometry(13, 17, 58, 17);
  CheckBox1->setChecked(true);
  Label3 = MakeLabel(GroupBox1, tr("Trail Length:"), {87, 17, 60, 13});
  Label2 = MakeLabel(GroupBox1, tr("Color: "), {13, 41, 32, 13});
  Panel1 = new QFrame(GroupBox1);
  Panel1->setGeometry(52, 36, 59, 24);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setAutoFillBackground(true);
  Panel1->installEventFilter(this);
  Button2 = new QPushButton(tr("Choose Color"), GroupBox1);
  Button2->setGeometry(127, 41, 75, 17);

  // Created after GroupBox1, so it stays on top of the group's right part.
  SpinEdit2 = new kivo::SpinEdit(1, 250, 10, this);
  SpinEdit2->setGeometry(168, 49, 41, 22);

  GroupBox2 = new QGroupBox(tr("Controls"), this);
  GroupBox2->setGeometry(8, 109, 217, 116);
  Label4 = MakeLabel(GroupBox2, tr("Player 1 Up:"), {6, 17, 59, 13});
  Label5 = MakeLabel(GroupBox2, tr("Player 1 Down:"), {6, 42, 73, 13});
  Label6 = MakeLabel(GroupBox2, tr("Player 2 Up:"), {6, 67, 59, 13});
  Label7 = MakeLabel(GroupBox2, tr("Player 2 Down:"), {6, 92, 73, 13});
  Edit1 = MakeKeyField(GroupBox2, kUp, 15);
  Edit2 = MakeKeyField(GroupBox2, kDown, 40);
  Edit3 = MakeKeyField(GroupBox2, QStringLiteral("W"), 65);
  Edit4 = MakeKeyField(GroupBox2, QStringLiteral("S"), 90);
  keyFields_ = {Edit1, Edit2, Edit3, Edit4};
  for (std::size_t i = 0; i < keyFields_.size(); ++i) {
    QLineEdit* e = keyFields_[i];
    e->installEventFilter(this);
    lastText_[i] = held_[i] = e->text();
    connect(e, &QLineEdit::textChanged, this,
            [this, i](const QString& t) { KeyFieldChanged(i, t); });
  }
  RadioButton1 = new MouseRadioButton(tr("P1 uses mouse"), GroupBox2);
  RadioButton1->setGeometry(118, 24, 95, 17);
  RadioButton1->setChecked(true);
  RadioButton2 = new MouseRadioButton(tr("P2 uses mouse"), GroupBox2);
  RadioButton2->setGeometry(118, 47, 95, 17);
  RadioButton3 = new MouseRadioButton(tr("Mouse not used"), GroupBox2);
  RadioButton3->setGeometry(118, 70, 95, 17);

  // Kivo's own settings, in a group of their own below the first two and above "Ok".
  GroupBox3 = new QGroupBox(tr("Network and gamepads"), this);
  GroupBox3->setGeometry(8, 229, 217, 78);
  PortMappingBox = new QCheckBox(tr("Open the network port on the router"), GroupBox3);
  PortMappingBox->setGeometry(6, 17, 205, 17);
  PortMappingBox->setToolTip(
      tr("While Kivo listens for network games it asks the home router (NAT-PMP or "
         "UPnP) to forward its port to this machine, for an hour at a time, renewed "
         "while it runs and removed when it ends."));
  DiscoveryBox = new QCheckBox(tr("Let players on this network find this game"), GroupBox3);
  DiscoveryBox->setGeometry(6, 38, 205, 17);
  DiscoveryBox->setToolTip(
      tr("While Kivo listens for network games it answers other Kivo programs on "
         "this machine's own networks that look for games (UDP port 28023), with this "
         "machine's name and port and whether a match is on."));
  PadsLabel = MakeLabel(
      GroupBox3,
      frm_->Pads().Available() ? PadsText(frm_->Pads().Count()) : tr("Gamepads not available"),
      {6, 61, 150, 13});
  connect(&frm_->Pads(), &kivo::GamePads::CountChanged, this,
          [this](int count) { PadsLabel->setText(PadsText(count)); });

  ColorDialog1 = new QColorDialog(this);
  // Qt's own dialog everywhere, so it behaves the same on every desktop.
  ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);

  setTabOrder(SpinEdit1, Button1);
  setTabOrder(Button1, CheckBox1);
  setTabOrder(CheckBox1, Panel1);
  setTabOrder(Panel1, Button2);
  setTabOrder(Button2, SpinEdit2);
  setTabOrder(SpinEdit2, Edit1);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, RadioButton1);
  setTabOrder(RadioButton1, RadioButton2);
  setTabOrder(RadioButton2, Edit4);
  setTabOrder(Edit4, Edit3);
  setTabOrder(Edit3, RadioButton3);
  setTabOrder(RadioButton3, PortMappingBox);
  setTabOrder(PortMappingBox, DiscoveryBox);

  LayOut();

  connect(SpinEdit1, &kivo::SpinEdit::Changed, this, &TForm17::SpinEdit1Change);
  connect(SpinEdit2, &kivo::SpinEdit::Changed, this, &TForm17::SpinEdit2Change);
  connect(CheckBox1, &QCheckBox::toggled, this, &TForm17::CheckBox1Click);
  connect(Button1, &QPushButton::clicked, this, &TForm17::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm17::Button2Click);
  const auto exclusive = [this](QRadioButton* button, void (TForm17::*handler)()) {
    connect(button, &QRadioButton::toggled, this, [this, button, handler](bool checked) {
      if (!checked) return;
      for (QRadioButton* other : {RadioButton1, RadioButton2, RadioButton3}) {
        if (other != button) other->setChecked(false);
      }
      if (handler != nullptr) (this->*handler)();
    });
  };
  exclusive(RadioButton1, &TForm17::RadioButton1Click);
  exclusive(RadioButton2, &TForm17::RadioButton2Click);
  exclusive(RadioButton3, nullptr);

  FormCreate();

  {
    kivo::RegistryKey key;
    bool on = true;
    kivo::RunReportingErrors([&] { on = kivo::ReadStoredPortMapping(key); });
    PortMappingBox->setChecked(on);
  }
  connect(PortMappingBox, &QCheckBox::toggled, this, &TForm17::PortMappingBoxClick);
  {
    kivo::RegistryKey key;
    bool on = true;
    kivo::RunReportingErrors([&] { on = kivo::ReadStoredDiscovery(key); });
    DiscoveryBox->setChecked(on);
  }
  connect(DiscoveryBox, &QCheckBox::toggled, this, &TForm17::DiscoveryBoxClick);
}

TForm17::~TForm17() {
  // Controls still change while QWidget takes them down (a focused field brings its value
  // into range as it loses the focus); this window's handlers are gone by then.
  for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
  // Comes after the disconnecting, because the handlers dereference SettingsRegistry, which is
  // released here.
  FormDestroy();
}

void TForm17::LayOut() {
  // Every caption reads whole: a control that needs more room grows to the right.
  for (QWidget* w : std::initializer_list<QWidget*>{
           Label1, Label2, Label3, Label4, Label5, Label6, Label7, CheckBox1, RadioButton1,
           RadioButton2, RadioButton3, PortMappingBox, DiscoveryBox, PadsLabel}) {
    kivo::FitCaption(w);
  }
  kivo::FitButtonCaption(Button1);
  kivo::FitButtonCaption(Button2);
  // Key labels wider than their column push the key fields and the radio buttons along,
  // keeping a pixel between a label and its field.
  int labelsRight = 0;
  for (QLabel* l : {Label4, Label5, Label6, Label7}) {
    labelsRight = std::max(labelsRight, l->geometry().right() + 2);
  }
  if (const int overflow = labelsRight - Edit1->x(); overflow > 0) {
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Edit4, RadioButton1,
                                                      RadioButton2, RadioButton3}) {
      w->move(w->x() + overflow, w->y());
    }
  }
  // The trail's row reads left to right: its box, its length's label, then the length's spin
  // edit (the window's own, over the group's right part), each pushed along by what grew before
  // it; the group then holds the spin edit with the margin it has in English.
  if (const int overflow = CheckBox1->geometry().right() + 1 + 4 - Label3->x(); overflow > 0) {
    Label3->move(Label3->x() + overflow, Label3->y());
  }
  const int labelRight = GroupBox1->x() + Label3->geometry().right() + 1;
  if (const int overflow = labelRight + 4 - SpinEdit2->x(); overflow > 0) {
    SpinEdit2->move(SpinEdit2->x() + overflow, SpinEdit2->y());
    GroupBox1->resize(
        std::max(GroupBox1->width(), SpinEdit2->geometry().right() + 1 + 16 - GroupBox1->x()),
        GroupBox1->height());
  }
  // Group boxes and then the window grow to hold what grew, keeping their margins.
  for (QGroupBox* g : {GroupBox1, GroupBox2, GroupBox3}) {
    const QPoint extent = ChildrenExtent(g);
    g->resize(std::max(g->width(), extent.x() + 4), std::max(g->height(), extent.y() + 4));
  }
  // A group that grew wider takes the others along, so that the three keep one right edge.
  const int groupsRight = std::max({GroupBox1->geometry().right(), GroupBox2->geometry().right(),
                                    GroupBox3->geometry().right()});
  for (QGroupBox* g : {GroupBox1, GroupBox2, GroupBox3}) {
    g->resize(groupsRight + 1 - g->x(), g->height());
  }
  // The trail's length field stands over the Ball group, below the group's title as the style
  // draws it (some styles draw the title above the frame, taller than the group's place allows).
  const int ballContentsTop = GroupBox1->y() + GroupBox1->contentsRect().top();
  if (SpinEdit2->y() < ballContentsTop) SpinEdit2->move(SpinEdit2->x(), ballContentsTop);
  // "Ok" keeps its distance below the last group, at its place in the middle of the window's width.
  Button1->move(Button1->x(), GroupBox3->geometry().bottom() + 1 + 4);
  const QPoint extent = ChildrenExtent(this);
  setFixedSize(std::max(kClientWidth, extent.x() + 8), std::max(kClientHeight, extent.y() + 4));
  kivo::CentreOnScreen(this);
}

kivo::Match& TForm17::match() { return frm_->match; }

QString TForm17::PadsText(int count) {
  // One pad has a caption of its own; the numerus forms of the other counts are each
  // language's (English has one).
  if (count == 1) return tr("1 gamepad connected");
  return tr("%n gamepads connected", nullptr, count);
}

// Must run before a handler that stores something can fire, since those handlers dereference
// SettingsRegistry without a check.
void TForm17::FormCreate() { SettingsRegistry = std::make_unique<kivo::RegistryKey>(); }

void TForm17::FormDestroy() { SettingsRegistry.reset(); }

void TForm17::PortMappingBoxClick() {
  const bool on = PortMappingBox->isChecked();
  kivo::RunReportingErrors([this, on] { kivo::StorePortMapping(*SettingsRegistry, on); });
  // The callback is optional, and it is told the new state only after the attempt to store it.
  if (OnPortMappingChanged) OnPortMappingChanged(on);
}

void TForm17::LockPortMapping() {
  PortMappingBox->setEnabled(false);
  PortMappingBox->setToolTip(
      tr("Kivo was started with --no-port-mapping (or KIVO_NO_PORT_MAPPING=1): the "
         "router is not asked."));
}

void TForm17::DiscoveryBoxClick() {
  const bool on = DiscoveryBox->isChecked();
  kivo::RunReportingErrors([this, on] { kivo::StoreDiscovery(*SettingsRegistry, on); });
  if (OnDiscoveryChanged) OnDiscoveryChanged(on);
}

void TForm17::LockDiscovery() {
  DiscoveryBox->setEnabled(false);
  DiscoveryBox->setToolTip(
      tr("Kivo was started with --no-discovery (or KIVO_NO_DISCOVERY=1): it answers "
         "nobody looking for games."));
}

void TForm17::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  FormShow();
  // The first control in tab order that can take the focus, as a dialog opens: the winning
  // score while it may be changed, its text selected so that typing a number replaces it.
  QWidget* first = SpinEdit1;
  while (first != nullptr && !(first->isEnabled() && (first->focusPolicy() & Qt::TabFocus))) {
    first = first->nextInFocusChain();
    if (first == SpinEdit1) first = nullptr;
  }
  if (first != nullptr) first->setFocus(Qt::TabFocusReason);
  if (first == SpinEdit1) SpinEdit1->selectAll();
}

void TForm17::keyPressEvent(QKeyEvent* event) {
  // Escape closes the window as its title bar's close button does: what the close applies,
  // and what it leaves, is the same.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Setting a control that differs fires its handler. For the check box and the radio buttons that
// writes the match's own values back: with MousePlayer 2 and the mouse in use, RadioButton2 is
// checked and its handler sets the same 2 again.
void TForm17::FormShow() {
  const kivo::Match& m = match();
  CheckBox1->setChecked(m.TrailOn);
  SetRadioChecked(RadioButton1, m.MousePlayer == 1 && m.MouseUsed);
  SetRadioChecked(RadioButton2, m.MousePlayer == 2 && m.MouseUsed);
  SetRadioChecked(RadioButton3, !m.MouseUsed);
  SetSwatch(Panel1, kivo::ToQColor(m.BallColor));
  SpinEdit1->SetValue(m.WinScore);
  SpinEdit2->SetValue(m.TrailLength);
}

// Goes through the same toggled signal as a click, so checking a button clears the others and runs
// its handler. Nothing is emitted when the state does not change; unchecking runs no handler and
// can leave no button checked.
void TForm17::SetRadioChecked(QRadioButton* button, bool checked) { button->setChecked(checked); }

void TForm17::ShowOnePlayerMode() {
  SpinEdit1->setEnabled(true);
  SetRadioChecked(RadioButton3, false);
  RadioButton2->setEnabled(false);
  RadioButton1->setEnabled(true);
  SetRadioChecked(RadioButton1, true);
}

// Checking RadioButton3 clears both mouse buttons but leaves the match's MouseUsed alone until Ok
// or a choice of one of them.
void TForm17::ShowTwoPlayerMode() {
  SpinEdit1->setEnabled(true);
  SetRadioChecked(RadioButton3, true);
  RadioButton2->setEnabled(true);
  RadioButton1->setEnabled(true);
}

void TForm17::ShowNetworkMode(bool host) {
  QRadioButton* own = host ? RadioButton1 : RadioButton2;
  QRadioButton* peers = host ? RadioButton2 : RadioButton1;
  peers->setEnabled(false);
  SetRadioChecked(peers, false);
  // Set directly, because the button checked next may be checked already, and then its handler
  // would not run.
  match().MousePlayer = host ? 1 : 2;
  SetRadioChecked(own, true);
  (host ? RadioButton1 : RadioButton3)->setEnabled(true);
  SpinEdit1->setEnabled(false);
}

// StoreWinScore sets the match's WinScore before it tries the key, so the new score counts even
// when it cannot be stored.
void TForm17::SpinEdit1Change() {
  kivo::RunReportingErrors(
      [this] { kivo::StoreWinScore(match(), *SettingsRegistry, SpinEdit1->Value()); });
}

void TForm17::SpinEdit2Change() {
  kivo::Match& m = match();
  // Keeps the length within 1 to 250 whatever the spin box reports: 0 becomes 1 and 300 becomes
  // 250. It is set before ResizeTrail, which gets no length of its own.
  m.TrailLength = std::clamp(SpinEdit2->Value(), 1, 250);
  m.ResizeTrail();
}

void TForm17::CheckBox1Click() {
  kivo::Match& m = match();
  if (m.AISide && m.PlayerSide) m.ClearCourt();  // the court exists once the scene is built
  m.TrailOn = CheckBox1->isChecked();
}

// Also reached by a click on the colour panel, through eventFilter. colorDialogColor_ changes only
// on acceptance, so after a cancelled dialog the next one opens with the last accepted colour
// again.
void TForm17::Button2Click() {
  ColorDialog1->setCurrentColor(colorDialogColor_);
  if (ColorDialog1->exec() != QDialog::Accepted) return;
  colorDialogColor_ = ColorDialog1->selectedColor();
  match().BallColor = kivo::FromQRgb(colorDialogColor_.rgb());
  SetSwatch(Panel1, colorDialogColor_);
}

void TForm17::RadioButton1Click() {
  match().MouseUsed = true;
  match().MousePlayer = 1;
}

void TForm17::RadioButton2Click() {
  match().MouseUsed = true;
  match().MousePlayer = 2;
}

// Returns a reference into the match itself. The index is not checked and must be below 4.
std::int16_t& TForm17::BindingOfField(std::size_t field) {
  kivo::Match& m = match();
  std::int16_t* bindings[] = {&m.KeyP1Up, &m.KeyP1Down, &m.KeyP2Up, &m.KeyP2Down};
  return *bindings[field];
}

// The key a field stands for. An empty field still claims its held key, so the duplicate checks
// keep other fields from taking it meanwhile.
QString TForm17::ShownOrHeld(std::size_t field) const {
  const QString shown = keyFields_[field]->text();
  return shown.isEmpty() ? held_[field] : shown;
}

// Decides what a field holds when it goes from some text to none: the key now bound in the match,
// unless that has no text or another field stands for it, else the text just given up. If Up is
// bound and the field showed "Q", emptying it holds "Up"; if another field has taken "Up" by then,
// it holds "Q".
void TForm17::KeyFieldChanged(std::size_t field, const QString& text) {
  if (text.isEmpty() && !lastText_[field].isEmpty()) {
    const QString bound = TextOfBinding(BindingOfField(field));
    bool taken = bound.isEmpty();
    for (std::size_t other = 0; other < keyFields_.size(); ++other) {
      if (other != field && ShownOrHeld(other) == bound) taken = true;
    }
    held_[field] = taken ? lastText_[field] : bound;
  }
  // Updated last, since the test above needs the text from before this change.
  lastText_[field] = text;
}

// Takes the arrows from the keyboard state, where the 0x80 bit marks a key that is down, and not
// from the event. An arrow that another field stands for is ignored. With both arrows down and
// free, "Down" is set last and stays.
void TForm17::Edit1KeyDown(QLineEdit* sender) {
  kivo::KeyboardState keys{};
  frm_->GetKeyboardState(keys);
  bool upFree = true;
  bool downFree = true;
  for (std::size_t i = 0; i < keyFields_.size(); ++i) {
    if (keyFields_[i] == sender) continue;
    if (ShownOrHeld(i) == kUp) upFree = false;
    if (ShownOrHeld(i) == kDown) downFree = false;
  }
  if (upFree && (keys[kivo::kVkUp] & 0x80) != 0) sender->setText(kUp);
  if (downFree && (keys[kivo::kVkDown] & 0x80) != 0) sender->setText(kDown);
}

// Makes key upper case in place and returns whether it may go on to the field, which is empty by
// then. Typing "w" gives "W"; if another field stands for "W", the result is false and the sender
// keeps its text.
bool TForm17::Edit1KeyPress(QLineEdit* sender, QChar& key) {
  if (key >= QLatin1Char('a') && key <= QLatin1Char('z')) key = key.toUpper();
  const QString typed(key);
  for (std::size_t i = 0; i < keyFields_.size(); ++i) {
    if (ShownOrHeld(i) != typed) continue;
    // An emptied field shows the key it holds again when that key is typed into it.
    if (keyFields_[i] == sender && sender->text().isEmpty()) sender->setText(typed);
    return false;
  }
  // setText, not clear(): the text given up leaves the undo history too, so an undo (Ctrl+Z,
  // itself a control character) finds the field empty as every other control character does.
  sender->setText(QString());
  return true;
}

// The inverse of BindingOf, giving an empty text when no character fits the key code.
QString TForm17::TextOfBinding(std::int16_t binding) {
  if (binding == kivo::kVkUp) return kUp;
  if (binding == kivo::kVkDown) return kDown;
  if (binding <= 0) return {};
  // A letter's, a digit's and the space bar's key codes are those characters' own on every
  // layout; only then look for a character typed on the key ("&" is typed on the "7" key too).
  const bool own =
      (binding >= '0' && binding <= '9') || (binding >= 'A' && binding <= 'Z') || binding == ' ';
  if (own) return QString(QChar(static_cast<char16_t>(binding)));
  // Tries the printable ASCII characters in rising order and takes the first one typed on that
  // key.
  for (char16_t c = 32; c < 127; ++c) {
    if (kivo::VirtualKeyOfChar(c) == binding) return QString(QChar(c));
  }
  const QChar character(static_cast<char16_t>(binding));
  // Covers what BindingOf stores for a character without a key code, its own code: 233 comes back
  // as "é" unless a character above was found on key 233.
  return binding > 32 && binding <= 255 && character.isPrint() ? QString(character) : QString();
}

// The two words are tested first, as otherwise "Up" would be read by its first letter as the U
// key. The previous binding stays for an empty text, or for a character above 255 that has no key
// code.
std::int16_t TForm17::BindingOf(const QString& fieldText, std::int16_t previous) {
  if (fieldText == kUp) return kivo::kVkUp;
  if (fieldText == kDown) return kivo::kVkDown;
  if (fieldText.isEmpty()) return previous;
  const char16_t c = fieldText.at(0).unicode();
  if (const std::uint8_t vk = kivo::VirtualKeyOfChar(c); vk != 0) return vk;
  return c <= 255 ? static_cast<std::int16_t>(c) : previous;
}

void TForm17::Button1Click() {
  kivo::Match& m = match();
  for (std::size_t i = 0; i < keyFields_.size(); ++i) {
    // Empty fields show their held keys again before the bindings are read. BindingOf alone would
    // keep the previous binding, which another field may have taken.
    if (keyFields_[i]->text().isEmpty()) keyFields_[i]->setText(held_[i]);
  }
  // The bindings are written only here, so closing the window any other way leaves the match's
  // keys as they were.
  m.KeyP1Up = BindingOf(Edit1->text(), m.KeyP1Up);
  m.KeyP1Down = BindingOf(Edit2->text(), m.KeyP1Down);
  m.KeyP2Up = BindingOf(Edit3->text(), m.KeyP2Up);
  m.KeyP2Down = BindingOf(Edit4->text(), m.KeyP2Down);
  m.MouseUsed = !RadioButton3->isChecked();
  close();
}

bool TForm17::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel1 && event->type() == QEvent::MouseButtonRelease) {
    const auto* me = static_cast<QMouseEvent*>(event);
    // Acts like a button: a release outside the panel, or of another mouse button, opens nothing.
    if (me->button() == Qt::LeftButton && Panel1->rect().contains(me->position().toPoint())) {
      Button2Click();
      return true;
    }
  }
  const auto field = std::find(keyFields_.begin(), keyFields_.end(), watched);
  if (field != keyFields_.end() && event->type() == QEvent::KeyPress) {
    const auto* ke = static_cast<QKeyEvent*>(event);
    // Comes before the character handling, so a character typed while an arrow is down still
    // replaces the arrow's name.
    Edit1KeyDown(*field);
    if (TypesCharacter(*ke)) {
      // The first character exists, because TypesCharacter has turned away events with empty text.
      QChar key = ke->text().at(0);
      // Swallows a refused key, so the line edit never sees it and the field's text stands.
      if (!Edit1KeyPress(*field, key)) return true;
      // A printable character goes on converted; a control character (Backspace, Ctrl+V, ...)
      // goes on to the now empty field as the key it is.
      if (key.isPrint()) {
        (*field)->insert(QString(key));
        // The event still carries the character as typed, so it ends here; passed on, it would add
        // a "w" after the inserted "W".
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
