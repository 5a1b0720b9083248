// The launcher as a player meets it, at the scale the test runs at (CTest runs it at 1 and 2):
// no control touches another, every caption reads whole, the window stays low and keeps its
// size whatever the network says, the network button looks disabled as a system button does,
// and the keyboard reaches what the mouse does.
#include <QStandardItemModel>
#include <QStyle>
#include <QTcpServer>
#include <QtTest>

#include "kivo_app.h"
#include "kivo_settings.h"
#include "lan_program.h"
#include "launcher_access.h"
#include "message_box.h"
#include "private_settings.h"

using namespace kivo;

namespace {

using Program = kivo::test::LanProgram;

QString Name(const QWidget* w) {
  const QRect g = w->geometry();
  return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
      .arg(w->metaObject()->className(), w->property("text").toString())
      .arg(g.x())
      .arg(g.y())
      .arg(g.width())
      .arg(g.height());
}

QList<QWidget*> Controls(const QWidget& window) {
  QList<QWidget*> list;
  for (QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isWindow() && !w->isHidden()) list << w;
  }
  return list;
}

// No two controls overlap, and Kivo's own (`kivo`) have at least a pixel between them and any
// other (the address box and the address below it meet edge to edge); each lies inside
// the window.
void VerifyApart(const QWidget& window, const QList<const QWidget*>& kivo) {
  const QList<QWidget*> controls = Controls(window);
  for (int i = 0; i < controls.size(); ++i) {
    const QRect a = controls[i]->geometry();
    QVERIFY2(window.rect().contains(a), qPrintable(Name(controls[i])));
    for (int j = i + 1; j < controls.size(); ++j) {
      const QRect b = controls[j]->geometry();
      const int margin = kivo.contains(controls[i]) || kivo.contains(controls[j]) ? 1 : 0;
      QVERIFY2(!a.adjusted(-margin, -margin, margin, margin).intersects(b),
               qPrintable(Name(controls[i]) + " touches " + Name(controls[j])));
    }
  }
}

QList<QRect> Geometries(const QWidget& window) {
  QList<QRect> r;
  for (const QWidget* w : Controls(window)) r << w->geometry();
  return r;
}

// Whether some pixel of `image` is clearly red.
bool HasRed(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) return true;
    }
  }
  return false;
}

}  // namespace

class TestLauncherLayout : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    kivo::test::UsePrivateSettings(dir_);
    QVERIFY(kivo::test::UseFreeDiscoveryPort() != 0);
    SetMessageBoxResponder([this](BoxKind, const QString& text) {
      boxes_ << text;
      return true;
    });
  }
  void cleanup() {
    SetMessageBoxResponder({});
    boxes_.clear();
    kivo::test::ForgetStore();
  }

  // The first controls where they always were, Kivo's row below them, the two lines of words below
  // that; no control touches another, captions read whole, the client area at most 245 high.
  void controlsApartAndWhole() {
    Program p;
    TForm1& f = p.launcher();
    QCOMPARE(f.Button3->geometry().topLeft(), QPoint(8, 112));
    QCOMPARE(f.AddressBox->geometry(), QRect(8, 151, 145, 21));
    QCOMPARE(f.Label1->pos(), QPoint(8, 172));
    VerifyApart(f,
                {f.SettingsButton, f.ReplaysButton, f.CopyButton, f.DetailsButton, f.NetworkLine});
    if (QTest::currentTestFailed()) return;
    QVERIFY2(f.height() <= 245, qPrintable(QString::number(f.height())));
    // The other buttons take their whole preferred size, Kivo's their caption's room.
    for (QAbstractButton* b : f.findChildren<QAbstractButton*>()) {
      const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
      const bool kivo = b == f.SettingsButton || b == f.ReplaysButton || b == f.CopyButton ||
                        b == f.DetailsButton;
      const int room =
          kivo ? b->fontMetrics().horizontalAdvance(b->text()) + 2 * frame : b->sizeHint().width();
      QVERIFY2(room <= b->width(), qPrintable(b->text()));
    }
    QVERIFY(f.Label1->fontMetrics().horizontalAdvance(f.Label1->text()) <= f.Label1->width());
    // Copy under "Connect", as large, with room between them.
    QCOMPARE(f.CopyButton->size(), f.Button4->size());
    QCOMPARE(f.CopyButton->x(), f.Button4->x());
    QVERIFY(f.CopyButton->y() > f.Button4->geometry().bottom() + 1);
    // Kivo's row below the first controls, the words below the row, two lines of room.
    for (QPushButton* w : {f.SettingsButton, f.ReplaysButton}) {
      QCOMPARE(w->y(), f.CopyButton->y());
      QCOMPARE(w->height(), f.CopyButton->height());
    }
    // "Details..." at the lines' right end, beside them, within the window.
    QCOMPARE(f.DetailsButton->y(), f.NetworkLine->y());
    QVERIFY(f.DetailsButton->x() > f.NetworkLine->geometry().right() + 1);
    QVERIFY(f.DetailsButton->geometry().right() < f.width());
    QVERIFY(f.CopyButton->y() > f.Label1->geometry().bottom());
    QVERIFY(f.NetworkLine->y() > f.CopyButton->geometry().bottom());
    const QFontMetrics metrics = f.NetworkLine->fontMetrics();
    QVERIFY(f.NetworkLine->height() >= 2 * std::max(metrics.height(), metrics.lineSpacing()));
  }

  // The words change (the router's answers, the longest a device can make them, markup in
  // them; answering on this network on and off; Copy's note) and nothing moves: the window
  // keeps its size, each line fits its width, markup stays text in the tooltip and the details.
  void wordsNeverResizeTheWindow() {
    Program p;
    TForm1& f = p.launcher();
    const QSize size = f.size();
    const QList<QRect> geometries = Geometries(f);
    const auto verifySteady = [&](const char* what) {
      QVERIFY2(f.size() == size, what);
      QVERIFY2(Geometries(f) == geometries, what);
      // Both lines whole, descenders too.
      const QRect drawn = f.NetworkLine->fontMetrics().boundingRect(
          QRect(0, 0, f.NetworkLine->width(), 1000), Qt::AlignLeft | Qt::AlignTop,
          f.NetworkLine->text());
      QVERIFY2(drawn.height() <= f.NetworkLine->height(), what);
      const QStringList lines = f.NetworkLine->text().split('\n');
      QVERIFY2(!lines.isEmpty() && lines.size() <= 2, what);
      for (const QString& line : lines) {
        QVERIFY2(f.NetworkLine->fontMetrics().horizontalAdvance(line) <= f.NetworkLine->width(),
                 qPrintable(line));
      }
    };
    verifySteady("at start");
    // The tests' programs listen on any free port, which the line names.
    QCOMPARE(f.NetworkLine->text(),
             QStringLiteral("Internet: router not asked\nThis network: visible, on port %1")
                 .arg(f.Link->ListeningPort()));

    const QString markup = QStringLiteral("<h1>") + QString(300, 'W') + QStringLiteral("</h1>");
    for (const QString& words :
         {QStringLiteral("Asking the router to forward port 23 to this machine..."),
          QStringLiteral("The router said no: ") + markup, QString()}) {
      TForm1::TestAccess::ShowRouterWords(f, words);
      verifySteady(qPrintable(words));
    }
    TForm1::TestAccess::ShowRouterWords(f, markup);
    QVERIFY(f.NetworkLine->toolTip().contains(markup.toHtmlEscaped()));
    QVERIFY(!f.NetworkLine->toolTip().contains(markup));
    QTest::mouseClick(f.DetailsButton, Qt::LeftButton);
    QCOMPARE(boxes_.size(), 1);
    QVERIFY(boxes_[0].contains(markup.toHtmlEscaped()));
    QVERIFY(boxes_[0].contains(QStringLiteral("Kivo answers other Kivo programs")));

    p.p.Presence->SetDiscovery(false);
    verifySteady("not answering");
    QCOMPARE(f.NetworkLine->text().split('\n').value(1),
             QStringLiteral("This network: hidden, on port %1").arg(f.Link->ListeningPort()));

    QTest::mouseClick(f.CopyButton, Qt::LeftButton);
    verifySteady("after Copy");
    QVERIFY(f.NetworkLine->text().startsWith(QStringLiteral("Copied ")));
    // The short words come back after the note's time.
    QTRY_VERIFY_WITH_TIMEOUT(f.NetworkLine->text().startsWith(QStringLiteral("Internet: ")),
                             TForm1::kCopyNoteMs + 2000);
  }

  // Disabled, the network button is drawn exactly as a plain disabled button of the same
  // caption, font and size: no red. Enabled, its caption is red.
  void networkButtonLooksDisabled() {
    Program p;
    QPushButton* b = p.launcher().Button3;
    QVERIFY(!b->isEnabled());
    QPushButton plain(b->text(), &p.launcher());
    plain.setFont(b->font());
    plain.setGeometry(b->geometry());
    plain.setEnabled(false);
    plain.show();
    const QImage disabled = b->grab().toImage();
    QCOMPARE(disabled, plain.grab().toImage());
    QVERIFY(!HasRed(disabled));
    b->setEnabled(true);
    QVERIFY(HasRed(b->grab().toImage()));
  }

  // By keys alone: Enter in the address box connects, Tab reaches Kivo's row, Space on
  // "Settings..." opens the settings window with the router's and the network's boxes.
  void keyboardConnectsAndOpensSettings() {
    Program p;
    TForm1& f = p.launcher();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    f.Edit1->setFocus();
    QTest::keyClicks(f.Edit1, QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    QVERIFY(server.waitForNewConnection(5000));
    QTRY_VERIFY(f.Button3->isEnabled());
    QCOMPARE(f.Button4->text(), QStringLiteral("Connecting..."));
    // The address box, disabled meanwhile, has the focus back.
    QTRY_VERIFY(f.Edit1->hasFocus());
    // Enter again while connected starts nothing new.
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    QVERIFY(!server.waitForNewConnection(200));

    QList<QWidget*> order;
    QWidget* w = f.Button4;
    for (int i = 0; i < 4; ++i) {
      w = w->nextInFocusChain();
      while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&f)) w = w->nextInFocusChain();
      order << w;
    }
    QCOMPARE(order,
             (QList<QWidget*>{f.SettingsButton, f.ReplaysButton, f.CopyButton, f.DetailsButton}));
    f.SettingsButton->setFocus();
    QTest::keyClick(f.SettingsButton, Qt::Key_Space);
    QVERIFY(p.p.Form17->isVisible());
    QVERIFY(p.p.Form17->isAncestorOf(p.p.Form17->PortMappingBox));
    QVERIFY(p.p.Form17->isAncestorOf(p.p.Form17->DiscoveryBox));
    p.p.Form17->close();
  }

  // The list's two parts under rows that name them; those rows cannot be chosen, and the
  // arrow keys pass over them.
  void listPartsNamed() {
    Program host;
    KivoOptions options = EnvironmentKivoOptions();
    options.Discovery = false;
    Program client(options);
    client.p.Presence->RememberAddress(QStringLiteral("192.0.2.7"));
    client.p.Presence->RememberAddress(QStringLiteral("host.example"));
    AddressComboBox* box = client.launcher().AddressBox;
    const QString hostAddress =
        QStringLiteral("127.0.0.1:%1").arg(host.launcher().Link->ListeningPort());
    QTRY_VERIFY(box->findData(hostAddress) >= 0);
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    QCOMPARE(texts.first(), QStringLiteral("Games on this network"));
    const int recent = static_cast<int>(texts.indexOf(QStringLiteral("Recent addresses")));
    QVERIFY(recent > box->findData(hostAddress));
    QCOMPARE(texts.mid(recent + 1), (QStringList{"host.example", "192.0.2.7"}));
    const auto* model = qobject_cast<QStandardItemModel*>(box->model());
    QVERIFY(model != nullptr);
    for (const int header : {0, recent}) {
      QVERIFY(!(model->item(header)->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEnabled)));
    }
    // Down from the last host lands on the first recent address, not on the header.
    client.launcher().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&client.launcher()));
    box->setCurrentIndex(recent - 1);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), recent + 1);
    QCOMPARE(client.launcher().Edit1->text(), QStringLiteral("host.example"));
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->currentIndex(), recent - 1);
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QStringList boxes_;
};

QTEST_MAIN(TestLauncherLayout)
#include "test_launcher_layout.moc"
