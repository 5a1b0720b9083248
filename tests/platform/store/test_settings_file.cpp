// The program's key as a settings file, in a private folder: where it lives, files of the
// earlier QSettings store, values edited by hand and what a rewrite keeps of them, and a save
// that meets another one in progress. (What every backend does is test_registry_key's.)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

#include "error_report.h"
#include "file_contents.h"
#include "private_settings.h"
#include "recorded_errors.h"
#include "registry_key.h"
#include "settings_file.h"
#include "stderr_capture.h"

using kivo::RegistryKey;
using kivo::test::Contents;
using kivo::test::ErrorOf;
using kivo::test::WriteFile;

class TestSettingsFile : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    kivo::test::UsePrivateSettings(dir_);
    file_ = dir_->filePath(QStringLiteral("Omtu/Kivo.conf"));
  }

  // The file the earlier store kept through QSettings, which its users already have.
  void keyLivesWhereQSettingsKeptIt() {
    QCOMPARE(RegistryKey::Location(), file_);
    const QSettings earlier(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Omtu"),
                            QStringLiteral("Kivo"));
    QCOMPARE(earlier.fileName(), file_);
  }

  // Files go both ways between the earlier QSettings store and this one.
  void filesOfTheEarlierStoreLoadTheSame() {
    const std::vector<std::pair<QString, std::int32_t>> values{
        {QStringLiteral("winscore"), 12},
        {QStringLiteral("speed"), -75},
        {QStringLiteral("x"), std::numeric_limits<std::int32_t>::max()},
        {QStringLiteral("y"), std::numeric_limits<std::int32_t>::min()},
        {QStringLiteral("fromplayer"), 0}};
    {
      QDir().mkpath(QFileInfo(file_).path());
      QSettings earlier(file_, QSettings::IniFormat);
      for (const auto& [name, value] : values) earlier.setValue(name, value);
    }
    {
      RegistryKey key;
      QVERIFY(key.OpenKey(false));
      for (const auto& [name, value] : values) QCOMPARE(key.ReadInteger(name), value);
      key.WriteIntegers({{QStringLiteral("AIScore"), 3}, {QStringLiteral("speed"), 75}});
    }
    const QByteArray text = Contents(file_);
    QVERIFY2(text.startsWith("[General]\n"), text.constData());
    QVERIFY2(text.contains("\nspeed=75\n") && text.contains("\nAIScore=3\n"), text.constData());
    QSettings earlier(file_, QSettings::IniFormat);
    QCOMPARE(earlier.status(), QSettings::NoError);
    QCOMPARE(earlier.value(QStringLiteral("AIScore")).toInt(), 3);
    QCOMPARE(earlier.value(QStringLiteral("speed")).toInt(), 75);
    QCOMPARE(earlier.value(QStringLiteral("y")).toInt(), std::numeric_limits<std::int32_t>::min());
  }

  // What a read of "x" gives, and whether a rewrite would lose something (then the file is
  // copied aside first).
  void handEditedValues_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("damaged");
    const QString invalid = QStringLiteral("Invalid data type for 'x'");
    const QString missing = QStringLiteral("Failed to get data for 'x'");
    const auto row = [](const char* name, const QByteArray& line, const QString& error, int value,
                        bool damaged) {
      QTest::newRow(name) << "[General]\n" + line + "\n" << error << value << damaged;
    };
    row("number", "x=42", {}, 42, false);
    row("spaces around", "x = 42 ", {}, 42, false);
    row("quoted", "x=\"42\"", {}, 42, false);
    row("leading zeros", "x=007", {}, 7, false);
    row("lowest", "x=-2147483648", {}, INT32_MIN, false);
    row("all 32 bits set", "x=4294967295", {}, -1, false);
    row("comment and blank line", "; kept\n\nx=1", {}, 1, false);
    row("given twice: the last counts", "x=1\nx=2", {}, 2, true);
    row("text", "x=abc", invalid, 0, true);
    row("quoted text: kept", "x=\"abc\"", invalid, 0, false);
    row("quoted text, escapes", "x=\"a\\\\b\\\"c\\x41\"", invalid, 0, false);
    row("quoted text, unknown escape", "x=\"a\\qb\"", invalid, 0, true);
    row("quoted text, cut escape", "x=\"a\\x4\"", invalid, 0, true);
    row("quoted text, bare quote", "x=\"a\"b\"", invalid, 0, true);
    row("empty", "x=", invalid, 0, true);
    row("fraction", "x=1.5", invalid, 0, true);
    row("hex", "x=0x10", invalid, 0, true);
    row("plus sign", "x=+5", invalid, 0, true);
    row("minus alone", "x=-", invalid, 0, true);
    row("list", "x=1, 2", invalid, 0, true);
    row("list of another type", "x=@x, b", invalid, 0, true);
    row("bytes", "x=@ByteArray(abcd)", invalid, 0, true);
    row("variant", "x=@Variant(\\0\\0\\0\\x7f)", invalid, 0, true);
    row("beyond 32 bits", "x=4294967296", missing, 0, true);
    row("below 32 bits", "x=-2147483649", missing, 0, true);
    row("beyond 64 bits", "x=99999999999999999999", missing, 0, true);
    row("digits then text", "x=99999999999999999999a", invalid, 0, true);
    row("other value only", "y=5", missing, 0, false);
    row("garbage line beside", "x=5\n\x93\xff junk", {}, 5, true);
    row("NUL in a line beside", QByteArray("x=5\nab\0c", 9), {}, 5, true);
    row("NUL in the line", QByteArray("x=5\0", 4), missing, 0, true);
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF[General]\nx=5\n") << QString() << 5 << false;
    QTest::newRow("no header, CRLF") << QByteArray("x=5\r\ny=6\r\n") << QString() << 5 << false;
    QTest::newRow("header in lower case")
        << QByteArray("[general]\nx=5\n") << QString() << 5 << false;
    QTest::newRow("other section")
        << QByteArray("[General]\n[Other]\nx=5\n") << missing << 0 << true;
  }
  void handEditedValues() {
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    QFETCH(int, value);
    QFETCH(bool, damaged);
    WriteFile(file_, file);
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    std::int32_t read = 0;
    QCOMPARE(ErrorOf([&] { read = key.ReadInteger(QStringLiteral("x")); }), error);
    if (error.isEmpty()) QCOMPARE(read, value);
    QCOMPARE(kivo::settings_file::Parse(file).damaged, damaged);
  }

  // A rewrite keeps the comments, the readable values in their places and their order (a value
  // given twice at its last line), and adds the new ones at the end; the damaged file is
  // kept aside.
  void rewriteKeepsWhatCouldBeRead() {
    const QByteArray damaged =
        "\xEF\xBB\xBF; edited by hand\n[General]\nx = 5\njunk\nspeed=abc\ny=1\n\nAIScore=2\ny=2\n";
    WriteFile(file_, damaged);
    kivo::test::StderrCapture err;
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    key.WriteIntegers({{QStringLiteral("AIScore"), 4}, {QStringLiteral("winscore"), 9}});
    const QString said = err.Stop();
    QCOMPARE(Contents(file_),
             QByteArray("; edited by hand\n[General]\nx=5\n\nAIScore=4\ny=2\nwinscore=9\n"));
    QCOMPARE(Contents(file_ + QStringLiteral(".damaged")), damaged);
    QVERIFY2(said.contains(file_ + QStringLiteral(".damaged")), qPrintable(said));
    QVERIFY(!key.ValueExists(QStringLiteral("speed")));
  }

  // One copy for each damaged content: a new damage gets the next name, a damage already kept
  // gets none.
  void damagedCopiesAreKeptOncePerContent() {
    const QByteArray first = "[General]\nbroken\n";
    const QByteArray second = "[General\nx=1\n";
    kivo::test::StderrCapture err;
    for (const QByteArray& damaged : {first, second, first}) {
      WriteFile(file_, damaged);
      RegistryKey key;
      QVERIFY(key.OpenKey(false));
      key.WriteInteger(QStringLiteral("winscore"), 7);
    }
    QCOMPARE(err.Stop().count(QStringLiteral("kept a copy")), 2);
    QCOMPARE(Contents(file_ + QStringLiteral(".damaged")), first);
    QCOMPARE(Contents(file_ + QStringLiteral(".damaged-2")), second);
    QCOMPARE(QDir(QFileInfo(file_).path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
  }

  // Another process saving right now holds the folder locked: this save is refused at once,
  // never made to wait, and leaves the file alone.
  void saveInProgressElsewhereRefusesWithoutWaiting() {
    WriteFile(file_, "[General]\nx=1\n");
    const QByteArray folder = QFile::encodeName(QFileInfo(file_).path());
    const int other = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(other >= 0);
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    QCOMPARE(ErrorOf([&] { key.WriteInteger(QStringLiteral("x"), 2); }),
             QStringLiteral("Failed to set data for 'x'"));
    QCOMPARE(Contents(file_), QByteArray("[General]\nx=1\n"));
    ::close(other);  // that save ended
    key.WriteInteger(QStringLiteral("x"), 2);
    QCOMPARE(Contents(file_), QByteArray("[General]\nx=2\n"));
    QCOMPARE(QDir(QFileInfo(file_).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Kivo.conf")});
  }

  // The file changed by someone else while the key is open: the write starts from what is
  // there now.
  void changeMadeWhileOpenIsKept() {
    WriteFile(file_, "[General]\nx=5\n");
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    WriteFile(file_, "[General]\nx=5\ny=7\n");
    key.WriteInteger(QStringLiteral("winscore"), 4);
    QCOMPARE(Contents(file_), QByteArray("[General]\nx=5\ny=7\nwinscore=4\n"));
  }

  void unreachableStore() {
    // A plain file where the folder should be: the key cannot be created.
    WriteFile(dir_->filePath(QStringLiteral("Omtu")), "not a folder");
    RegistryKey key;
    QVERIFY(!key.OpenKey(true));
    QCOMPARE(ErrorOf([&] { key.WriteInteger(QStringLiteral("winscore"), 5); }),
             QStringLiteral("Failed to set data for 'winscore'"));
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString file_;
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
