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
#include <map>
#include <memory>
#include <string>

#include "discovery.h"
#include "kivo_networking.h"
#include "pcp_wire.h"
#include "port_mapper.h"

class Tfrm;
class TForm17;
namespace kivo {
class Ipv6Pinhole;
class LanResponder;
class LanBrowser;
class ReportLines;
}  // namespace kivo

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
// of its controls and handlers are the game's own; docs/architecture.md has the key.
class TForm1 : public QWidget {
  Q_OBJECT
 public:
  // `port` is listened on and connected to; unless the player chose it (`portChosen`), the link
  // listens on `fallbackPort` when it cannot have `port`.
  explicit TForm1(std::uint16_t port = TKivoSocket::kDefaultPort, bool portChosen = true,
                  std::uint16_t fallbackPort = TKivoSocket::kFallbackPort,
                  QWidget* parent = nullptr);
  ~TForm1() override;

  // The other windows, set by the program entry right after they are created and before any
  // handler runs.
  Tfrm* frm = nullptr;
  TForm17* Form17 = nullptr;

  TKivoSocket* Link = nullptr;
  bool GamePlayed = false;
  // The network countdown's step and the wait after "Connect" start, in milliseconds; tests
  // shorten them.
  int CountdownStepMs = 1000;
  int ConnectWaitMs = 1000;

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
  // the last addresses connected to, most recent first. Choosing one puts its address in
  // Edit1. Everything shown is plain text.
  AddressComboBox* AddressBox = nullptr;
  QLineEdit* Edit1 = nullptr;
  // Beside the local address: copies the first of ShareableAddresses to the clipboard; its
  // tooltip names that address and who can use it.
  QPushButton* CopyButton = nullptr;
  QPushButton* Button4 = nullptr;  // "Connect" to the address in Edit1
  QLabel* Label1 = nullptr;        // "Current IP Address: ..."
  // Below the address, one line, hidden while there is nothing to say: where this side hosts
  // when that is not its port ("Hosting on port 2323: port 23 needs a privilege."), or why it
  // does not host; after Copy, what was copied and who can use it.
  QLabel* HostingLabel = nullptr;
  // Below the address: what the home router answered, in the player's words (also its tooltip),
  // as plain text. Hidden while the router is not asked; while it is asked the window has room
  // for the longest answer, so that it never changes size when the answer comes.
  QLabel* PortMappingLabel = nullptr;
  kivo::PortMapper* Mapper = nullptr;  // from the first time the router is asked
  // Where the router is looked for; tests point it at routers of their own.
  kivo::RouterPlaces Routers;
  kivo::Ipv6Pinhole* Pinhole = nullptr;  // with Mapper: the way in to the IPv6 address

  // Finding each other on the local network: this side answers while it listens and the
  // player lets it (SetDiscovery), and asks while the launcher is shown: when it shows, when
  // the list opens, and every BrowseIntervalMs.
  kivo::LanResponder* Responder = nullptr;
  kivo::LanBrowser* Browser = nullptr;
  QTimer* BrowseTimer = nullptr;
  int BrowseIntervalMs = 3000;
  QString LanName;  // the name in this side's answers; empty: the machine's host name
  kivo::RecentAddresses Recent;
  void SetDiscovery(bool on);
  // Refills the address box's list from the hosts found and the last addresses, keeping what
  // is typed. While the list is open it is not refilled: rows keep their places under the
  // pointer, a row's "(in a match)" follows its host, and new hosts join at the end; the list
  // is refilled once it has closed.
  void FillAddressList();
  // Says on standard error what the list of hosts found gained, changed or lost since the last
  // call, one line each: `kivo: found "NAME" at ADDRESS[ (in a match)]` for a host new or
  // changed, `kivo: gone "NAME" at ADDRESS` for one no longer listed. NAME is the name as the
  // row shows it (without its isolate), control characters, backslashes and quotes escaped.
  // `listed` maps each host's row to those words. Written by a thread of its own, as many lines
  // as kivo::ReportBudget lets; the others are counted and summarised, "kivo: 12 more hosts
  // found or gone (not each written: too many changes)".
  void ReportHosts(const std::map<std::string, std::string>& listed);
  std::map<std::string, std::string> reported_;
  void AddressChosen(int index);
  // Puts `address` first among the last addresses and stores the list.
  void RememberAddress(const QString& address);
  // The addresses another player can use to reach this side, best first, each with who can
  // use it: the router's outside address and port when the router forwards the port and that
  // address is a public one, the IPv6 address while a pinhole lets players in to it, then this
  // machine's address on its network with the port listened on (left out when it is the
  // default port, 23). Empty while this side does not listen.
  QList<std::pair<QString, QString>> ShareableAddresses() const;
  // The IPv6 address's way in: open when either the UPnP gateway (the mapper) or PCP
  // (Pinhole) opened a pinhole.
  kivo::PinholeOutcome Ipv6Outcome() const;
  void CopyAddress(const QString& address);
  // Where this side hosts, in the launcher's words; empty when it hosts on its own port.
  QString HostingWords() const;
  // Shows `text` as HostingLabel's one line (and on standard error); empty text hides it.
  void ShowHostingLine(const QString& text);
  // Names in the copy button's tooltip what Copy gives now.
  void ShowShareable();

  // Asks the home router to forward the port the link listens on (lease in seconds), or takes
  // the forwarding away. Nothing is asked when the link does not listen, or when this build has
  // no router support.
  void SetPortMapping(bool on, std::uint32_t leaseSeconds);
  // Shows what the router answered below the address (and on standard error); the same text
  // again changes nothing.
  void ShowPortMappingStatus(const QString& text);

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

  // The program's orderly end, run once however the end came (the launcher's close, a signal,
  // the console, the end of the session); later calls do nothing. In this order: the game
  // window's ticks stop (nothing of a match, such as a result box, runs meanwhile); the
  // listening port is given up at once, and answering players on the network who look for
  // games stops with it; the link's connections close as at every end of the
  // program (the peer sees the connection drop); the router's forwarding is taken away,
  // waiting for the router 700 ms at the most. `frm`, when set, must still exist.
  void EndInOrder();
  // The program is ending: its end has run, or is decided (kivo::KivoApplication). The game
  // window then closes without the quit question and the countdown stops.
  bool Ending() const;

 public slots:
  void FormCreate();
  void Button1Click();  // a single-player match against the computer at the chosen difficulty
  void Button2Click();  // a local two-player match
  void Button3Click();  // asks the connected side to start a network match
  void Button4Click();  // connects to the address typed or chosen
  void Edit1Change();   // a changed address makes the launcher ready to connect again
  void Edit1Click();    // the first click clears the "<IP Address>" hint
  // The end of "Connect"'s wait: at least ConnectWaitMs, and while a name is looked up.
  void ConnectWaitOver();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The height that holds the longest words any answer of the router can give, at `label`'s
  // width and font.
  static int RoomForRouterWords(const QLabel& label);
  // The height that holds each of `words` at `label`'s width and font.
  static int RoomForWords(const QLabel& label, const QStringList& words);
  // Puts the lines below the address one under the other, the hidden ones taking no room.
  void PlaceLines();
  // Fixes the window's size to hold every control that is not hidden, with the margins.
  void FitWindow();
  // Reads the last addresses; the ones of no use (no text, no address, a repeat) are dropped
  // with one line on standard error for all of them, and the list is stored again without them.
  void LoadAddresses();
  // Writes the summary of host lines held back, when one is due.
  void ReportHeldHosts();
  std::unique_ptr<kivo::ReportLines> reports_;
  kivo::ReportBudget reportBudget_;
  // Whether a host found is this very program.
  bool IsSelf(const kivo::LanHosts::Host& host) const;

  std::uint16_t port_;
  bool portChosen_;
  std::uint16_t fallbackPort_;
  QString localAddress_;  // what LocalIP gave at creation, as Label1 shows it
  // "Connect": the address being connected to, and the state of its wait.
  QString connecting_;
  QTimer* connectWait_ = nullptr;
  bool connectWaitOver_ = true;
  QString invalid_;  // why the address cannot be connected to; empty while it may
  std::unique_ptr<kivo::ILinkSide> linkSide_;
  bool ended_ = false;
};
