// Layouts that hold every shipped language and a pseudo-language a third longer than English:
// the launcher (with its longest router words), the game window's menu, the settings window and
// the boxes Kivo builds, each checked for a caption cut short (its text wider or taller than the
// room the control gives it), controls that overlap and controls that leave their window. CTest
// runs it at scale 1 and 2 (QT_SCALE_FACTOR).
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "kivo_app.h"
#include "kivo_replays.h"
#include "launcher_access.h"
#include "mapping_outcome.h"
#include "match.h"
#include "message_box.h"
#include "playout.h"
#include "private_settings.h"
#include "recorded_match.h"
#include "system_words.h"
#include "translation.h"

namespace {

// Every text a third longer than its source: the letters of its first third again after it,
// so that placeholders, line breaks and mnemonics keep their places and numbers.
class LongerTranslator final : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    Q_UNUSED(context);
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    const QString text = QString::fromUtf8(source);
    QString extra;
    for (const QChar c : text) {
      if (extra.size() * 3 >= text.size()) break;
      if (c.isLetter()) extra += c;
    }
    return extra.isEmpty() ? text : text + QLatin1Char(' ') + extra;
  }
};

QString WidgetName(const QWidget* w) {
  QString text;
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  if (const auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
  return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 in %7")
      .arg(QString::fromLatin1(w->metaObject()->className()), text.left(40))
      .arg(w->x())
      .arg(w->y())
      .arg(w->width())
      .arg(w->height())
      .arg(w->window()->windowTitle());
}

// Why the control's caption is cut short; empty when it reads whole.
QString CaptionCut(QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  const auto wider = [&](const QString& text, int room) {
    const int need = fm.horizontalAdvance(QString(text).remove(QLatin1Char('&')));
    return need > room ? QStringLiteral("needs %1 px, has %2").arg(need).arg(room) : QString();
  };
  if (auto* b = qobject_cast<QCheckBox*>(w); b != nullptr || qobject_cast<QRadioButton*>(w)) {
    auto* button = static_cast<QAbstractButton*>(w);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = w->style()->subElementRect(
        b != nullptr ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, w);
    if (fm.height() > w->height()) return QStringLiteral("too low");
    return wider(button->text(), room.width());
  }
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    if (fm.height() > w->height()) return QStringLiteral("too low");
    return wider(b->text(), w->width() - 2 * frame);
  }
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text().isEmpty() || l->pixmap().cacheKey() != 0) return {};
    const QRect room = l->contentsRect();
    if (l->wordWrap()) {
      const int need = l->heightForWidth(l->width());
      return need > l->height()
                 ? QStringLiteral("needs %1 px high, has %2").arg(need).arg(l->height())
                 : QString();
    }
    const QRect need = fm.boundingRect(QRect(0, 0, 100000, 100000), int(l->alignment()), l->text());
    if (need.height() > room.height())
      return QStringLiteral("too low: %1 in %2, hint %3")
          .arg(need.height())
          .arg(room.height())
          .arg(l->sizeHint().height());
    return need.width() > room.width()
               ? QStringLiteral("needs %1 px, has %2").arg(need.width()).arg(room.width())
               : QString();
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) return wider(g->title(), g->width() - 8);
  return {};
}

// The controls a player reads or presses: what holds others (group boxes, a box's own frames)
// and the parts of composite controls are left to their owners.
bool IsControl(const QWidget* w) {
  if (!w->isVisibleTo(w->window()) || w->isWindow()) return false;
  for (const QWidget* p = w->parentWidget(); p != nullptr && !p->isWindow();
       p = p->parentWidget()) {
    if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QMenuBar*>(p)) {
      return false;
    }
  }
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w);
}

// Where `w` stands in its window, the same in every language: its class and the child indexes
// from the window down.
QString Place(const QWidget* w) {
  QString place;
  for (const QWidget* at = w; at != nullptr && !at->isWindow(); at = at->parentWidget()) {
    place.prepend(QStringLiteral("/%1#%2")
                      .arg(QString::fromLatin1(at->metaObject()->className()))
                      .arg(at->parentWidget()->children().indexOf(const_cast<QWidget*>(at))));
  }
  return QString::fromLatin1(w->window()->metaObject()->className()) + place;
}

QRect InWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// One fault of a layout: what is wrong (`what`, with the places involved, the same in every
// language) and how it shows in this one (`shown`).
struct Fault {
  QString what;
  QString shown;
};

// Every fault of `window`'s layout; its child windows (the colour dialog) are Qt's own.
QList<Fault> LayoutFaults(QWidget* window) {
  QList<Fault> faults;
  QList<QWidget*> controls;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window) continue;
    if (!IsControl(w) && !(qobject_cast<QGroupBox*>(w) && w->isVisibleTo(window))) continue;
    if (const QString cut = CaptionCut(w); !cut.isEmpty()) {
      faults << Fault{QStringLiteral("cut: ") + Place(w),
                      WidgetName(w) + QStringLiteral(": ") + cut};
    }
    if (!window->rect().contains(InWindow(w))) {
      faults << Fault{QStringLiteral("outside its window: ") + Place(w), WidgetName(w)};
    }
    if (IsControl(w)) controls << w;
  }
  for (int i = 0; i < controls.size(); ++i) {
    for (int j = i + 1; j < controls.size(); ++j) {
      if (InWindow(controls[i]).intersects(InWindow(controls[j]))) {
        faults << Fault{
            QStringLiteral("overlap: %1 and %2").arg(Place(controls[i]), Place(controls[j])),
            WidgetName(controls[i]) + QStringLiteral(" and ") + WidgetName(controls[j])};
      }
    }
  }
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    const QMenuBar* bar = main->menuBar();
    const QList<QAction*> actions = bar->actions();
    // The link's figures stand on the bar beside the commands, never over one.
    const auto* game = qobject_cast<Tfrm*>(window);
    const QLabel* figures = game != nullptr ? game->LinkLabel : nullptr;
    for (int i = 0; i < actions.size(); ++i) {
      const QRect item = bar->actionGeometry(actions[i]);
      if (item.isEmpty() || !bar->rect().contains(item) ||
          (figures != nullptr && figures->isVisible() && figures->geometry().intersects(item))) {
        faults << Fault{QStringLiteral("menu item %1 out of the bar or under the figures").arg(i),
                        actions[i]->text() + QStringLiteral(" %1,%2 %3x%4 bar %5")
                                                 .arg(item.x())
                                                 .arg(item.y())
                                                 .arg(item.width())
                                                 .arg(item.height())
                                                 .arg(bar->width())};
      }
    }
  }
  return faults;
}

// The faults of every window and box of a program in the language now loaded.
QList<Fault> ProgramFaults() {
  KivoProgram p;
  // The launcher with the longest words its lines can hold.
  kivo::PortMappingOutcome held;
  held.state = kivo::MappingState::HeldByOther;
  held.port = 65535;
  held.holder = std::string(40, 'W');
  TForm1::TestAccess::ShowRouterWords(
      *p.Form1, QString::fromStdString(kivo::DescribePortMapping(held, false, kivo::ShownPhrase)));
  // The game window's menu with the link's longest figures beside it, as in a network match.
  p.frm->ShowLinkText(
      QString::fromStdString(kivo::LinkCaption({true, true, 999, 99, true}, kivo::ShownPhrase)));
  // The replays' list with one kept match, and its player.
  QTemporaryDir replays;
  const QString replay = replays.filePath(QStringLiteral("kivo-20270101-000000-000.kivoreplay"));
  QList<Fault> faults;
  if (!kivo::test::WriteFile(replay, kivo::test::RecordMatch(300))) {
    faults << Fault{QStringLiteral("no replay written"), replay};
  }
  qputenv("KIVO_REPLAY_DIR", replays.path().toLocal8Bit());
  p.Replays->Refill();
  std::unique_ptr<ReplayPlayer> player(OpenReplayPlayer(replay, nullptr, false));
  if (player == nullptr) faults << Fault{QStringLiteral("replay not opened"), replay};
  for (QWidget* w : std::initializer_list<QWidget*>{p.Form1.get(), p.frm.get(), p.Form17.get(),
                                                    p.Replays.get(), player.get()}) {
    if (w == nullptr) continue;
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) faults << Fault{QStringLiteral("not shown"), QString()};
    faults << LayoutFaults(w);
  }
  const QString lost = QCoreApplication::translate("TKivoSocket", "Network error: %1")
                           .arg(QCoreApplication::translate(
                               "TKivoSocket", "the connection to the other player was lost."));
  const std::pair<kivo::BoxKind, QString> boxes[] = {
      {kivo::BoxKind::Question, kivo::CoreText(kivo::Match::kQuitQuestion)},
      {kivo::BoxKind::Message, kivo::CoreText(kivo::Match::kAboutText)},
      {kivo::BoxKind::Message, kivo::CoreText("You Lost. | You Won.\r       Game Over")},
      {kivo::BoxKind::Message, QCoreApplication::translate("TForm1", "Invalid IP Address")},
      {kivo::BoxKind::Error, lost},
      {kivo::BoxKind::Error,
       QCoreApplication::translate("TKivoSocket",
                                   "Kivo cannot listen for network games on port %1: %2.\r%3\r"
                                   "You can still connect to another player.")
           .arg(23)
           .arg(QStringLiteral("The address is protected"), kivo::ListenAdvice(true))}};
  for (const auto& [kind, text] : boxes) {
    const auto box = kivo::MakeBox(kind, p.frm.get(), text);
    box->show();
    if (!QTest::qWaitForWindowExposed(box.get())) {
      faults << Fault{QStringLiteral("box not shown"), text};
    }
    faults << LayoutFaults(box.get());
  }
  return faults;
}

}  // namespace

class TestTranslatedLayouts : public QObject {
  Q_OBJECT
 private slots:
  void init() { kivo::test::UsePrivateSettings(settings_); }
  void cleanup() {
    if (longer_) QCoreApplication::removeTranslator(longer_.get());
    longer_.reset();
    kivo::LoadTranslations(QStringLiteral("C"));
  }

  void everyWindowHoldsItsWords_data() {
    QTest::addColumn<QString>("language");
    for (const QString& l : kivo::ShippedLanguages()) QTest::newRow(qPrintable(l)) << l;
    QTest::newRow("a third longer") << QString();
  }
  void everyWindowHoldsItsWords() {
    QFETCH(QString, language);
    // English keeps the sizes it has always had, whatever they hold: a fault it shows is the
    // layout's own, not a language's.
    kivo::LoadTranslations(QStringLiteral("C"));
    QSet<QString> english;
    for (const Fault& f : ProgramFaults()) english << f.what;
    if (language.isEmpty()) {
      longer_ = std::make_unique<LongerTranslator>();
      QCoreApplication::installTranslator(longer_.get());
    } else {
      kivo::LoadTranslations(language);
    }
    QStringList added;
    for (const Fault& f : ProgramFaults()) {
      if (!english.contains(f.what)) added << f.what + QStringLiteral(" (") + f.shown + ')';
    }
    QVERIFY2(added.isEmpty(), qPrintable(added.join(QLatin1Char('\n'))));
  }

 private:
  std::unique_ptr<QTemporaryDir> settings_;
  std::unique_ptr<QTranslator> longer_;
};

QTEST_MAIN(TestTranslatedLayouts)
#include "test_translated_layouts.moc"
