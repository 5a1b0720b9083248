// The match protocol's read handlers, each state and command, over a recording side: what
// each packet changes, what it answers, and which connections count.
#include <QtTest>
#include <limits>

#include "court_window.h"
#include "link_protocol.h"

using namespace kivo;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Records every effect of the handlers in order.
class RecordingSide final : public ILinkSide {
 public:
  std::int32_t WinScore() const override { return winScore; }
  void SetWinScore(std::int32_t value) override {
    winScore = value;
    log << QString("winscore %1").arg(value);
  }
  void SetRunning(bool value) override { log << QString("running %1").arg(value); }
  void OpenNetworked() override {
    log << "open";
    if (onOpen) onOpen();
  }
  void ShowMessage(const std::string& text) override {
    log << QString::fromStdString("message " + text);
  }
  void SetGameOver() override { log << "gameover"; }
  void CloseGameWindow() override {
    log << "close";
    if (onClose) onClose();
  }
  void GetData(KivoDataPacket& p) const override { p = {p.Cmd, 11, left, right, p.Sound, 22, 33}; }
  bool GameWindowVisible() const override { return visible; }
  std::int32_t GameWindowHeight() const override { return 600; }
  std::int32_t GameWindowWidth() const override { return 700; }
  void ResizeGameWindow(std::int32_t h, std::int32_t w) override {
    log << QString("resize %1 %2").arg(h).arg(w);
  }

  std::int32_t winScore = 5;
  std::int32_t left = 0;
  std::int32_t right = 0;
  bool visible = true;
  QStringList log;
  std::function<void()> onOpen;
  std::function<void()> onClose;
};

// A side over a real match and its court window, for what the tick makes of a peer's values.
class MatchSide final : public MatchLinkSide {
 public:
  using MatchLinkSide::MatchLinkSide;
  void OpenNetworked() override {}
  bool GameWindowVisible() const override { return true; }
  void ResizeGameWindow(std::int32_t h, std::int32_t w) override { resizes.push_back({h, w}); }
  std::vector<std::pair<int, int>> resizes;
};

// A client's court in a match with the host whose "connected" gave it `winScore`.
struct ClientCourt {
  explicit ClientCourt(std::int32_t winScore) {
    f.match.Link = &link;
    ClientRead(link, side, KivoDataPacket{Command::Connected, winScore, 0, 0, 0, 0, 0});
  }
  test::CourtFixture f;
  KivoLink link;
  MatchSide side{f.match};
};

struct Host {
  KivoLink link;
  RecordingSide side;
  std::vector<KivoDataPacket> replies;
  ReadOutcome Read(Command c, std::uint64_t from = 1, std::int32_t pos = 0) {
    KivoDataPacket p;
    p.Cmd = c;
    p.Pos = pos;
    return ServerClientRead(link, side, from, p,
                            [this](const KivoDataPacket& r) { replies.push_back(r); });
  }
  // A host in a match with the client on connection 1.
  static void InMatch(Host& h) {
    h.Read(Command::Connect);
    h.side.log.clear();
    h.replies.clear();
  }
};

KivoDataPacket Packet(Command c, std::int32_t pos = 0, std::int32_t left = 0,
                      std::int32_t right = 0) {
  KivoDataPacket p;
  p.Cmd = c;
  p.Pos = pos;
  p.LeftScore = left;
  p.RightScore = right;
  return p;
}

}  // namespace

class TestLinkProtocol : public QObject {
  Q_OBJECT
 private slots:
  void hostHandshake() {
    Host h;
    h.side.winScore = 9;
    h.side.onOpen = [&] {
      // The reply is on its way before the countdown starts.
      QCOMPARE(h.replies.size(), std::size_t(1));
    };
    QCOMPARE(h.Read(Command::Connect, 4), ReadOutcome::Handled);
    QVERIFY(h.link.Connected && h.link.IsHost);
    QCOMPARE(h.link.MatchConnection, std::uint64_t(4));
    QCOMPARE(h.replies, std::vector<KivoDataPacket>{Packet(Command::Connected, 9)});
    QCOMPARE(h.side.log, QStringList{"open"});
  }

  // Before the handshake only "connect" counts: nothing else changes anything or is answered.
  void idleHostIgnoresAllButConnect() {
    for (Command c : {Command::Data, Command::Play, Command::Stop, Command::Win, Command::Loose,
                      Command::Connected, Command::Resize, Command::None}) {
      Host h;
      h.link.ResizePending = true;
      QCOMPARE(h.Read(c, 1, 77), ReadOutcome::Handled);
      QVERIFY(h.replies.empty());
      QVERIFY(h.side.log.isEmpty());
      QVERIFY(!h.link.Connected);
      QCOMPARE(h.link.Inbox[1], KivoDataPacket{});
    }
  }

  void hostAnswersDataWithItsState() {
    Host h;
    Host::InMatch(h);
    h.side.left = 2;
    h.side.right = 3;
    h.link.HitSound = 2;
    h.Read(Command::Data, 1, -40);
    QCOMPARE(h.link.Inbox[1], Packet(Command::Data, -40));
    // HitSound leaves once: the next reply carries 0.
    h.Read(Command::Data, 1, -41);
    const KivoDataPacket first{Command::Data, 11, 2, 3, 2, 22, 33};
    const KivoDataPacket second{Command::Data, 11, 2, 3, 0, 22, 33};
    QCOMPARE(h.replies, (std::vector<KivoDataPacket>{first, second}));
    QCOMPARE(h.link.HitSound, std::int16_t(0));
    QVERIFY(h.link.Connected);
  }

  void hostReplyAtTheEnd_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("winScore");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("command");
    const int data = int(Command::Data), win = int(Command::Win), loose = int(Command::Loose);
    QTest::newRow("nobody there yet") << 4 << 4 << 5 << true << data;
    QTest::newRow("client reached it") << 5 << 4 << 5 << true << win;
    QTest::newRow("client beyond it") << 6 << 0 << 5 << true << win;
    QTest::newRow("host reached it") << 0 << 5 << 5 << true << loose;
    QTest::newRow("both reached it") << 5 << 5 << 5 << true << loose;
    QTest::newRow("hidden window") << 0 << 0 << 5 << false << win;
    QTest::newRow("hidden window, host ahead") << 0 << 5 << 5 << false << win;
    QTest::newRow("signed: minimum scores") << kMin << kMin << 1 << true << data;
    QTest::newRow("signed: maximum score") << kMax << 0 << 100 << true << win;
    QTest::newRow("winning score minimum") << kMin << 0 << kMin << true << loose;
  }
  void hostReplyAtTheEnd() {
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, winScore);
    QFETCH(bool, visible);
    QFETCH(int, command);
    Host h;
    h.side.winScore = winScore;
    Host::InMatch(h);
    h.side.left = left;
    h.side.right = right;
    h.side.visible = visible;
    h.Read(Command::Data);
    QCOMPARE(h.replies.size(), std::size_t(1));
    QCOMPARE(int(h.replies[0].Cmd), command);
    QCOMPARE(h.replies[0].LeftScore, left);
    const bool ended = command != int(Command::Data);
    QCOMPARE(h.link.Connected, !ended);
    QVERIFY(h.link.IsHost);
    // After "win" or "loose" the host answers nothing more.
    h.Read(Command::Data);
    QCOMPARE(h.replies.size(), std::size_t(ended ? 1 : 2));
  }

  void hostPlayStopAndWin() {
    Host h;
    Host::InMatch(h);
    h.Read(Command::Play);
    h.Read(Command::Stop);
    h.Read(Command::Win);
    QCOMPARE(h.side.log, (QStringList{"running 1", "running 0", "message You Won! Game Over.",
                                      "gameover", "close"}));
    QVERIFY(h.replies.empty());
    QVERIFY(!h.link.Connected && !h.link.IsHost);
    QCOMPARE(h.link.MatchConnection, std::uint64_t(0));
  }

  // "connect" during a match gets no reply, from the match's connection or any other.
  void connectDuringAMatchIsIgnored() {
    Host h;
    Host::InMatch(h);
    QCOMPARE(h.Read(Command::Connect, 1), ReadOutcome::Handled);
    QVERIFY(h.replies.empty());
    QVERIFY(h.side.log.isEmpty());
  }

  // A third party in a running match: nothing it sends is handled or answered, and its
  // connection is to be closed; the match's own connection goes on.
  void intruderDuringAMatch_data() {
    QTest::addColumn<int>("command");
    for (Command c : {Command::Win, Command::Stop, Command::Play, Command::Data, Command::Connect,
                      Command::None}) {
      QTest::newRow(QByteArray::number(int(c)).constData()) << int(c);
    }
  }
  void intruderDuringAMatch() {
    QFETCH(int, command);
    Host h;
    Host::InMatch(h);
    h.link.ResizePending = true;
    QCOMPARE(h.Read(Command(command), 2, 99), ReadOutcome::CloseConnection);
    QVERIFY(h.replies.empty());
    QVERIFY(h.side.log.isEmpty());
    QVERIFY(h.link.Connected && h.link.IsHost && h.link.ResizePending);
    QCOMPARE(h.link.Inbox[1], KivoDataPacket{});
    h.Read(Command::Data, 1, 5);
    QCOMPARE(h.replies.size(), std::size_t(1));
  }

  // While this side is the client of a match, its listening side takes part in nothing.
  void clientOfAMatchClosesEveryAcceptedConnection() {
    Host h;
    h.link.Connected = true;
    QCOMPARE(h.Read(Command::Win, 3), ReadOutcome::CloseConnection);
    QCOMPARE(h.Read(Command::Connect, 4), ReadOutcome::CloseConnection);
    QVERIFY(h.side.log.isEmpty());
    QVERIFY(h.replies.empty());
  }

  // A host whose match has ended connects out and becomes a client: the connection of its old
  // match has no say in the new one.
  void endedHostBecomesClient() {
    Host h;
    Host::InMatch(h);
    h.side.left = 5;
    h.Read(Command::Data);  // "win": the host's match has ended
    ClientRead(h.link, h.side, Packet(Command::Connected, 5));
    QVERIFY(h.link.Connected && !h.link.IsHost);
    h.side.log.clear();
    QCOMPARE(h.Read(Command::Win, 1), ReadOutcome::CloseConnection);
    QVERIFY(h.side.log.isEmpty());
    QVERIFY(h.link.Connected);
  }

  // Between matches (the host has sent its last "win" or "loose") a new "connect" may come
  // from any connection; everything else is ignored there.
  void endedHostTakesANewConnectFromAnyone() {
    Host h;
    Host::InMatch(h);
    h.side.left = 5;
    h.Read(Command::Data);
    QVERIFY(!h.link.Connected && h.link.IsHost);
    h.side.log.clear();
    h.replies.clear();
    QCOMPARE(h.Read(Command::Win, 1), ReadOutcome::Handled);
    QCOMPARE(h.Read(Command::Data, 7), ReadOutcome::Handled);
    QVERIFY(h.side.log.isEmpty() && h.replies.empty());
    h.Read(Command::Connect, 7);
    QVERIFY(h.link.Connected && h.link.IsHost);
    QCOMPARE(h.link.MatchConnection, std::uint64_t(7));
    QCOMPARE(h.replies.size(), std::size_t(1));
  }

  // The "resize" reply takes the place of the reply to the packet that finds it pending; that
  // packet is still handled as its own command, and a client's "win" is never lost.
  void resizeReply_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("inbox");
    QTest::newRow("data") << int(Command::Data) << QStringList{} << true;
    QTest::newRow("play") << int(Command::Play) << QStringList{"running 1"} << false;
    QTest::newRow("stop") << int(Command::Stop) << QStringList{"running 0"} << false;
    QTest::newRow("win") << int(Command::Win)
                         << QStringList{"message You Won! Game Over.", "gameover", "close"}
                         << false;
    QTest::newRow("unknown") << int(Command::None) << QStringList{} << false;
  }
  void resizeReply() {
    QFETCH(int, command);
    QFETCH(QStringList, log);
    QFETCH(bool, inbox);
    Host h;
    Host::InMatch(h);
    h.link.ResizePending = true;
    h.link.HitSound = 1;
    h.Read(Command(command), 1, 42);
    QCOMPARE(h.replies, std::vector<KivoDataPacket>{Packet(Command::Resize, 0, 600, 700)});
    QVERIFY(!h.link.ResizePending);
    QCOMPARE(h.side.log, log);
    QCOMPARE(h.link.Inbox[1].Pos, inbox ? 42 : 0);
    if (command == int(Command::Data)) {
      // The next "data" gets the ordinary reply, with the hit that waited.
      h.Read(Command::Data);
      QCOMPARE(h.replies.size(), std::size_t(2));
      QCOMPARE(h.replies[1].Cmd, Command::Data);
      QCOMPARE(h.replies[1].Sound, std::int16_t(1));
    }
  }

  void clientHandshake() {
    KivoLink link;
    RecordingSide side;
    // Before "connected" nothing counts.
    for (Command c : {Command::Data, Command::Win, Command::Loose, Command::Play, Command::Resize,
                      Command::Connect}) {
      ClientRead(link, side, Packet(c, 3, 4, 5));
    }
    QVERIFY(side.log.isEmpty());
    QCOMPARE(link.Inbox[0], KivoDataPacket{});
    ClientRead(link, side, Packet(Command::Connected, 12));
    QVERIFY(link.Connected && !link.IsHost);
    QCOMPARE(side.log, (QStringList{"winscore 12", "open"}));
    // A second "connected" in the match is ignored.
    ClientRead(link, side, Packet(Command::Connected, 3));
    QCOMPARE(side.winScore, 12);
    QCOMPARE(side.log.size(), 2);
  }

  void clientInAMatch() {
    KivoLink link;
    RecordingSide side;
    ClientRead(link, side, Packet(Command::Connected, 5));
    side.log.clear();
    const KivoDataPacket data{Command::Data, kMin, kMax, kMin, 2, kMax, kMin};
    ClientRead(link, side, data);
    QCOMPARE(link.Inbox[0], data);
    ClientRead(link, side, Packet(Command::Resize, 0, kMax, kMin));
    ClientRead(link, side, Packet(Command::Stop));
    ClientRead(link, side, Packet(Command::Play));
    ClientRead(link, side, Packet(Command::None));
    QCOMPARE(side.log,
             (QStringList{QString("resize %1 %2").arg(kMax).arg(kMin), "running 0", "running 1"}));
  }

  void clientEnds_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("win") << int(Command::Win) << "You Won! Game Over.";
    QTest::newRow("loose") << int(Command::Loose) << "You Lost. Game Over.";
  }
  void clientEnds() {
    QFETCH(int, command);
    QFETCH(QString, message);
    KivoLink link;
    RecordingSide side;
    ClientRead(link, side, Packet(Command::Connected, 5));
    side.log.clear();
    // The close handler runs while the link is still connected (it sends the client's "win").
    side.onClose = [&] { QVERIFY(link.Connected); };
    ClientRead(link, side, Packet(Command(command)));
    QCOMPARE(side.log, (QStringList{"message " + message, "gameover", "close"}));
    QVERIFY(!link.Connected && !link.IsHost);
    // The winning score stays the host's after the match.
    QCOMPARE(side.winScore, 5);
  }

  // The host's "win" or "loose" carries the state that decided the match; the client's court
  // shows that score, drawn, when its result box opens, and no tick while the box is open puts
  // the score before it back. A final score below the one shown (the zeros of a host whose
  // window closed) leaves the court as it was.
  void clientCourtShowsTheFinalScore_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("shownLeft");
    QTest::addColumn<int>("shownRight");
    QTest::newRow("left side's last point") << int(Command::Win) << 3 << 2 << 3 << 2;
    QTest::newRow("right side's last point") << int(Command::Loose) << 2 << 3 << 2 << 3;
    QTest::newRow("host closed, scores cleared") << int(Command::Win) << 0 << 0 << 2 << 2;
    QTest::newRow("one side lower") << int(Command::Loose) << 1 << 3 << 2 << 2;
  }
  void clientCourtShowsTheFinalScore() {
    QFETCH(int, command);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, shownLeft);
    QFETCH(int, shownRight);
    ClientCourt client(3);
    test::CourtFixture& f = client.f;
    Match& m = f.match;
    KivoLink& link = client.link;
    MatchSide& side = client.side;
    m.Networked = true;
    m.Ball->Running = true;
    ClientRead(link, side, Packet(Command::Data, 0, 2, 2));
    m.Timer1Timer();
    QCOMPARE(m.AISide->Score, 2);
    const QImage before = f.window.Image().Image().copy();

    // The court as the box opens, and after a tick that runs meanwhile.
    bool running = true;
    int boxLeft = -1, boxRight = -1, tickLeft = -1, tickRight = -1;
    QImage atBox;
    f.window.onMessage = [&] {
      running = m.Ball->Running;
      boxLeft = m.AISide->Score;
      boxRight = m.PlayerSide->Score;
      atBox = f.window.Image().Image().copy();
      m.Timer1Timer();
      tickLeft = m.AISide->Score;
      tickRight = m.PlayerSide->Score;
    };
    ClientRead(link, side, Packet(Command(command), 0, left, right));
    QCOMPARE(f.window.messages.size(), std::size_t(1));
    QVERIFY(!running);
    QCOMPARE(boxLeft, shownLeft);
    QCOMPARE(boxRight, shownRight);
    QCOMPARE(tickLeft, shownLeft);
    QCOMPARE(tickRight, shownRight);
    // The scores are drawn before the box opens: the court's score band changed with them.
    const QRect band(0, 0, 640, 60);
    QCOMPARE(atBox.copy(band) != before.copy(band), shownLeft != 2 || shownRight != 2);
  }

  // Whatever 32-bit values a host sends, the client stores, draws and compares them without
  // undefined behaviour (the sanitizer build checks) and without work that grows with them.
  void clientTakesAnyValues_data() {
    QTest::addColumn<int>("value");
    QTest::newRow("minimum") << kMin;
    QTest::newRow("maximum") << kMax;
    QTest::newRow("minus one") << -1;
  }
  void clientTakesAnyValues() {
    QFETCH(int, value);
    ClientCourt client(value);
    Match& m = client.f.match;
    KivoLink& link = client.link;
    MatchSide& side = client.side;
    QCOMPARE(m.WinScore, value);
    m.Networked = true;
    m.Ball->Running = true;
    const KivoDataPacket data{Command::Data,       value, value, value,
                              std::int16_t(value), value, value};
    ClientRead(link, side, data);
    for (int i = 0; i < 3; ++i) m.Timer1Timer();
    QCOMPARE(m.PlayerSide->Pos, value);
    QCOMPARE(m.AISide->Score, value);
    QCOMPARE(m.Ball->GetPos(), (TPoint{value, value}));
    // A "resize" with the same values reaches the window's resize as it came.
    ClientRead(link, side, Packet(Command::Resize, 0, value, value));
    QCOMPARE(side.resizes, (std::vector<std::pair<int, int>>{{value, value}}));
  }
};

QTEST_MAIN(TestLinkProtocol)
#include "test_link_protocol.moc"
