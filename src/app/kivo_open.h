// The launcher `TForm1`, the program's main window: the mode buttons, the difficulty, the
// local address and the connect controls. Closing it ends the program.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "kivo_networking.h"
#include "network_presence.h"

class Tfrm;
class TForm17;

// The launcher's address box: an editable combo box that says when its list is about to open
// and when it has closed, and whether it is open.
class AddressComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  std::function<void()> OnPopup;
  std::function<void()> OnPopupClosed;
  bool PopupOpen() const { return open_; }
  void showPopup() override {
    if (OnPopup) OnPopup();
    open_ = true;
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    open_ = false;
    if (OnPopupClosed) OnPopupClosed();
  }

 private:
  bool open_ = false;
};

// `TForm1`, the launcher (`Form1`): the window the program opens with, titled "Kivo". The names
// of its controls and handlers are the game's own; docs/architecture.md has the key. It shows
// what the program's network presence tells it and hands the player's choices to it.
class TForm1 : public QWidget {
  Q_OBJECT
 public:
  // `presence` outlives the window; the window's creation starts its link listening.
  explicit TForm1(NetworkPresence& presence, QWidget* parent = nullptr);
  ~TForm1() override;

  // Tests reach the window's inner parts through this (tests/support/launcher_access.h).
  struct TestAccess;

  // The other windows, set by the program entry right after they are created and before any
  // handler runs.
  Tfrm* frm = nullptr;
  TForm17* Form17 = nullptr;

  // The presence's link, created by FormCreate.
  TKivoSocket* Link = nullptr;
  bool GamePlayed = false;

  QPushButton* Button1 = nullptr;  // "Play Single Player Kivo"
  QPushButton* Button2 = nullptr;  // "Play Two Player Kivo"
  // The difficulty: "Timid", "Normal" (checked at start), "Heroic", "Legendary".
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QRadioButton* RadioButton4 = nullptr;
  // "Play Two Player Network Kivo": enabled once a connection to the other side stands.
  QPushButton* Button3 = nullptr;
  // The address box: typed into as ever (Edit1 is its line edit), and its list offers the hosts
  // found on this machine's networks ("name - address", "(in a match)" for a busy one), then
  // the last addresses connected to, most recent first, each part under a row that names it
  // and cannot be chosen. Choosing a row puts its address in Edit1; Enter in Edit1 connects.
  // Everything shown is plain text.
  AddressComboBox* AddressBox = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button4 = nullptr;  // "Connect" to the address in Edit1
  QLabel* Label1 = nullptr;        // "Current IP Address: ..."
  // Kivo's row below the address, each as tall as "Connect": "Settings..." opens the settings
  // window (the router's and this network's choices among the others), "Replays" the list of
  // kept matches (wired by the program), and Copy, under "Connect" and as large, copies the first
  // of the presence's ShareableAddresses to the clipboard; its tooltip names that address and who
  // can use it. "Details..." (a small "?" at the right of NetworkLine) tells the whole story
  // behind NetworkLine.
  QPushButton* SettingsButton = nullptr;
  QPushButton* ReplaysButton = nullptr;
  QPushButton* CopyButton = nullptr;
  QPushButton* DetailsButton = nullptr;
  // The bottom two lines: who can reach this side over the internet and on this network, in
  // short words (NetworkPresence::ReachLines); for a few seconds after Copy, what was copied and
  // who can use it. Words wrap at spaces into the two lines and are cut short beyond them.
  // Its tooltip and "Details..." give the whole story. Plain text; its room never changes, so the
  // window keeps its size.
  QLabel* NetworkLine = nullptr;
  // The whole story: where this side hosts, the router's answer, this network's answering, as
  // paragraphs of plain text.
  QStringList NetworkDetails() const;
  // How long Copy's words stay in NetworkLine before the short words come back.
  static constexpr int kCopyNoteMs = 5000;

  // The difficulty the radio buttons choose: the first selected of Timid..Legendary gives 0..3,
  // none selected gives Normal (1).
  std::uint8_t ChosenDifficulty() const;

  static QString LocalIP();
  void NetworkReset();
  // Starts a network match: the game window with the countdown, which blocks between short
  // spells of event processing; it stops at the next spell once the program is ending.
  void OpenNetworked();
  // Lets the link's read handlers act on the game window; called once the windows exist.
  void AttachLink();

  // The program is ending: the presence has finished, or the end is decided
  // (kivo::KivoApplication). The game window then closes without the quit question and the
  // countdown stops.
  bool Ending() const;

 public slots:
  void FormCreate();
  void Button1Click();  // a single-player match against the computer at the chosen difficulty
  void Button2Click();  // a local two-player match
  void Button3Click();  // asks the connected side to start a network match
  void Button4Click();  // connects to the address typed or chosen
  void Edit1Change();   // a changed address makes the launcher ready to connect again
  void Edit1Click();    // the first click clears the "<IP Address>" hint
  // The end of "Connect"'s wait: at least connectWaitMs_, and while a name is looked up.
  void ConnectWaitOver();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Refills the address box's list from the hosts found and the last addresses, keeping what
  // is typed. While the list is open it is not refilled: rows keep their places under the
  // pointer, a row's "(in a match)" follows its host, and new hosts join at the end; the list
  // is refilled once it has closed.
  void FillAddressList();
  // A row that names the part of the list below it: "Games on this network" above the hosts
  // found, "Recent addresses" above the last addresses; it cannot be chosen.
  void AddHeaderRow(const QString& text);
  void AddressChosen(int index);
  void CopyAddress(const QString& address);
  // Names in the copy button's tooltip what Copy gives now.
  void ShowShareable();
  // Shows the presence's short words in NetworkLine, unless Copy's note is showing, and the
  // whole story in the tooltips.
  void ShowReach();
  // Keeps what the router answered for the details (empty: it is not asked) and writes it to
  // standard error when it changes, then shows the reach again.
  void ShowRouterWords(const QString& text);
  // Shows `lines` in NetworkLine's two lines: each wrapped at its spaces, what does not fit cut
  // out of the middle of the last.
  void ShowLines(const QStringList& lines);
  // The whole story in a box.
  void ShowDetails();
  // Fixes the window's size to hold every control, with the margins.
  void FitWindow();

  NetworkPresence& presence_;
  // The network countdown's step and the wait after "Connect" start, in milliseconds; tests
  // shorten them.
  int countdownStepMs_ = 1000;
  int connectWaitMs_ = 1000;
  QString localAddress_;  // what LocalIP gave at creation, as Label1 shows it
  // "Connect": the address being connected to, and the state of its wait.
  QString connecting_;
  QTimer* connectWait_ = nullptr;
  bool connectWaitOver_ = true;
  bool refocusAddress_ = false;  // the address box had the focus when "Connect" began
  QString invalid_;              // why the address cannot be connected to; empty while it may
  QString routerWords_;          // what the router answered; empty while it is not asked
  QTimer* copyNote_ = nullptr;   // running while Copy's words show
  std::unique_ptr<kivo::ILinkSide> linkSide_;
};
