// Network play from the launchers of two real programs in one process: "Connect", the network
// button, both countdowns, play, a resize, the client quitting; and the launcher's failures.
#include <QClipboard>
#include <QNetworkDatagram>
#include <QScreen>
#include <QUdpSocket>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "error_report.h"
#include "kivo_app.h"
#include "launcher_access.h"
#include "local_address.h"
#include "mapping_outcome.h"
#include "message_box.h"
#include "name_lookup.h"
#include "recorded_boxes.h"
#include "recorded_errors.h"
#include "system_words.h"
#include "wire.h"

using namespace kivo;

namespace {

// Yes to the quit question.
using Boxes = kivo::test::RecordedBoxes;

using Errors = kivo::test::RecordedErrors;

// A program as the tests start it: on a free port, with a short countdown and connect wait.
struct Program {
  explicit Program(KivoOptions options = EnvironmentKivoOptions()) : p(options) {
    TForm1::TestAccess::SetWaits(*p.Form1, 5, 20);
    QTRY_VERIFY(p.frm->Timer1->isActive() && p.frm->match.Ball);
  }
  ~Program() {
    p.frm->match.GameOver = true;  // no quit question while the program goes
    p.frm->close();
  }
  KivoProgram p;
  TForm1& launcher() { return *p.Form1; }
  NetworkPresence& presence() { return *p.Presence; }
  Tfrm& game() { return *p.frm; }
  TKivoSocket& link() { return *p.Form1->Link; }
};

bool FixedSize(const QWidget& w) { return w.minimumSize() == w.maximumSize(); }

// The client's player connects to the host from the launcher and presses the network button;
// false when the connection did not open.
bool Join(Program& host, Program& client) {
  client.launcher().Edit1->setText(QStringLiteral("127.0.0.1:%1").arg(host.link().ListeningPort()));
  QTest::mouseClick(client.launcher().Button4, Qt::LeftButton);
  if (!QTest::qWaitFor(
          [&] { return client.link().ClientOpen() && client.launcher().Button3->isEnabled(); })) {
    return false;
  }
  QTest::mouseClick(client.launcher().Button3, Qt::LeftButton);
  return true;
}

// Join, then true once both countdowns are over.
bool StartMatch(Program& host, Program& client) {
  return Join(host, client) && QTest::qWaitFor([&] {
           return host.link().Connected && client.link().Connected &&
                  !host.game().match.CountingDown && !client.game().match.CountingDown;
         });
}

constexpr const char* kConnectionLost =
    "Network error: the connection to the other player was lost.";

}  // namespace

class TestNetplayLauncher : public QObject {
  Q_OBJECT
 private slots:
  void networkMatchFromTheLaunchers() {
    Boxes boxes;
    Errors errors;
    Program host;
    Program client;
    host.game().match.WinScore = 9;
    host.launcher().RadioButton3->setChecked(true);  // the host's level rules its own side

    client.launcher().Edit1->setText(
        QStringLiteral("127.0.0.1:%1").arg(host.link().ListeningPort()));
    QTest::mouseClick(client.launcher().Button4, Qt::LeftButton);
    // Connecting for the wait's length, the window going on meanwhile; then connected.
    QCOMPARE(client.launcher().Button4->text(), QString("Connecting..."));
    QVERIFY(!client.launcher().Edit1->isEnabled());
    QVERIFY(!client.launcher().Button3->isEnabled());
    QTRY_VERIFY(client.launcher().Button3->isEnabled());
    QCOMPARE(client.launcher().Button4->text(), QString("Connecting..."));
    QVERIFY(!client.launcher().Button4->isEnabled());
    QVERIFY(client.launcher().Edit1->isEnabled());
    QTRY_VERIFY(client.link().ClientOpen());

    QTest::mouseClick(client.launcher().Button3, Qt::LeftButton);
    QTRY_VERIFY(client.link().Connected);
    QTRY_VERIFY(!host.game().match.CountingDown && !client.game().match.CountingDown);
    QVERIFY(host.link().Connected && host.link().IsHost);
    QVERIFY(!client.link().IsHost);
    QCOMPARE(client.game().match.WinScore, 9);
    for (Program* side : {&host, &client}) {
      QVERIFY(side->game().isVisible());
      QVERIFY(side->game().match.Networked);
      QVERIFY(!side->game().Label1->isVisible());
      QVERIFY(side->game().Timer1->isActive());
      QVERIFY(!side->p.Form17->SpinEdit1->isEnabled());
    }
    QCOMPARE(host.game().match.MousePlayer, std::int16_t(1));
    QCOMPARE(client.game().match.MousePlayer, std::int16_t(2));
    QCOMPARE(host.game().match.Difficulty, std::uint8_t(2));
    QVERIFY(!FixedSize(host.game()));
    QVERIFY(FixedSize(client.game()));

    // The client's first tick after its countdown sets both balls running.
    QTRY_VERIFY(host.game().match.Ball->Running);

    // The host's window changes size: the client's takes the host's outer size.
    client.game().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&client.game()));
    host.game().SetClientSize(600, 480);
    QTRY_COMPARE(client.game().frameGeometry().size(), host.game().frameGeometry().size());
    QVERIFY(FixedSize(client.game()));

    // The client's player quits: the host shows its win and closes its game window.
    client.game().close();
    QVERIFY(boxes.texts.contains("Are you sure you want to quit to the main menu?"));
    QTRY_VERIFY(boxes.texts.contains("You Won! Game Over."));
    QTRY_VERIFY(!host.game().isVisible());
    QVERIFY(!host.link().Connected && !host.link().IsHost);
    QVERIFY(!client.link().Connected);
    QCOMPARE(client.launcher().Button4->text(), QString("Connect"));
    QVERIFY(client.launcher().Button4->isEnabled());
    QVERIFY(!client.launcher().Button3->isEnabled());
    QVERIFY(errors.texts.isEmpty());
    // The client keeps the host's winning score after the match; its settings window shows it.
    QCOMPARE(client.game().match.WinScore, 9);
    client.p.Form17->show();
    QCOMPARE(client.p.Form17->SpinEdit1->Value(), 9);
    client.p.Form17->hide();
    // Both hidden game windows are back to their slow wake-ups.
    QCOMPARE(host.game().Timer1->interval(), Tfrm::kTickMs * Tfrm::kTicksPerBatch);
    QCOMPARE(client.game().Timer1->interval(), Tfrm::kTickMs * Tfrm::kTicksPerBatch);
  }

  // A third program joins a host that is in a match: the host closes it; the third program
  // says so once and its launcher is ready to try again.
  void joinRefusedByAHostInAMatch() {
    Errors errors;
    Program host;
    Program third;
    host.link().IdleTimeoutMs = 60000;
    QTcpSocket player;
    player.connectToHost(QHostAddress::LocalHost, host.link().ListeningPort());
    QVERIFY(player.waitForConnected(5000));
    const PacketBytes connect = EncodePacket(KivoDataPacket{Command::Connect});
    player.write(reinterpret_cast<const char*>(connect.data()), kPacketSize);
    QTRY_VERIFY(host.link().Connected && !host.game().match.CountingDown);

    third.launcher().Edit1->setText(
        QStringLiteral("127.0.0.1:%1").arg(host.link().ListeningPort()));
    QTest::mouseClick(third.launcher().Button4, Qt::LeftButton);
    QTRY_VERIFY(third.link().ClientOpen() && third.launcher().Button3->isEnabled());
    QTest::mouseClick(third.launcher().Button3, Qt::LeftButton);
    QTRY_COMPARE(errors.texts.size(), 1);
    QVERIFY2(errors.texts[0].startsWith("Network error: the other program closed the connection"),
             qPrintable(errors.texts[0]));
    QVERIFY(third.launcher().Button4->isEnabled());
    QCOMPARE(third.launcher().Button4->text(), QString("Connect"));
    QVERIFY(!third.launcher().Button3->isEnabled());
    QVERIFY(!third.link().Connected);
    QVERIFY(host.link().Connected);  // the host's match goes on
    QTest::qWait(50);
    QCOMPARE(errors.texts.size(), 1);
  }

  // Every end of a program (the player's quit, a signal, the console, the end of the session)
  // runs the launcher's EndInOrder. In a match: the port can be listened on again the moment it
  // has run; the other program says what it has always said when its peer's program quit (the
  // connection was lost) and its match goes on as it stands; the program that ends says nothing.
  void endDuringAMatch_data() {
    QTest::addColumn<bool>("hostEnds");
    QTest::newRow("the client's program ends") << false;
    QTest::newRow("the host's program ends") << true;
  }
  void endDuringAMatch() {
    QFETCH(bool, hostEnds);
    Boxes boxes;
    Errors errors;
    Program host;
    Program client;
    QVERIFY(StartMatch(host, client));
    Program& ending = hostEnds ? host : client;
    Program& other = hostEnds ? client : host;
    const quint16 port = ending.link().ListeningPort();

    ending.p.EndInOrder();
    QVERIFY(!ending.link().Listening());
    QTcpServer again;
    QVERIFY2(again.listen(QHostAddress::Any, port), qPrintable(again.errorString()));
    QTRY_COMPARE(errors.texts.size(), 1);
    QVERIFY2(errors.texts[0].startsWith(kConnectionLost), qPrintable(errors.texts[0]));
    QVERIFY(other.game().isVisible());
    QVERIFY(other.game().Timer1->isActive());
  }

  // The end during the network countdown (on Windows the end of the session comes from inside
  // it) stops the countdown at its next spell, rather than after its last step with the match
  // started; the game window then closes without the quit question.
  void endDuringTheCountdown() {
    Boxes boxes;
    Errors errors;
    Program host;
    Program client;
    TForm1::TestAccess::SetWaits(client.launcher(), 100, 20);
    QTimer endAtTwo;
    endAtTwo.setInterval(1);
    connect(&endAtTwo, &QTimer::timeout, this, [&] {
      if (client.game().match.CountingDown && client.game().Label1->text() == "2") {
        endAtTwo.stop();
        client.p.EndInOrder();
      }
    });
    endAtTwo.start();
    QVERIFY(Join(host, client));
    // The end came at "2", in a spell of the client's countdown; the wait is over once that
    // countdown and every handler around it have returned.
    QTRY_VERIFY(!endAtTwo.isActive());
    QCOMPARE(client.game().Label1->text(), QString("2"));
    QVERIFY(!client.game().Timer1->isActive());
    client.game().close();
    QVERIFY(!client.game().isVisible());
    QVERIFY(!boxes.texts.contains("Are you sure you want to quit to the main menu?"));
  }

  // A connection refused after "Connect": the error is shown once and the launcher is ready
  // again instead of keeping a network button that sends nothing.
  void refusedConnectionReturnsToReady() {
    Errors errors;
    Program client;
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    client.launcher().Edit1->setText(QStringLiteral("127.0.0.1:%1").arg(port));
    QTest::mouseClick(client.launcher().Button4, Qt::LeftButton);
    QTRY_COMPARE(errors.texts.size(), 1);
    QTRY_VERIFY(!client.launcher().Button3->isEnabled());
    QCOMPARE(client.launcher().Button4->text(), QString("Connect"));
    QVERIFY(client.launcher().Button4->isEnabled());
  }

  void invalidAddressIsShown_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << "";
    QTest::newRow("malformed name") << "no such host";
    QTest::newRow("bad port") << "127.0.0.1:99999";
  }
  void invalidAddressIsShown() {
    QFETCH(QString, address);
    Boxes boxes;
    Program client;
    client.launcher().Edit1->setText(address);
    QTest::mouseClick(client.launcher().Button4, Qt::LeftButton);
    QCOMPARE(boxes.texts, QStringList{"Invalid IP Address"});
    QVERIFY(client.launcher().Button4->isEnabled());
    QCOMPARE(client.launcher().Button4->text(), QString("Connect"));
    QVERIFY(!client.launcher().Button3->isEnabled());
    QVERIFY(client.launcher().Edit1->isEnabled());
  }

  // A port that cannot be listened on is reported with the port and the ways out; the
  // launcher still opens and can connect out.
  void listenFailureIsReported() {
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::Any, 0));
    Errors errors;
    KivoOptions options = EnvironmentKivoOptions();
    options.PortMapping = false;  // no router asked but the test's own
    options.Port = taken.serverPort();
    options.PortChosen = true;
    Program p(options);
    QCOMPARE(errors.texts.size(), 1);
    const QString text = errors.texts[0];
    QVERIFY2(text.contains(QString::number(taken.serverPort())), qPrintable(text));
    QVERIFY(text.startsWith(QStringLiteral("Kivo cannot listen for network games on port %1: ")
                                .arg(taken.serverPort())));
    // The system's own advice (the fallback on Linux, the firewall's question on Windows) between
    // the shared first and last sentences.
    QVERIFY2(text.contains(QStringLiteral(".\r") + kivo::ListenAdvice() + QStringLiteral("\r")),
             qPrintable(text));
    QVERIFY(kivo::ListenAdvice().contains("--port"));
    QVERIFY(text.endsWith(QStringLiteral("\rYou can still connect to another player.")));
    QVERIFY(!p.link().Listening());
    QVERIFY(p.launcher().Button4->isEnabled());
    // The launcher's line says it too, and Copy offers no address where nothing listens.
    QCOMPARE(p.launcher().NetworkLine->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
             QStringLiteral("Not hosting: another program uses port %1").arg(taken.serverPort()));
    QCOMPARE(p.launcher().NetworkDetails().value(0),
             QStringLiteral("Not hosting: another program uses port %1.").arg(taken.serverPort()));
    QVERIFY(p.presence().ShareableAddresses().isEmpty());
    p.launcher().CopyButton->click();
    QCOMPARE(p.launcher().NetworkLine->text(), QString("Nothing to copy: Kivo is not hosting."));
  }

  // A player who did not choose the port and cannot have it hosts on the fallback port, or on
  // any free port when that is taken too: no box, the launcher's one line, Copy and the LAN
  // answer with the port really used, and the router asked for the own port outside.
  void hostsOnTheFallbackPort_data() {
    QTest::addColumn<bool>("fallbackTaken");
    QTest::newRow("own port taken") << false;
    QTest::newRow("fallback taken too") << true;
  }
  void hostsOnTheFallbackPort() {
    QFETCH(bool, fallbackTaken);
    QTcpServer own;
    QVERIFY(own.listen(QHostAddress::Any, 0));
    QTcpServer fallback;
    QVERIFY(fallback.listen(QHostAddress::Any, 0));
    const quint16 fallbackPort = fallback.serverPort();
    if (!fallbackTaken) fallback.close();
    Boxes boxes;
    Errors errors;
    KivoOptions options = EnvironmentKivoOptions();
    options.PortMapping = false;  // no router asked but the test's own
    options.Port = own.serverPort();
    options.PortChosen = false;
    options.FallbackPort = fallbackPort;
    Program p(options);
    QVERIFY(errors.texts.isEmpty());
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(p.link().Listening());
    const quint16 listening = p.link().ListeningPort();
    QCOMPARE(p.link().Port(), own.serverPort());  // a peer's port is still connected to first
    QString words = QStringLiteral("Hosting on port %1: another program uses port %2")
                        .arg(listening)
                        .arg(own.serverPort());
    if (fallbackTaken) {
      QVERIFY(listening != fallbackPort && listening != own.serverPort());
      words += QStringLiteral(", and another program uses port %1").arg(fallbackPort);
    } else {
      QCOMPARE(listening, fallbackPort);
    }
    QCOMPARE(p.launcher().NetworkDetails().value(0), words + QLatin1Char('.'));
    QVERIFY2(
        p.launcher().NetworkLine->text().endsWith(QStringLiteral(", on port %1").arg(listening)),
        qPrintable(p.launcher().NetworkLine->text()));
    // A player on this network is given the port really used.
    const QString local = QString::fromStdString(kivo::LocalIP());
    if (!local.isEmpty()) {
      QCOMPARE(p.presence().ShareableAddresses().front().second,
               QStringLiteral("%1:%2").arg(local).arg(listening));
    }
  }

  // Copy gives an address another player can use, and says which: the outside address only
  // when the router forwards the port and that address is one the internet can reach.
  void copyGivesAnAddressThatWorks_data() {
    QTest::addColumn<QByteArray>("outside");  // what the router reports, as 4 bytes in hex
    QTest::addColumn<bool>("usable");
    QTest::newRow("public, mapped") << QByteArray("510245a0") << true;
    QTest::newRow("shared (100.64/10)") << QByteArray("64400007") << false;
    QTest::newRow("private") << QByteArray("c0a80002") << false;
    QTest::newRow("unset (0.0.0.0)") << QByteArray("00000000") << false;
    QTest::newRow("no router") << QByteArray() << false;
  }
  void copyGivesAnAddressThatWorks() {
    QFETCH(QByteArray, outside);
    QFETCH(bool, usable);
    const QString local = QString::fromStdString(kivo::LocalIP());
    if (local.isEmpty()) QSKIP("this machine has no address on a network");
    // The own port is taken: the program hosts on the fallback and asks for the own port
    // outside.
    QTcpServer own;
    QVERIFY(own.listen(QHostAddress::Any, 0));
    KivoOptions options = EnvironmentKivoOptions();
    options.PortMapping = false;  // no router asked but the test's own
    options.Port = own.serverPort();
    options.PortChosen = false;
    options.FallbackPort = 0;
    Program p(options);
    TForm1& f = p.launcher();
    NetworkPresence& presence = p.presence();
    const quint16 listening = f.Link->ListeningPort();
    QUdpSocket gateway;  // a NAT-PMP gateway on loopback, silent when there is no router
    QVERIFY(gateway.bind(QHostAddress::LocalHost, 0));
    QUdpSocket ssdp;
    QVERIFY(ssdp.bind(QHostAddress::LocalHost, 0));
    quint16 suggested = 0;
    connect(&gateway, &QUdpSocket::readyRead, this, [&] {
      while (gateway.hasPendingDatagrams()) {
        const QNetworkDatagram d = gateway.receiveDatagram(64);
        const QByteArray q = d.data();
        if (outside.isEmpty() || q.size() < 2) continue;
        QByteArray a;
        if (q.size() == 2 && q[1] == 0) {
          a = QByteArray::fromHex("0080000000000100") + QByteArray::fromHex(outside);
        } else if (q.size() == 12 && q[1] == 2) {
          suggested = quint16(quint8(q[6]) << 8 | quint8(q[7]));
          a = QByteArray::fromHex("0082000000000100") + q.mid(4, 4) + q.mid(8, 4);
        }
        gateway.writeDatagram(a, d.senderAddress(), quint16(d.senderPort()));
      }
    });
    presence.Routers.gateway = QHostAddress(QHostAddress::LocalHost);
    presence.Routers.natPmpPort = gateway.localPort();
    presence.Routers.ssdpGroup = QHostAddress(QHostAddress::LocalHost);
    presence.Routers.ssdpPort = ssdp.localPort();
    presence.Routers.deadline = std::chrono::milliseconds(800);
    presence.SetPortMapping(true, 3600);
    QTRY_VERIFY(presence.Mapper()->Outcome().state != MappingState::Asking);
    const QString lan = QStringLiteral("%1:%2").arg(local).arg(listening);
    QString expected = lan;
    QString who = QStringLiteral("this machine's address, for players on this network");
    if (!outside.isEmpty()) {
      QCOMPARE(presence.Mapper()->Outcome().state, MappingState::Mapped);
      QCOMPARE(suggested, own.serverPort());  // the own port outside, forwarded to the fallback
    }
    if (usable) {
      expected = QStringLiteral("81.2.69.160:%1").arg(own.serverPort());
      who = QStringLiteral("the outside address, for players anywhere");
    }
    const auto shareable = presence.ShareableAddresses();
    QCOMPARE(shareable.front(), std::make_pair(who, expected));
    QCOMPARE(shareable.back().second, lan);
    QCOMPARE(f.CopyButton->toolTip(), QStringLiteral("Copy %1, %2").arg(expected, who));
    f.CopyButton->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(f.NetworkLine->text().replace('\n', ' '),
             QStringLiteral("Copied %1: %2.").arg(expected, who));
    presence.SetPortMapping(false, 3600);
  }

  // A peer typed without a port is reached on the fallback port when its own refuses: a Kivo
  // on a normal account listens there. A port typed is the only one tried.
  void refusedDefaultPortTriesTheFallback_data() {
    QTest::addColumn<bool>("portTyped");
    QTest::newRow("no port typed") << false;
    QTest::newRow("port typed") << true;
  }
  void refusedDefaultPortTriesTheFallback() {
    QFETCH(bool, portTyped);
    Errors errors;
    Program host;
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 refusing = closed.serverPort();
    closed.close();
    TKivoSocket link(nullptr, refusing);  // never listens: connects out only
    link.FallbackPort = host.link().ListeningPort();
    link.Connect(portTyped ? QStringLiteral("127.0.0.1:%1").arg(refusing)
                           : QStringLiteral("127.0.0.1"));
    if (portTyped) {
      QTRY_COMPARE(errors.texts.size(), 1);
      QVERIFY2(errors.texts[0].contains("refused", Qt::CaseInsensitive),
               qPrintable(errors.texts[0]));
      QVERIFY(!link.ClientOpen());
      QCOMPARE(host.link().AcceptedCount(), 0);
    } else {
      QTRY_VERIFY(link.ClientOpen());
      QCOMPARE(link.ClientSocket()->peerPort(), host.link().ListeningPort());
      QTRY_COMPARE(host.link().AcceptedCount(), 1);
      QVERIFY(errors.texts.isEmpty());
    }
    link.End();
  }

  // A name is looked up off the window's thread, for a bounded time: the launcher stays
  // "Connecting..." meanwhile, a name that does not resolve, or whose lookup never ends, is
  // "Invalid IP Address", and an end during the lookup ends at once and hears nothing more.
  void nameLookupsNeverHoldTheWindow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("endDuring");
    QTest::newRow("does not resolve") << "nosuch.example" << false;
    QTest::newRow("lookup never answers") << "silent.example" << false;
    QTest::newRow("end during the lookup") << "silent.example" << true;
  }
  void nameLookupsNeverHoldTheWindow() {
    QFETCH(QString, name);
    QFETCH(bool, endDuring);
    // The resolver stands in for DNS servers: one that says no at once, one that never answers
    // until the test lets it go.
    struct Silence {
      std::mutex mutex;
      std::condition_variable released;
      bool over = false;
      void Wait() {
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(30), [this] { return over; });
      }
      void Release() {
        const std::lock_guard lock(mutex);
        over = true;
        released.notify_all();
      }
    };
    const auto silence = std::make_shared<Silence>();
    NameLookup::SetResolver([silence](const QString& n) {
      if (n == QStringLiteral("silent.example")) silence->Wait();
      return QList<QHostAddress>{};
    });
    Boxes boxes;
    {
      Program client;
      client.link().LookupTimeoutMs = 300;
      client.launcher().Edit1->setText(name);
      QTest::mouseClick(client.launcher().Button4, Qt::LeftButton);
      if (name == QStringLiteral("silent.example")) {
        // Back here while the lookup runs: the window was not held.
        QVERIFY(client.link().Resolving());
        QCOMPARE(client.launcher().Button4->text(), QString("Connecting..."));
        QVERIFY(!client.launcher().Edit1->isEnabled());
      }
      if (endDuring) {
        client.p.EndInOrder();
        QVERIFY(!client.link().Resolving());
        QTest::qWait(500);  // past the lookup's bound: nothing is said
        QVERIFY(boxes.texts.isEmpty());
      } else {
        QTRY_COMPARE(boxes.texts, QStringList{"Invalid IP Address"});
        QVERIFY(client.launcher().Button4->isEnabled());
        QCOMPARE(client.launcher().Button4->text(), QString("Connect"));
        QVERIFY(!client.launcher().Button3->isEnabled());
        QVERIFY(client.launcher().Edit1->isEnabled());
        QVERIFY(!client.link().ClientSocket());
      }
    }
    // The lookup's thread outlives the program's windows harmlessly, and ends once let go.
    silence->Release();
    NameLookup::SetResolver({});
    QTRY_COMPARE(NameLookup::RunningCount(), 0);
  }

  // At most NameLookup::kMaxRunning lookups run at a time, abandoned ones included; a further
  // one is answered at once with nothing found.
  void lookupsAreBounded() {
    const auto over = std::make_shared<std::atomic<bool>>(false);
    NameLookup::SetResolver([over](const QString&) {
      for (int i = 0; i < 3000 && !*over; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)};
    });
    std::vector<std::unique_ptr<NameLookup>> lookups;
    for (int i = 0; i < NameLookup::kMaxRunning; ++i) {
      lookups.push_back(std::make_unique<NameLookup>());
      lookups.back()->Start(QStringLiteral("slow.example"), std::chrono::seconds(30));
    }
    lookups.front().reset();  // abandoned, but its thread still runs
    NameLookup extra;
    QList<QList<QHostAddress>> done;
    connect(&extra, &NameLookup::Done, this, [&done](const QList<QHostAddress>& a) { done << a; });
    extra.Start(QStringLiteral("slow.example"), std::chrono::seconds(30));
    QVERIFY(done.isEmpty());  // never from inside Start
    QTRY_COMPARE(done.size(), 1);
    QVERIFY(done[0].isEmpty());
    *over = true;
    QTRY_COMPARE(NameLookup::RunningCount(), 0);
    NameLookup::SetResolver({});
  }

  void portOption_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<int>("port");
    QTest::newRow("default") << QStringList{"kivo"} << QByteArray() << 23;
    QTest::newRow("variable") << QStringList{"kivo"} << QByteArray("2323") << 2323;
    QTest::newRow("argument over variable")
        << QStringList{"kivo", "--port", "4000"} << QByteArray("2323") << 4000;
    QTest::newRow("argument with =") << QStringList{"kivo", "--port=4001"} << QByteArray() << 4001;
  }
  void portOption() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, environment);
    QFETCH(int, port);
    const QByteArray saved = qgetenv("KIVO_PORT");
    if (environment.isEmpty()) {
      qunsetenv("KIVO_PORT");
    } else {
      qputenv("KIVO_PORT", environment);
    }
    const KivoOptions options = ParseKivoOptions(arguments).Options;
    qputenv("KIVO_PORT", saved);
    QCOMPARE(int(options.Port), port);
  }

  // A "resize" from a peer may carry any values: the window stays on the screen and at least
  // the smallest size its own player can give it.
  void peerSizesAreKeptOnTheScreen_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    QTest::newRow("largest") << kMax << kMax;
    QTest::newRow("smallest") << kMin << kMin;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("mixed") << kMax << kMin;
    QTest::newRow("one pixel") << 1 << 1;
  }
  void peerSizesAreKeptOnTheScreen() {
    QFETCH(int, width);
    QFETCH(int, height);
    Program p;
    for (bool sizeable : {true, false}) {
      p.game().SetBorderSizeable(sizeable);
      p.game().SetOuterSize(width, height);
      const QSize avail = p.game().screen()->availableGeometry().size();
      const QSize outer = p.game().frameGeometry().size();
      QVERIFY2(outer.width() <= avail.width() && outer.height() <= avail.height(),
               qPrintable(QString("%1x%2").arg(outer.width()).arg(outer.height())));
      QVERIFY(p.game().width() >= p.game().minimumSizeHint().width());
      QVERIFY(p.game().height() >= p.game().minimumSizeHint().height());
      // Never smaller than the game lets its own player make it.
      QVERIFY(p.game().ClientWidth() >= Tfrm::kMinClientWidth);
      QVERIFY(p.game().ClientHeight() >= Tfrm::kMinClientHeight);
      QCOMPARE(FixedSize(p.game()), !sizeable);
    }
    // The player of a sizeable window cannot go below that size either.
    p.game().SetBorderSizeable(true);
    p.game().resize(1, 1);
    QVERIFY(p.game().ClientWidth() >= Tfrm::kMinClientWidth);
    QVERIFY(p.game().ClientHeight() >= Tfrm::kMinClientHeight);
  }

  void localAddressChoice_data() {
    QTest::addColumn<QStringList>("lookup");
    QTest::addColumn<QStringList>("interfaces");
    QTest::addColumn<QString>("shown");
    QTest::newRow("last listed") << QStringList{"10.0.0.1", "192.168.1.5"}
                                 << QStringList{"10.9.9.9"} << "192.168.1.5";
    QTest::newRow("loopback listed last")
        << QStringList{"10.0.0.1", "127.0.1.1"} << QStringList{"10.9.9.9"} << "10.0.0.1";
    QTest::newRow("only loopback: the interface")
        << QStringList{"127.0.1.1"} << QStringList{"127.0.0.1", "::1", "169.254.1.1", "10.9.9.9"}
        << "10.9.9.9";
    QTest::newRow("lookup failed") << QStringList{} << QStringList{"172.16.0.3"} << "172.16.0.3";
    QTest::newRow("nothing but loopback")
        << QStringList{"127.0.0.1"} << QStringList{"127.0.0.1"} << "127.0.0.1";
    QTest::newRow("nothing at all") << QStringList{} << QStringList{} << "";
    QTest::newRow("IPv6 skipped") << QStringList{"fe80::1", "2001:db8::1"}
                                  << QStringList{"2001:db8::2"} << "";
  }
  void localAddressChoice() {
    QFETCH(QStringList, lookup);
    QFETCH(QStringList, interfaces);
    QFETCH(QString, shown);
    const auto addresses = [](const QStringList& texts) {
      QList<QHostAddress> out;
      for (const QString& t : texts) out << QHostAddress(t);
      return out;
    };
    QCOMPARE(QString::fromStdString(ChooseLocalAddress(addresses(lookup), addresses(interfaces))),
             shown);
  }
};

QTEST_MAIN(TestNetplayLauncher)
#include "test_netplay_launcher.moc"
