// The router's answer in the launcher, and the settings window's choice whether to ask at all.
// (What a real router answers is tests/net/router.sh's part: it needs network namespaces.)
#include <QtTest>

#include "kivo_app.h"
#include "launcher_access.h"
#include "mapping_outcome.h"
#include "pcp_wire.h"
#include "raw_key.h"
#include "recorded_errors.h"

using namespace kivo;

namespace {

QList<QRect> LauncherControls(const TForm1& f) {
  QList<QRect> r;
  for (const QWidget* w : std::initializer_list<const QWidget*>{
           f.Button1, f.Button2, f.RadioButton1, f.RadioButton2, f.RadioButton3, f.RadioButton4,
           f.Button3, f.Edit1, f.Button4, f.Label1}) {
    r << w->geometry();
  }
  return r;
}

}  // namespace

class TestPortMappingWindows : public QObject {
  Q_OBJECT
 private slots:
  void init() { test::ForgetStore(); }

  // The answer goes below the address as plain text, and the room for the longest answer is
  // there from the moment the router is asked: no control moves and the window keeps its size
  // whatever the router says. Turning the request off takes the line away again.
  void launcherShowsTheAnswerBelowTheAddress() {
    KivoProgram p;
    TForm1& f = *p.Form1;
    QVERIFY(f.PortMappingLabel->isHidden());  // the tests' programs never ask
    const QSize before = f.size();
    const QList<QRect> controls = LauncherControls(f);

    TForm1::TestAccess::ShowRouterWords(
        f, QStringLiteral("Asking the router to forward port 23 to this machine..."));
    const QSize asking = f.size();
    QVERIFY(asking.height() > before.height());
    QCOMPARE(asking.width(), before.width());
    const QRect label = f.PortMappingLabel->geometry();
    QVERIFY(label.top() > f.Label1->geometry().bottom());
    QVERIFY(f.rect().contains(label));

    // The longest words each answer gives, with every router-supplied text at its longest and
    // markup in it: each fits the room, shown literally.
    const std::string longText = "<h1>" + std::string(300, 'W') + "</h1>\n";
    for (const MappingState state :
         {MappingState::Mapped, MappingState::NoRouter, MappingState::Refused,
          MappingState::HeldByOther, MappingState::RouterFault}) {
      PortMappingOutcome o;
      o.state = state;
      o.port = 65535;
      o.outsidePort = 1;
      o.code = 65535;
      o.outsideAddress = o.reason = o.holder = o.device = longText;
      // The IPv6 address's sentence beside, at its longest.
      const PinholeOutcome ipv6{PinholeState::Refused, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
                                65535, kPcpUserExceededQuota};
      const QString text =
          QString::fromStdString(DescribePortMapping(o) + " " + DescribeIPv6Pinhole(ipv6));
      TForm1::TestAccess::ShowRouterWords(f, text);
      QCOMPARE(f.PortMappingLabel->text(), text);
      QCOMPARE(f.PortMappingLabel->toolTip(), text);
      QCOMPARE(f.PortMappingLabel->textFormat(), Qt::PlainText);
      QVERIFY2(f.PortMappingLabel->heightForWidth(label.width()) <= label.height(),
               qPrintable(text));
      QCOMPARE(f.size(), asking);
      QCOMPARE(f.PortMappingLabel->geometry(), label);
      QCOMPARE(LauncherControls(f), controls);
    }

    p.Presence->SetPortMapping(false, 3600);
    QVERIFY(f.PortMappingLabel->isHidden());
    QCOMPARE(f.size(), before);
    QCOMPARE(LauncherControls(f), controls);
  }

  // On unless the player said no; the choice is stored at once and applied at once, and comes
  // back at the next start. (The tests' programs are started with the request off, which locks
  // the box; it is unlocked here and what it applies is recorded, so no router is asked.)
  void settingsBoxStoresTheChoice() {
    {
      KivoProgram p;
      QCheckBox* box = p.Form17->PortMappingBox;
      QVERIFY(box->isChecked());
      QVERIFY(p.Form17->rect().contains(box->geometry()));
      QVERIFY(box->geometry().top() > p.Form17->Button1->geometry().bottom());
      QList<bool> applied;
      p.Form17->OnPortMappingChanged = [&](bool on) { applied << on; };
      box->setEnabled(true);
      box->click();
      QCOMPARE(applied, QList<bool>{false});
      RegistryKey key;
      QVERIFY(key.OpenKey(false));
      QCOMPARE(key.ReadInteger(QStringLiteral("portmapping")), 0);
    }
    {
      KivoProgram p;
      QVERIFY(!p.Form17->PortMappingBox->isChecked());
      p.Form17->OnPortMappingChanged = [](bool) {};
      p.Form17->PortMappingBox->setEnabled(true);
      p.Form17->PortMappingBox->click();
      RegistryKey key;
      QVERIFY(key.OpenKey(false));
      QCOMPARE(key.ReadInteger(QStringLiteral("portmapping")), 1);
    }
  }

  // The command line's no for this run: the box shows the stored choice and cannot change it.
  void optionLocksTheBox() {
    // The environment's options (a free port, never 23, which another program may hold) with
    // the command line's no.
    KivoOptions options = EnvironmentKivoOptions();
    options.PortMapping = false;
    KivoProgram p(options);
    QVERIFY(p.Form17->PortMappingBox->isChecked());
    QVERIFY(!p.Form17->PortMappingBox->isEnabled());
    QVERIFY(p.Form1->PortMappingLabel->isHidden());
  }

  // A stored value that is no number is reported, and the router is asked as by default.
  void damagedChoiceIsReported() {
    test::PlantRaw(QStringLiteral("portmapping"), test::RawKind::OtherType);
    test::RecordedErrors errors;
    KivoProgram p;
    QVERIFY(p.Form17->PortMappingBox->isChecked());
    QVERIFY2(errors.texts.contains(RegistryKey::InvalidDataType(QStringLiteral("portmapping"))),
             qPrintable(errors.texts.join(QLatin1Char('|'))));
  }
};

QTEST_MAIN(TestPortMappingWindows)
#include "test_port_mapping_launcher.moc"
