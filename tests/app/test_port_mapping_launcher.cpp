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

  // The router's answer, the longest each can be with every router-supplied text at its
  // longest and markup in it, goes into the details as text: the window keeps its size, no
  // control moves, and the short line below the address stays within its room. Turning the
  // request off says so again.
  void launcherShowsTheAnswerInItsDetails() {
    KivoProgram p;
    TForm1& f = *p.Form1;
    const QSize before = f.size();
    const QList<QRect> controls = LauncherControls(f);
    const QRect line = f.NetworkLine->geometry();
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
      const PinholeOutcome ipv6{PinholeState::Refused, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
                                65535, kPcpUserExceededQuota};
      const QString text =
          QString::fromStdString(DescribePortMapping(o) + " " + DescribeIPv6Pinhole(ipv6));
      TForm1::TestAccess::ShowRouterWords(f, text);
      QVERIFY(f.NetworkDetails().contains(text));
      QVERIFY(f.NetworkLine->toolTip().contains(text.toHtmlEscaped()));
      QCOMPARE(f.NetworkLine->textFormat(), Qt::PlainText);
      QCOMPARE(f.size(), before);
      QCOMPARE(f.NetworkLine->geometry(), line);
      QCOMPARE(LauncherControls(f), controls);
    }
    p.Presence->SetPortMapping(false, 3600);
    QVERIFY(f.NetworkLine->text().startsWith(QStringLiteral("Internet: router not asked")));
    QCOMPARE(f.size(), before);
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
      QVERIFY(box->mapTo(p.Form17.get(), QPoint(0, 0)).y() < p.Form17->Button1->y());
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
    QVERIFY(p.Form1->NetworkLine->text().startsWith(QStringLiteral("Internet: router not asked")));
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
