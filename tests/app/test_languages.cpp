// The windows' language: which catalogue a language code or the system's locale loads, the
// English texts as written when none does, a translated program (German, Polish's plural forms,
// Hebrew's right-to-left windows around a court that stays left to right) and Qt's own buttons
// in the same language.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "error_report.h"
#include "kivo_app.h"
#include "link_protocol.h"
#include "match.h"
#include "message_box.h"
#include "private_settings.h"
#include "registry_key.h"
#include "replay_format.h"
#include "stderr_capture.h"
#include "translation.h"

namespace {

// Every caption of the launcher, the game window's menu and the settings window, in order.
QStringList Captions(KivoProgram& p) {
  QStringList out;
  for (QWidget* window : std::initializer_list<QWidget*>{p.Form1.get(), p.Form17.get()}) {
    out << window->windowTitle();
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
      // Each program listens on a port of its own: its number is not a word.
      if (auto* l = qobject_cast<QLabel*>(w)) {
        out << l->text().replace(QRegularExpression(QStringLiteral("port \\d+")),
                                 QStringLiteral("port N"));
      }
      if (auto* g = qobject_cast<QGroupBox*>(w)) out << g->title();
    }
  }
  for (QAction* a : p.frm->menuBar()->actions()) out << MenuCaption(a);
  return out;
}

}  // namespace

class TestLanguages : public QObject {
  Q_OBJECT
 private slots:
  void init() { kivo::test::UsePrivateSettings(settings_); }
  void cleanup() { kivo::LoadTranslations(QStringLiteral("C")); }

  void eachShippedLanguageIsCarried() {
    QStringList shipped = kivo::ShippedLanguages();
    shipped.sort();
    QCOMPARE(shipped, (QStringList{"de", "es", "fr", "he", "it", "pl", "pt_BR"}));
  }

  void aCodeOrTheSystemChoosesTheCatalogue_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<bool>("complaint");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("German") << "de"
                            << "en_US"
                            << "de" << false << false;
    QTest::newRow("a region of a shipped language") << "de_AT"
                                                    << "C"
                                                    << "de" << false << false;
    QTest::newRow("Brazilian Portuguese") << "pt_BR"
                                          << "C"
                                          << "pt_BR" << false << false;
    QTest::newRow("Hebrew") << "he_IL"
                            << "C"
                            << "he" << false << true;
    QTest::newRow("the code wins over the system") << "fr"
                                                   << "pl_PL"
                                                   << "fr" << false << false;
    QTest::newRow("the system's locale") << ""
                                         << "pl_PL"
                                         << "pl" << false << false;
    QTest::newRow("the system's English") << ""
                                          << "en_GB"
                                          << "" << false << false;
    QTest::newRow("the C locale") << "C"
                                  << "de_DE"
                                  << "" << false << false;
    QTest::newRow("English asked for") << "en"
                                       << "de_DE"
                                       << "" << false << false;
    QTest::newRow("a language without a catalogue") << "ja"
                                                    << "C"
                                                    << "" << true << false;
    QTest::newRow("the system's language without one") << ""
                                                       << "ja_JP"
                                                       << "" << true << false;
    QTest::newRow("no such language") << "xx_YY"
                                      << "de_DE"
                                      << "" << true << false;
  }
  void aCodeOrTheSystemChoosesTheCatalogue() {
    QFETCH(QString, code);
    QFETCH(QString, system);
    QFETCH(QString, loaded);
    QFETCH(bool, complaint);
    QFETCH(bool, rightToLeft);
    // A language loaded before is replaced, not stacked under the new choice.
    kivo::LoadTranslations(QStringLiteral("it"));
    kivo::test::StderrCapture err;
    QCOMPARE(kivo::LoadTranslations(code, QLocale(system)), loaded);
    const QString said = err.Stop();
    QCOMPARE(said.count(QLatin1Char('\n')), complaint ? 1 : 0);
    if (complaint) QVERIFY2(said.contains(QStringLiteral("stay in English")), qPrintable(said));
    QCOMPARE(QGuiApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // What the catalogue says of a caption both languages share.
    const QString start = QCoreApplication::translate("Tfrm", "Start (Enter)");
    if (loaded.isEmpty()) QCOMPARE(start, QStringLiteral("Start (Enter)"));
    if (loaded == QLatin1String("it")) QCOMPARE(start, QStringLiteral("Avvia (Invio)"));
  }

  void englishTextsStayAsWritten() {
    QStringList english;
    {
      KivoProgram p;
      english = Captions(p);
    }
    QVERIFY(english.contains(QStringLiteral("Play Single Player Kivo")));
    QVERIFY(english.contains(QStringLiteral("Current IP Address: ") + TForm1::LocalIP()));
    QVERIFY(english.contains(QStringLiteral("Color: ")));
    // Every other English locale, and a German run undone, shows the same bytes.
    for (const char* code : {"C", "en", "en_GB", "POSIX"}) {
      kivo::LoadTranslations(QStringLiteral("de"));
      kivo::LoadTranslations(QString::fromLatin1(code));
      KivoProgram p;
      QCOMPARE(Captions(p), english);
    }
    // The core's texts pass through unchanged, their line breaks too.
    QCOMPARE(kivo::CoreText(kivo::Match::kAboutText), QString::fromLatin1(kivo::Match::kAboutText));
    QCOMPARE(kivo::CoreText(std::string("You Lost. | You Won.\r       Game Over")),
             QStringLiteral("You Lost. | You Won.\r       Game Over"));
    QCOMPARE(TForm17::PadsText(1), QStringLiteral("1 gamepad connected"));
    QCOMPARE(TForm17::PadsText(0), QStringLiteral("0 gamepads connected"));
    QCOMPARE(TForm17::PadsText(3), QStringLiteral("3 gamepads connected"));
  }

  void aGermanProgramSpeaksGermanWithQtsButtons() {
    QCOMPARE(kivo::LoadTranslations(QStringLiteral("de")), QStringLiteral("de"));
    KivoProgram p;
    const QStringList captions = Captions(p);
    for (const char* german : {"Kivo allein spielen", "Verbinden", "Legendär", "Einstellungen",
                               "Spiel speichern", "Punkte zum Sieg.", "Farbe wählen"}) {
      QVERIFY2(captions.contains(QString::fromUtf8(german)), german);
    }
    QVERIFY(captions.contains(QStringLiteral("Aktuelle IP-Adresse: ") + TForm1::LocalIP()));
    // The core's captions reach the menu translated when the match changes them.
    QCOMPARE(p.frm->About2->text(), QStringLiteral("T&on aus"));
    p.frm->match.About2Click();
    QCOMPARE(p.frm->About2->text(), QStringLiteral("T&on an"));
    // The core's texts are each in the catalogue (a text changed in the core and not in
    // CoreText's list would show in English).
    for (const char* core :
         {kivo::Match::kAboutText, kivo::Match::kQuitQuestion, kivo::kWonText, kivo::kLostText}) {
      QVERIFY2(kivo::CoreText(core) != QString::fromLatin1(core), core);
    }
    // Qt's standard buttons come from Qt's own German catalogue.
    const auto box =
        kivo::MakeBox(kivo::BoxKind::Question, nullptr, kivo::CoreText(kivo::Match::kQuitQuestion));
    QCOMPARE(box->text(), QStringLiteral("Willst du wirklich zum Hauptmenü zurück?"));
    QCOMPARE(box->button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ja"));
    QCOMPARE(box->button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nein"));
  }

  // A refused write reaches the box in the player's language; standard error and what the
  // error says to code stay English.
  void storeErrorsReachTheBoxTranslated() {
    kivo::LoadTranslations(QStringLiteral("de"));
    QStringList boxes;
    kivo::SetMessageBoxResponder([&boxes](kivo::BoxKind, const QString& text) {
      boxes << text;
      return false;
    });
    kivo::test::StderrCapture err;
    kivo::RunReportingErrors(
        [] { throw kivo::RegistryKey::Error(kivo::RegistryKey::FailedToSetData("winscore")); });
    kivo::RunReportingErrors([] { throw kivo::RegistryKey::Error("Something else"); });
    const QString said = err.Stop();
    kivo::SetMessageBoxResponder({});
    QCOMPARE(boxes, (QStringList{QString::fromUtf8("Daten für „winscore“ konnten nicht "
                                                   "gespeichert werden"),
                                 "Something else"}));
    QVERIFY2(said.contains(QStringLiteral("Failed to set data for 'winscore'")), qPrintable(said));
    QCOMPARE(std::string(kivo::RegistryKey::Error(kivo::RegistryKey::InvalidDataType("x")).what()),
             std::string("Invalid data type for 'x'"));
  }

  // The launcher's network lines and Copy's note are whole sentences of the player's language;
  // the copy's line on standard error stays English, as scripts read it.
  void theLaunchersNetworkWordsAreTranslated() {
    kivo::LoadTranslations(QStringLiteral("de"));
    KivoProgram p;
    const QString lines = p.Form1->NetworkLine->text().replace(QLatin1Char('\n'), ' ');
    QVERIFY2(lines.contains(QStringLiteral("Dieses Netz: ")) ||
                 lines.startsWith(QStringLiteral("Kein Hosting: ")),
             qPrintable(lines));
    QVERIFY2(!lines.contains(QStringLiteral("network")), qPrintable(lines));
    kivo::test::StderrCapture err;
    p.Form1->CopyButton->click();
    const QString said = err.Stop();
    const QString note = p.Form1->NetworkLine->text().replace(QLatin1Char('\n'), ' ');
    const bool copied = said.contains(QStringLiteral("kivo: Copied "));
    QVERIFY2(copied || said.contains(QStringLiteral("kivo: Nothing to copy: Kivo is not hosting.")),
             qPrintable(said));
    QVERIFY2(note.contains(copied ? QStringLiteral(" kopiert: ")
                                  : QStringLiteral("Nichts zu kopieren: Kivo hostet nicht.")),
             qPrintable(note));
    if (copied) QVERIFY2(said.contains(QStringLiteral(", for players ")), qPrintable(said));
    // The replay list's mode names.
    QCOMPARE(kivo::CoreText(kivo::ReplayModeName(kivo::ReplayMode::NetworkClient)),
             QStringLiteral("Netzwerk (Gast)"));
  }

  void pluralsTakeEachLanguagesForms_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("pl 1") << "pl" << 1 << QString::fromUtf8("1 pad podłączony");
    QTest::newRow("pl 2") << "pl" << 2 << QString::fromUtf8("2 pady podłączone");
    QTest::newRow("pl 5") << "pl" << 5 << QString::fromUtf8("5 padów podłączonych");
    QTest::newRow("pl 22") << "pl" << 22 << QString::fromUtf8("22 pady podłączone");
    QTest::newRow("fr 0") << "fr" << 0 << QString::fromUtf8("0 manette connectée");
    QTest::newRow("fr 2") << "fr" << 2 << QString::fromUtf8("2 manettes connectées");
    QTest::newRow("de 4") << "de" << 4 << QStringLiteral("4 Gamepads verbunden");
  }
  void pluralsTakeEachLanguagesForms() {
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, text);
    kivo::LoadTranslations(language);
    QCOMPARE(TForm17::PadsText(count), text);
  }

  void rightToLeftMirrorsTheWindowsButNeverTheCourt() {
    QCOMPARE(kivo::LoadTranslations(QStringLiteral("he")), QStringLiteral("he"));
    KivoProgram p;
    QCOMPARE(p.Form1->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(p.Form17->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(p.frm->menuBar()->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(p.frm->Court->layoutDirection(), Qt::LeftToRight);
    QVERIFY(p.frm->Court->testAttribute(Qt::WA_SetLayoutDirection));
  }

 private:
  std::unique_ptr<QTemporaryDir> settings_;
};

QTEST_MAIN(TestLanguages)
#include "test_languages.moc"
