// Finding each other from the launchers of real programs in one process, over loopback on a
// discovery port of the test's own: a host listed by name and port and chosen, the list kept
// bounded and plain against a hostile answerer, a host whose player turned answering off, the
// last addresses across a restart, and the address copied to share.
#include <fcntl.h>
#include <unistd.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include "discovery.h"
#include "kivo_app.h"
#include "kivo_savegame.h"
#include "lan_discovery.h"
#include "lan_program.h"
#include "launcher_access.h"
#include "message_box.h"
#include "private_settings.h"
#include "raw_key.h"
#include "recorded_errors.h"
#include "stderr_capture.h"

using namespace kivo;

namespace {

using Program = kivo::test::LanProgram;

// The rows that can be chosen (the rows naming the list's parts left out).
QStringList Items(const TForm1& f) {
  QStringList items;
  for (int i = 0; i < f.AddressBox->count(); ++i) {
    if (!f.AddressBox->itemData(i).toString().isEmpty()) items << f.AddressBox->itemText(i);
  }
  return items;
}

int IndexContaining(const TForm1& f, const QString& text) {
  for (int i = 0; i < f.AddressBox->count(); ++i) {
    if (f.AddressBox->itemText(i).contains(text)) return i;
  }
  return -1;
}

}  // namespace

class TestLanDiscovery : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    kivo::test::UsePrivateSettings(dir_);
    port_ = kivo::test::UseFreeDiscoveryPort();
    QVERIFY(port_ != 0);
    SetMessageBoxResponder([](BoxKind, const QString&) { return true; });
  }
  void cleanup() {
    SetMessageBoxResponder({});
    kivo::test::ForgetStore();
  }

  // The client lists the host by its name (markup shown as text), not itself; choosing the
  // host fills the box with its address; Connect works as ever and remembers the address;
  // once the host plays a match it is listed as in a match.
  void hostListedChosenAndBusy() {
    KivoOptions hostOptions = EnvironmentKivoOptions();
    hostOptions.LanName = QStringLiteral("<b>den</b>");
    Program host(hostOptions);
    // Answering itself off: a query to 127.0.0.1 reaches one of the sockets that share the port.
    KivoOptions clientOptions = EnvironmentKivoOptions();
    clientOptions.Discovery = false;
    Program client(clientOptions);
    const QString address =
        QStringLiteral("127.0.0.1:%1").arg(host.launcher().Link->ListeningPort());
    QTRY_VERIFY(IndexContaining(client.launcher(), address) >= 0);
    const int i = IndexContaining(client.launcher(), address);
    QCOMPARE(client.launcher().AddressBox->itemText(i),
             QChar(0x2068) + QStringLiteral("<b>den</b>") + QChar(0x2069) + " - " + address);
    const QString self = QStringLiteral(":%1").arg(client.launcher().Link->ListeningPort());
    QVERIFY2(IndexContaining(client.launcher(), self) < 0,
             qPrintable(Items(client.launcher()).join('|')));

    client.launcher().Edit1->setText(QStringLiteral("typed"));
    TForm1::TestAccess::ChooseAddress(client.launcher(), i);
    QCOMPARE(client.launcher().Edit1->text(), address);
    client.launcher().Button4Click();
    QTRY_VERIFY(client.launcher().Link->ClientOpen());
    QTRY_COMPARE(client.presence().Recent().Addresses().front(), address.toStdString());
    client.launcher().Button3Click();
    QTRY_VERIFY(host.launcher().Link->Connected);
    QTRY_VERIFY(IndexContaining(client.launcher(), address + QStringLiteral(" (in a match)")) >= 0);
  }

  // A device that answers every query with a flood: a thousand hosts, huge and malformed
  // datagrams. One address fills a few places at most, malformed answers are not listed,
  // names stay text.
  void hostileAnswererBounded() {
    KivoOptions options = EnvironmentKivoOptions();
    options.Discovery = false;  // the device alone holds the port
    Program client(options);
    QUdpSocket device;
    QVERIFY(device.bind(QHostAddress::LocalHost, port_));
    int answered = 0;
    connect(&device, &QUdpSocket::readyRead, this, [&] {
      while (device.hasPendingDatagrams()) {
        const QNetworkDatagram q = device.receiveDatagram();
        const auto to = static_cast<quint16>(q.senderPort());
        const auto nonce = ReadDiscoveryQuery(q.data().toStdString());
        if (!nonce) continue;
        ++answered;
        device.writeDatagram(QByteArray(60000, 'K'), q.senderAddress(), to);
        std::string bad = DiscoveryAnswerBytes({*nonce, 9, false, "bad"});
        bad[11] = 1;
        device.writeDatagram(QByteArray::fromStdString(bad), q.senderAddress(), to);
        device.writeDatagram(
            QByteArray::fromStdString(DiscoveryAnswerBytes({*nonce ^ 1, 8, false, "stale"})),
            q.senderAddress(), to);
        for (std::uint16_t p = 1000; p < 2000; ++p) {
          device.writeDatagram(QByteArray::fromStdString(DiscoveryAnswerBytes(
                                   {*nonce, p, false, "<img src=x onerror=alert(1)>"})),
                               q.senderAddress(), to);
        }
      }
    });
    QTRY_COMPARE(client.presence().Browser()->Hosts().Hosts().size(), LanHosts::kMaxPerAddress);
    QTRY_VERIFY(answered >= 2);
    const QStringList items = Items(client.launcher());
    QCOMPARE(items.size(), static_cast<int>(LanHosts::kMaxPerAddress));
    QVERIFY(items.first().startsWith(
        QChar(0x2068) + QStringLiteral("<img src=x onerror=alert(1)>") + QChar(0x2069) + " - "));
    for (const QString& item : items) {
      QVERIFY2(!item.contains(QStringLiteral("bad")) && !item.contains(QStringLiteral("stale")),
               qPrintable(item));
    }
  }

  // Turned off in the settings window: stored, and queries go unanswered; on again, answered.
  void answeringTurnedOff() {
    Program host;
    host.p.Form17->DiscoveryBox->setChecked(false);
    QVERIFY(!host.presence().Responder()->Active());
    RegistryKey key;
    QVERIFY(!ReadStoredDiscovery(key));
    QUdpSocket asker;
    QVERIFY(asker.bind(QHostAddress::LocalHost, 0));
    const auto ask = [&](std::uint32_t nonce) {
      asker.writeDatagram(QByteArray::fromStdString(DiscoveryQuery(nonce)), QHostAddress::LocalHost,
                          port_);
    };
    ask(5);
    host.p.Form17->DiscoveryBox->setChecked(true);
    ask(6);
    ask(7);
    // Answers come in the order of the queries: by the time 7 is answered, 5 would have been.
    std::vector<std::uint32_t> nonces;
    QTRY_VERIFY([&] {
      while (asker.hasPendingDatagrams()) {
        const auto a = ReadDiscoveryAnswer(asker.receiveDatagram().data().toStdString());
        if (a) nonces.push_back(a->nonce);
      }
      return !nonces.empty() && nonces.back() == 7;
    }());
    QCOMPARE(nonces, (std::vector<std::uint32_t>{6, 7}));
    // A program started now reads the stored choice.
    host.p.Form17->DiscoveryBox->setChecked(false);
    Program next;
    QVERIFY(!next.p.Form17->DiscoveryBox->isChecked());
    QVERIFY(next.presence().Responder() == nullptr || !next.presence().Responder()->Active());
  }

  // The last addresses survive a restart. Entries of no use (another type, no address, a
  // repeat) are dropped with one line for all of them and no box, and the file is written
  // again without them: the next start says nothing.
  void lastAddressesSurviveARestart() {
    {
      Program first;
      for (const char* a : {"192.0.2.1", "[2001:db8::5]:2323", "host.example"}) {
        first.presence().RememberAddress(QString::fromLatin1(a));
      }
    }
    {
      Program second;
      QCOMPARE(second.presence().Recent().Addresses(),
               (std::deque<std::string>{"host.example", "[2001:db8::5]:2323", "192.0.2.1"}));
      QCOMPARE(Items(second.launcher()).mid(0, 3),
               (QStringList{"host.example", "[2001:db8::5]:2323", "192.0.2.1"}));
    }
    kivo::test::PlantRaw(StoredAddressName(2), kivo::test::RawKind::Number, 7);
    {
      RegistryKey key;
      QVERIFY(key.OpenKey(false));
      key.WriteStrings({{StoredAddressName(3), QStringLiteral("not an address!")},
                        {StoredAddressName(4), QStringLiteral("host.example")},
                        {StoredAddressName(5), QStringLiteral("x:99999")}});
    }
    {
      const kivo::test::RecordedErrors errors;
      kivo::test::StderrCapture captured;
      Program third;
      const QString said = captured.Stop();
      QCOMPARE(errors.texts, QStringList{});
      QCOMPARE(third.presence().Recent().Addresses(), std::deque<std::string>{"host.example"});
      QVERIFY2(said.count(QStringLiteral("last addresses dropped")) == 1, qPrintable(said));
      QVERIFY2(said.contains(QStringLiteral(
                   "kivo: last addresses dropped: lastaddress2, lastaddress3, lastaddress5 (not "
                   "an address); lastaddress4 (repeats an earlier one)")),
               qPrintable(said));
    }
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    QCOMPARE(key.ReadString(StoredAddressName(1)), QStringLiteral("host.example"));
    for (std::size_t i = 2; i <= RecentAddresses::kMaxRecent; ++i) {
      QCOMPARE(key.ReadString(StoredAddressName(i)), QString());
    }
    key.CloseKey();
    kivo::test::StderrCapture captured;
    Program fourth;
    QVERIFY(!captured.Stop().contains(QStringLiteral("last addresses")));
    QCOMPARE(fourth.presence().Recent().Addresses(), std::deque<std::string>{"host.example"});
  }

  // Standard error that nobody reads (a full pipe): posting lines never waits, the lines
  // beyond the queue are counted, and ending waits a bounded time for the stuck writer.
  void reportsNeverHoldTheCaller() {
#ifndef Q_OS_LINUX
    QSKIP("a pipe of a chosen size is Linux's");
#else
    int ends[2];
    QCOMPARE(pipe(ends), 0);
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(ends[1], 2);
    QElapsedTimer timer;
    timer.start();
    {
      ReportLines lines;
      for (int i = 0; i < 20000; ++i) lines.Post(std::string(200, 'x'));
    }
    const qint64 took = timer.elapsed();
    // Read now, the writer gets through its last lines and ends; then standard error is back.
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    std::string read;
    char buffer[4096];
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 300) {
      const auto n = ::read(ends[0], buffer, sizeof buffer);
      if (n > 0) {
        read.append(buffer, static_cast<std::size_t>(n));
        quiet.restart();
      } else {
        QThread::msleep(5);
      }
    }
    dup2(saved, 2);
    close(saved);
    close(ends[0]);
    close(ends[1]);
    QVERIFY2(took < 2000, qPrintable(QString::number(took)));
    QVERIFY(read.find(std::string(200, 'x') + '\n') != std::string::npos);
    QVERIFY(read.find("more lines not written: standard error is slow") != std::string::npos);
#endif
  }

  void addressCopiedToShare() {
    Program host;
    const auto shareable = host.presence().ShareableAddresses();
    QCOMPARE(shareable.size(), 1);  // no router asked here: the address on this network
    QVERIFY(shareable.front().second.endsWith(
        QStringLiteral(":%1").arg(host.launcher().Link->ListeningPort())));
    host.launcher().CopyButton->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), shareable.front().second);
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  quint16 port_ = 0;
};

QTEST_MAIN(TestLanDiscovery)
#include "test_lan_discovery.moc"
