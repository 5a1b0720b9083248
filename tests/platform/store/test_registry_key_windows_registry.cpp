// The program's key in the Windows registry, against the real registry (under Wine in CI): where
// it lives, values of every type as another program may leave them, REG_DWORD writes, a refused
// list of writes that leaves every value as it was, and a key deleted while open. (What every
// backend does is test_registry_key's.)
#include <QtTest>
#include <limits>

#include "recorded_errors.h"
#include "registry_key.h"
#include "win32.h"

using kivo::RegistryKey;
using kivo::test::ErrorOf;

namespace {

const wchar_t* Wide(const QString& text) { return reinterpret_cast<const wchar_t*>(text.utf16()); }

// The test's own key under HKEY_CURRENT_USER, apart from the program's.
const QString kKey =
    QStringLiteral("Software\\Omtu\\KivoTests\\test_registry_key_windows_registry");

// A value as the registry holds it.
struct Raw {
  bool exists = false;
  DWORD type = REG_NONE;
  QByteArray data;
};

Raw Query(const QString& name) {
  Raw raw;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(kKey), 0, KEY_READ, &key) != ERROR_SUCCESS) return raw;
  DWORD size = 0;
  if (RegQueryValueExW(key, Wide(name), nullptr, &raw.type, nullptr, &size) == ERROR_SUCCESS) {
    raw.data.resize(static_cast<qsizetype>(size));
    raw.exists = RegQueryValueExW(key, Wide(name), nullptr, &raw.type,
                                  reinterpret_cast<BYTE*>(raw.data.data()), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return raw;
}

void Put(const QString& name, DWORD type, const QByteArray& data) {
  HKEY key = nullptr;
  QCOMPARE(RegCreateKeyExW(HKEY_CURRENT_USER, Wide(kKey), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &key, nullptr),
           LONG(ERROR_SUCCESS));
  QCOMPARE(RegSetValueExW(key, Wide(name), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size())),
           LONG(ERROR_SUCCESS));
  RegCloseKey(key);
}

QByteArray Dword(std::uint32_t value) {
  return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// UTF-16 text with its closing NUL, as REG_SZ holds it.
QByteArray Text(const QString& text) {
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2);
}

}  // namespace

class TestRegistryKeyWindows : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    qputenv("KIVO_REGISTRY_KEY", kKey.toUtf8());
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(kKey));
  }
  void cleanupTestCase() { RegDeleteTreeW(HKEY_CURRENT_USER, Wide(kKey)); }

  void keyLivesUnderTheCurrentUser() {
    QCOMPARE(RegistryKey::Location(), QStringLiteral("HKEY_CURRENT_USER\\") + kKey);
    qunsetenv("KIVO_REGISTRY_KEY");
    QCOMPARE(RegistryKey::Location(), QStringLiteral("HKEY_CURRENT_USER\\Software\\Omtu\\Kivo"));
  }

  // What a read of "x" gives for each kind of value another program may have left.
  void valuesOfEveryType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("value");
    const QString invalid = QStringLiteral("Invalid data type for 'x'");
    const QString missing = QStringLiteral("Failed to get data for 'x'");
    QTest::newRow("REG_DWORD") << int(REG_DWORD) << Dword(42) << QString() << 42;
    QTest::newRow("REG_DWORD, all bits set")
        << int(REG_DWORD) << Dword(0xFFFFFFFF) << QString() << -1;
    QTest::newRow("REG_DWORD, lowest")
        << int(REG_DWORD) << Dword(0x80000000) << QString() << std::numeric_limits<int>::min();
    QTest::newRow("REG_DWORD of two bytes")
        << int(REG_DWORD) << QByteArray("\x07\x01", 2) << QString() << 0x107;
    QTest::newRow("REG_SZ of 4 bytes") << int(REG_SZ) << Text(QStringLiteral("7")) << invalid << 0;
    QTest::newRow("REG_SZ longer") << int(REG_SZ) << Text(QStringLiteral("42")) << missing << 0;
    QTest::newRow("REG_BINARY of 4 bytes") << int(REG_BINARY) << Dword(42) << invalid << 0;
    QTest::newRow("REG_DWORD_BIG_ENDIAN")
        << int(REG_DWORD_BIG_ENDIAN) << QByteArray("\0\0\0\x2a", 4) << invalid << 0;
    QTest::newRow("REG_QWORD") << int(REG_QWORD) << QByteArray(8, '\0') << missing << 0;
    QTest::newRow("REG_NONE, empty") << int(REG_NONE) << QByteArray() << invalid << 0;
  }
  void valuesOfEveryType() {
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QFETCH(QString, error);
    QFETCH(int, value);
    Put(QStringLiteral("x"), DWORD(type), data);
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    QVERIFY(key.ValueExists(QStringLiteral("x")));
    std::int32_t read = 0;
    QCOMPARE(ErrorOf([&] { read = key.ReadInteger(QStringLiteral("x")); }), error);
    if (error.isEmpty()) QCOMPARE(read, value);
    QCOMPARE(ErrorOf([&] { key.ReadInteger(QStringLiteral("y")); }),
             QStringLiteral("Failed to get data for 'y'"));
  }

  // Writes are REG_DWORD of 4 bytes whatever was there before, and another program's change is
  // seen by the next read of an open key.
  void writesAreDwords() {
    Put(QStringLiteral("speed"), REG_SZ, Text(QStringLiteral("fast")));
    RegistryKey key;
    QVERIFY(key.OpenKey(true));
    key.WriteIntegers({{QStringLiteral("speed"), -75},
                       {QStringLiteral("y"), std::numeric_limits<std::int32_t>::min()},
                       {QStringLiteral("winscore"), 12}});
    const Raw speed = Query(QStringLiteral("speed"));
    QVERIFY(speed.exists);
    QCOMPARE(speed.type, DWORD(REG_DWORD));
    QCOMPARE(speed.data, Dword(static_cast<std::uint32_t>(-75)));
    QCOMPARE(Query(QStringLiteral("y")).data, Dword(0x80000000));
    QCOMPARE(key.ReadInteger(QStringLiteral("winscore")), 12);
    Put(QStringLiteral("winscore"), REG_DWORD, Dword(30));
    QCOMPARE(key.ReadInteger(QStringLiteral("winscore")), 30);
  }

  // A list whose fifth write the registry refuses (a name longer than it allows) leaves every
  // value of the list as it was: a number, a text, and a value that did not exist; the error
  // names the refused value, and the sixth is never written.
  void refusedListChangesNothing() {
    Put(QStringLiteral("x"), REG_DWORD, Dword(1));
    Put(QStringLiteral("y"), REG_SZ, Text(QStringLiteral("a")));
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    const QString tooLong(20000, QLatin1Char('n'));
    QCOMPARE(ErrorOf([&] {
               key.WriteIntegers({{QStringLiteral("x"), 2},
                                  {QStringLiteral("y"), 3},
                                  {QStringLiteral("AIScore"), 4},
                                  {QStringLiteral("x"), 5},
                                  {tooLong, 6},
                                  {QStringLiteral("winscore"), 7}});
             }),
             RegistryKey::FailedToSetData(tooLong));
    const Raw x = Query(QStringLiteral("x"));
    QCOMPARE(x.type, DWORD(REG_DWORD));
    QCOMPARE(x.data, Dword(1));
    const Raw y = Query(QStringLiteral("y"));
    QCOMPARE(y.type, DWORD(REG_SZ));
    QCOMPARE(y.data, Text(QStringLiteral("a")));
    QVERIFY(!Query(QStringLiteral("AIScore")).exists);
    QVERIFY(!Query(QStringLiteral("winscore")).exists);
  }

  // Another program deletes the key while the game holds it open.
  void keyDeletedWhileOpen() {
    RegistryKey key;
    QVERIFY(key.OpenKey(true));
    key.WriteInteger(QStringLiteral("winscore"), 7);
    QCOMPARE(RegDeleteTreeW(HKEY_CURRENT_USER, Wide(kKey)), LONG(ERROR_SUCCESS));
    QCOMPARE(ErrorOf([&] { key.WriteInteger(QStringLiteral("winscore"), 8); }),
             QStringLiteral("Failed to set data for 'winscore'"));
    QCOMPARE(ErrorOf([&] { key.ReadInteger(QStringLiteral("winscore")); }),
             QStringLiteral("Failed to get data for 'winscore'"));
    QVERIFY(!key.OpenKey(false));
    QVERIFY(key.OpenKey(true));
    key.WriteInteger(QStringLiteral("winscore"), 9);
    QCOMPARE(Query(QStringLiteral("winscore")).data, Dword(9));
  }
};

QTEST_GUILESS_MAIN(TestRegistryKeyWindows)
#include "test_registry_key_windows_registry.moc"
