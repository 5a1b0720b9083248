// What every backend of the program's key does, the settings file and the registry alike, against
// the real backend the build links: a fresh profile, values another program left, writes read back
// by the next program, and the error texts reaching the default report. Each backend's own
// behaviour (hand-edited files, registry types) has its own test.
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

#include "error_report.h"
#include "private_settings.h"
#include "raw_key.h"
#include "recorded_errors.h"
#include "registry_key.h"

using kivo::RegistryKey;
using kivo::test::ErrorOf;
using kivo::test::RawKind;

Q_DECLARE_METATYPE(RawKind)

class TestRegistryKey : public QObject {
  Q_OBJECT

 private slots:
  void init() { kivo::test::UsePrivateSettings(dir_); }
  void cleanup() { kivo::test::ForgetStore(); }

  void freshProfileIsLeftAloneUntilCreated() {
    RegistryKey key;
    QVERIFY(!key.OpenKey(false));
    QVERIFY(!key.IsOpen());
    QVERIFY(!kivo::test::StoreExists());
    QCOMPARE(ErrorOf([&] { key.ReadInteger(QStringLiteral("winscore")); }),
             QStringLiteral("Failed to get data for 'winscore'"));
    QCOMPARE(ErrorOf([&] { key.WriteInteger(QStringLiteral("winscore"), 5); }),
             QStringLiteral("Failed to set data for 'winscore'"));
    QCOMPARE(ErrorOf([&] {
               key.WriteIntegers({{QStringLiteral("x"), 1}, {QStringLiteral("y"), 2}});
             }),
             QStringLiteral("Failed to set data for 'x'"));
    QVERIFY(key.OpenKey(true));
    QVERIFY(key.IsOpen());
    QVERIFY(kivo::test::StoreExists());
    QVERIFY(!key.ValueExists(QStringLiteral("winscore")));
    key.CloseKey();
    QVERIFY(!key.IsOpen());
    QVERIFY(key.OpenKey(false));
  }

  // What a read of "x" gives for a value another program left, and a value that is not there.
  void valuesLeftByAnotherProgram_data() {
    QTest::addColumn<bool>("planted");
    QTest::addColumn<RawKind>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("error");
    const QString invalid = QStringLiteral("Invalid data type for 'x'");
    const QString missing = QStringLiteral("Failed to get data for 'x'");
    QTest::newRow("number") << true << RawKind::Number << 42 << QString();
    QTest::newRow("all bits set") << true << RawKind::Number << -1 << QString();
    QTest::newRow("lowest") << true << RawKind::Number << std::numeric_limits<int>::min()
                            << QString();
    QTest::newRow("not a number") << true << RawKind::OtherType << 0 << invalid;
    QTest::newRow("wider than 32 bits") << true << RawKind::TooLong << 0 << missing;
    QTest::newRow("missing") << false << RawKind::Number << 0 << missing;
  }
  void valuesLeftByAnotherProgram() {
    QFETCH(bool, planted);
    QFETCH(RawKind, kind);
    QFETCH(int, number);
    QFETCH(QString, error);
    kivo::test::PlantRaw(QStringLiteral("winscore"), RawKind::Number, 9);
    if (planted) kivo::test::PlantRaw(QStringLiteral("x"), kind, number);
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    QCOMPARE(key.ValueExists(QStringLiteral("x")), planted);
    std::int32_t read = 0;
    QCOMPARE(ErrorOf([&] { read = key.ReadInteger(QStringLiteral("x")); }), error);
    if (error.isEmpty()) QCOMPARE(read, number);
    QCOMPARE(key.ReadInteger(QStringLiteral("winscore")), 9);
  }

  // A list of writes is read back by the next program: numbers of every size, a value of
  // another type replaced by a number, a name given twice ending with its last value.
  void writesAreReadBackByTheNextProgram() {
    kivo::test::PlantRaw(QStringLiteral("speed"), RawKind::OtherType);
    {
      RegistryKey key;
      QVERIFY(key.OpenKey(true));
      key.WriteIntegers({{QStringLiteral("speed"), -75},
                         {QStringLiteral("x"), std::numeric_limits<std::int32_t>::max()},
                         {QStringLiteral("y"), std::numeric_limits<std::int32_t>::min()},
                         {QStringLiteral("x"), 300}});
      key.WriteInteger(QStringLiteral("winscore"), 12);
      QCOMPARE(key.ReadInteger(QStringLiteral("winscore")), 12);
    }
    RegistryKey next;
    QVERIFY(next.OpenKey(false));
    QCOMPARE(next.ReadInteger(QStringLiteral("speed")), -75);
    QCOMPARE(next.ReadInteger(QStringLiteral("x")), 300);
    QCOMPARE(next.ReadInteger(QStringLiteral("y")), std::numeric_limits<std::int32_t>::min());
    QCOMPARE(next.ReadInteger(QStringLiteral("winscore")), 12);
  }

  // What a read of the text "x" gives for a value another program left.
  void textsLeftByAnotherProgram_data() {
    QTest::addColumn<bool>("planted");
    QTest::addColumn<RawKind>("kind");
    QTest::addColumn<QString>("error");
    const QString invalid = QStringLiteral("Invalid data type for 'x'");
    QTest::newRow("text") << true << RawKind::Text << QString();
    QTest::newRow("number") << true << RawKind::Number << invalid;
    QTest::newRow("another type") << true << RawKind::OtherType << invalid;
    QTest::newRow("missing") << false << RawKind::Text
                             << QStringLiteral("Failed to get data for 'x'");
  }
  void textsLeftByAnotherProgram() {
    QFETCH(bool, planted);
    QFETCH(RawKind, kind);
    QFETCH(QString, error);
    if (planted) kivo::test::PlantRaw(QStringLiteral("x"), kind, 7);
    kivo::test::PlantRaw(QStringLiteral("y"), RawKind::Text);
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    QString read;
    QCOMPARE(ErrorOf([&] { read = key.ReadString(QStringLiteral("x")); }), error);
    if (error.isEmpty()) QCOMPARE(read, QString::fromLatin1(kivo::test::kPlantedText));
    // A text is no number either. The registry refuses it as data longer than a number's
    // four bytes before it looks at the type; the settings file by its type.
    const QString asNumber = ErrorOf([&] { key.ReadInteger(QStringLiteral("y")); });
    QVERIFY2(asNumber == QStringLiteral("Invalid data type for 'y'") ||
                 asNumber == QStringLiteral("Failed to get data for 'y'"),
             qPrintable(asNumber));
  }

  // Texts of every kind of character are read back by the next program; a number and a text
  // take each other's places; a text past the longest is written but not read back.
  void textsAreReadBackByTheNextProgram() {
    const QString awkward = QString::fromUtf8("K\u00e4the's \"<b>den</b>\" C:\\games\t\u4e2d");
    const QString longest(RegistryKey::kLongestText, QLatin1Char('w'));
    {
      RegistryKey key;
      QVERIFY(key.OpenKey(true));
      key.WriteInteger(QStringLiteral("was number"), 5);
      key.WriteStrings({{QStringLiteral("was text"), QStringLiteral("a")}});
      key.WriteStrings({{QStringLiteral("awkward"), awkward},
                        {QStringLiteral("empty"), QString()},
                        {QStringLiteral("longest"), longest},
                        {QStringLiteral("too long"), longest + QLatin1Char('w')},
                        {QStringLiteral("was number"), QStringLiteral("now text")}});
      key.WriteInteger(QStringLiteral("was text"), 6);
      QCOMPARE(key.ReadString(QStringLiteral("awkward")), awkward);
    }
    RegistryKey next;
    QVERIFY(next.OpenKey(false));
    QCOMPARE(next.ReadString(QStringLiteral("awkward")), awkward);
    QCOMPARE(next.ReadString(QStringLiteral("empty")), QString());
    QCOMPARE(next.ReadString(QStringLiteral("longest")), longest);
    QCOMPARE(ErrorOf([&] { next.ReadString(QStringLiteral("too long")); }),
             QStringLiteral("Failed to get data for 'too long'"));
    QCOMPARE(next.ReadString(QStringLiteral("was number")), QStringLiteral("now text"));
    QCOMPARE(next.ReadInteger(QStringLiteral("was text")), 6);
    // A closed key writes no text.
    next.CloseKey();
    QCOMPARE(ErrorOf([&] {
               next.WriteStrings({{QStringLiteral("z"), QStringLiteral("a")}});
             }),
             QStringLiteral("Failed to set data for 'z'"));
  }

  void errorsReachTheDefaultReport() {
    const kivo::test::RecordedErrors reports;
    kivo::test::PlantRaw(QStringLiteral("x"), RawKind::OtherType);
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    kivo::RunReportingErrors([&] { key.ReadInteger(QStringLiteral("x")); });
    kivo::RunReportingErrors([&] { key.ReadInteger(QStringLiteral("y")); });
    QCOMPARE(reports.texts, (QStringList{QStringLiteral("Invalid data type for 'x'"),
                                         QStringLiteral("Failed to get data for 'y'")}));
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_GUILESS_MAIN(TestRegistryKey)
#include "test_registry_key.moc"
