// The settings window `TForm17`: the winning score (stored at once), the ball's trail, trail
// length and colour, the four movement keys and which paddle follows the mouse. Most settings
// apply the moment they change; the keys and "Mouse not used" apply with "Ok". The window is
// created hidden, lives until the program ends, and keeps what its fields show between showings.
//
// Controls, relative to their container (window unless noted), in pixels; a control whose
// caption needs more room grows, and its group box and the window with it:
//
//   SpinEdit1   8,8     41x22  1..100, 5     Label1   55,11  "Points to win."   Button1 79,229 "Ok"
//   GroupBox1   7,36   218x68  "Ball":  CheckBox1 13,17 "Trail On"  Label3 87,17 "Trail Length:"
//                                       Label2 13,41 "Color: "  Panel1 52,36 59x24 (swatch)
//                                       Button2 127,41 75x17 "Choose Color"
//   SpinEdit2 168,49   41x22  1..250, 10, on top of GroupBox1
//   GroupBox2   8,109 217x116 "Controls": Label4..7 at x 6, Edit1..4 80,15/40/65/90 32x21,
//                                       RadioButton1..3 118,24/47/70 95x17
//
//   GroupBox3   8,229 217x78 "Network and gamepads": Kivo's own, between GroupBox2 and "Ok",
//                                       which moves below it (the window grows to hold it):
//                                       PortMappingBox 6,17 "Open the network port on the router"
//                                       DiscoveryBox 6,38 "Let players on this network find..."
//                                       PadsLabel 6,61 how many gamepads are connected
//
// Tab order: SpinEdit1, Button1, GroupBox1 (CheckBox1, Panel1, Button2), SpinEdit2, GroupBox2
// (Edit1, Edit2, RadioButton1, RadioButton2, Edit4, Edit3, RadioButton3), GroupBox3
// (PortMappingBox, DiscoveryBox). The focus starts on SpinEdit1 (on the first control that takes
// it while that one is disabled) each time the window opens; Escape closes it as the title
// bar's close button does.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "registry_key.h"
#include "spin_edit.h"

class Tfrm;
namespace kivo {
class Match;
}

// `TForm17`, the settings window (`Form17`), titled "Settings". The names of its controls and
// handlers are the game's own: the table above places them, docs/architecture.md has the key.
class TForm17 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm17(Tfrm* game, QWidget* parent = nullptr);
  ~TForm17() override;

  // Checks or unchecks one of the mouse radio buttons as the program does it: checking one
  // unchecks the others and runs its handler when it was unchecked; unchecking may leave none
  // checked.
  void SetRadioChecked(QRadioButton* button, bool checked);
  // The mouse buttons and the winning-score field as each of the launcher's modes leaves them,
  // changed in the order the launcher has always changed them: checking a mouse button runs
  // its handler, which sets the match's MousePlayer. The network mode sets MousePlayer (1 for
  // the host, 2 for the client) between unchecking the peer's button and checking its own.
  void ShowOnePlayerMode();
  void ShowTwoPlayerMode();
  void ShowNetworkMode(bool host);

  // What a key field shows for a binding: "Up", "Down", or the character its key types ("W"
  // for 87, "," for 188); empty for a key that types nothing.
  static QString TextOfBinding(std::int16_t binding);

  // The binding a key field gives when "Ok" is pressed: "Up" 38, "Down" 40, otherwise the
  // virtual-key code of the key that types its first character (letters as their upper-case
  // code, digits and space as themselves, "," 188, "-" 189, ...); a character no key types
  // gives its own code when that fits in 0..255. An empty field, or a character beyond 255
  // that no key types, keeps `previous`.
  static std::int16_t BindingOf(const QString& fieldText, std::int16_t previous);

  kivo::SpinEdit* SpinEdit1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* Button1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label2 = nullptr;
  QFrame* Panel1 = nullptr;
  QPushButton* Button2 = nullptr;
  kivo::SpinEdit* SpinEdit2 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QColorDialog* ColorDialog1 = nullptr;
  // Kivo's additions, in a group of their own: the router box, the network box and the
  // gamepads' count.
  QGroupBox* GroupBox3 = nullptr;
  // Whether Kivo asks the home router to forward the listening port. Stored ("portmapping") the
  // moment it changes, and applied then through OnPortMappingChanged.
  QCheckBox* PortMappingBox = nullptr;
  std::function<void(bool)> OnPortMappingChanged;
  // The command line turned the router request off for this run: the box shows the stored
  // choice, greyed, and cannot be changed.
  void LockPortMapping();
  // What the player chose in PortMappingBox.
  bool PortMappingChosen() const { return PortMappingBox->isChecked(); }
  // Whether this game answers players on the local network who look for games. Stored
  // ("discovery") the moment it changes, and applied then through OnDiscoveryChanged.
  QCheckBox* DiscoveryBox = nullptr;
  std::function<void(bool)> OnDiscoveryChanged;
  // The command line turned answering off for this run: the box shows the stored choice,
  // greyed.
  void LockDiscovery();
  // What the player chose in DiscoveryBox.
  bool DiscoveryChosen() const { return DiscoveryBox->isChecked(); }
  QLabel* PadsLabel = nullptr;
  // The text of PadsLabel for `count` pads connected.
  static QString PadsText(int count);
  // Serves the stored winning score; lives as long as the window.
  std::unique_ptr<kivo::RegistryKey> SettingsRegistry;

  // The colour the colour dialog opens with: the last one confirmed in it, black at first.
  QColor ColorDialogColor() const { return colorDialogColor_; }

 public slots:
  void FormCreate();
  void FormDestroy();
  void FormShow();
  void SpinEdit1Change();    // "Points to win.": the winning score, stored at once
  void SpinEdit2Change();    // the trail's length
  void CheckBox1Click();     // "Trail On"
  void Button2Click();       // "Choose Color": the ball's colour from the colour dialog
  void RadioButton1Click();  // "P1 uses mouse"
  void RadioButton2Click();  // "P2 uses mouse"
  void Button1Click();       // "Ok": the keys and "Mouse not used" apply, the window hides
  void PortMappingBoxClick();
  void DiscoveryBoxClick();

 public:
  // The key fields' shared handlers; `sender` is one of Edit1..Edit4.
  void Edit1KeyDown(QLineEdit* sender);
  // Returns false when the character is swallowed; otherwise `key` is the character, converted,
  // that goes on to the field.
  bool Edit1KeyPress(QLineEdit* sender, QChar& key);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  kivo::Match& match();
  void LayOut();
  std::int16_t& BindingOfField(std::size_t field);
  // A key field's text, or for an emptied field the key it holds on to.
  QString ShownOrHeld(std::size_t field) const;
  void KeyFieldChanged(std::size_t field, const QString& text);

  Tfrm* frm_;
  std::array<QLineEdit*, 4> keyFields_{};
  // An emptied key field holds on to a key until it shows one again: its binding, or when
  // another field has taken that key meanwhile, the key it showed last. Held keys count for
  // the rule that no two fields show one key, and "Ok" shows and binds them.
  std::array<QString, 4> held_;
  std::array<QString, 4> lastText_;
  QColor colorDialogColor_ = Qt::black;
};
