// The program's key against a real settings file in a private folder: values written and read
// back, the three error texts, files edited by hand, a write the file system refuses, and a
// damaged file.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <limits>

#include "error_report.h"
#include "file_size_limit.h"
#include "registry_key.h"

using kivo::KivoError;
using kivo::RegistryKey;
using kivo::test::FileSizeLimit;

namespace {

// Collects what is written to standard error while it lives.
class StderrCapture {
 public:
  // If the temporary file can't be opened, QVERIFY returns here with saved_ still -1, so Stop()
  // leaves descriptor 2 alone.
  StderrCapture() {
    QVERIFY(file_.open());
    // Text buffered before the capture has to go to the old target, or it would turn up in the
    // captured text.
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(file_.handle(), 2);
  }
  ~StderrCapture() { Stop(); }
  // The first call restores descriptor 2 and reads the file. Later calls, the destructor's
  // included, find saved_ at -1 and return the same text.
  QString Stop() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
      // Writes through descriptor 2 share this file's offset, which now stands at the end, so
      // reading starts with a rewind.
      file_.seek(0);
      text_ = QString::fromLocal8Bit(file_.readAll());
    }
    return text_;
  }

 private:
  QTemporaryFile file_;
  int saved_ = -1;
  QString text_;
};

// An empty result means the action threw nothing. Exceptions other than KivoError pass through to
// the caller.
QString ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const KivoError& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}

// A missing file and an empty one both give an empty array.
QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fresh temporary folder has no Omtu subfolder, so the path is made first. The bytes are on disk
// on return, because f closes as it goes out of scope.
void WriteFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

}  // namespace

class TestRegistryKey : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs this before each test function and each data row, so every one starts with an
  // empty folder.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // setPath affects only QSettings objects made afterwards, so it has to run before a test opens
    // its key.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_->path());
    file_ = dir_->filePath(QStringLiteral("Omtu/Kivo.conf"));
  }

  void keyLivesInTheUsersConfigFolder() { QCOMPARE(RegistryKey::Location(), file_); }

  // OpenKey(false) reports a missing file by returning false and does not create it. OpenKey(true)
  // creates the file even before a value is written, after which OpenKey(false) succeeds.
  void openingWithoutCreateLeavesAFreshProfileAlone() {
    RegistryKey key;
    QVERIFY(!key.OpenKey(false));
    QVERIFY(!QFile::exists(file_));
    // Reading through a key that failed to open gives the same text as a missing value.
    QCOMPARE(ErrorOf([&] { key.ReadInteger(QStringLiteral("winscore")); }),
             QStringLiteral("Failed to get data for 'winscore'"));
    QVERIFY(key.OpenKey(true));
    QVERIFY(QFile::exists(file_));
    QVERIFY(!key.ValueExists(QStringLiteral("winscore")));
    key.CloseKey();
    QVERIFY(key.OpenKey(false));
  }

  // The values include both ends of the 32-bit range. The file is checked as text too: numbers
  // must stand there as plain signed decimals, one per line.
  void valuesRoundTripAndReadNaturally() {
    const std::vector<std::pair<QString, std::int32_t>> values{
        {QStringLiteral("winscore"), 12},
        {QStringLiteral("speed"), -75},
        {QStringLiteral("x"), std::numeric_limits<std::int32_t>::max()},
        {QStringLiteral("y"), std::numeric_limits<std::int32_t>::min()},
        {QStringLiteral("fromplayer"), 0}};
    {
      RegistryKey key;
      QVERIFY(key.OpenKey(true));
      key.WriteIntegers(values);
      key.WriteInteger(QStringLiteral("AIScore"), 3);
    }
    const QByteArray text = Contents(file_);
    QVERIFY2(text.contains("winscore=12\n"), text.constData());
    QVERIFY2(text.contains("speed=-75\n"), text.constData());
    QVERIFY2(text.contains("AIScore=3\n"), text.constData());

    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    for (const auto& [name, value] : values) QCOMPARE(key.ReadInteger(name), value);
    QCOMPARE(key.ReadInteger(QStringLiteral("AIScore")), 3);
  }

  // Each row is one line placed under [General]. Text that is not a whole decimal number gives the
  // "invalid" error; a number too large for 32 bits, or a name that is absent, gives the "missing"
  // one.
  void handEditedValues_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("value");
    const QString invalid = QStringLiteral("Invalid data type for 'x'");
    const QString missing = QStringLiteral("Failed to get data for 'x'");
    QTest::newRow("number") << QByteArray("x=42") << QString() << 42;
    QTest::newRow("spaces around") << QByteArray("x = 42 ") << QString() << 42;
    QTest::newRow("lowest") << QByteArray("x=-2147483648") << QString() << INT32_MIN;
    // 4294967295 is 2^32 - 1, taken as a bit pattern and read as -1. One more, 4294967296, no
    // longer fits and is refused below.
    QTest::newRow("all 32 bits set") << QByteArray("x=4294967295") << QString() << -1;
    QTest::newRow("text") << QByteArray("x=abc") << invalid << 0;
    QTest::newRow("empty") << QByteArray("x=") << invalid << 0;
    QTest::newRow("fraction") << QByteArray("x=1.5") << invalid << 0;
    QTest::newRow("hex") << QByteArray("x=0x10") << invalid << 0;
    QTest::newRow("minus alone") << QByteArray("x=-") << invalid << 0;
    // QSettings splits an unquoted value at commas, so this arrives as a list and not as one
    // string.
    QTest::newRow("list") << QByteArray("x=1, 2") << invalid << 0;
    QTest::newRow("bytes") << QByteArray("x=@ByteArray(abcd)") << invalid << 0;
    QTest::newRow("beyond 32 bits") << QByteArray("x=4294967296") << missing << 0;
    QTest::newRow("beyond 64 bits") << QByteArray("x=99999999999999999999") << missing << 0;
    QTest::newRow("other value only") << QByteArray("y=5") << missing << 0;
    // The second header ends [General], so this x belongs to Other and the key does not find it.
    QTest::newRow("other section") << QByteArray("[Other]\nx=5") << missing << 0;
  }
  void handEditedValues() {
    QFETCH(QByteArray, line);
    QFETCH(QString, error);
    QFETCH(int, value);
    WriteFile(file_, "[General]\n" + line + "\n");
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    std::int32_t read = 0;
    QCOMPARE(ErrorOf([&] { read = key.ReadInteger(QStringLiteral("x")); }), error);
    // When an error is expected, read was never assigned, so the value column counts only for rows
    // without one.
    if (error.isEmpty()) QCOMPARE(read, value);
  }

  void errorsReachTheDefaultReport() {
    QStringList reports;
    kivo::SetErrorReportSink([&](const QString& text) { reports << text; });
    WriteFile(file_, "[General]\nx=abc\n");
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    kivo::RunReportingErrors([&] { key.ReadInteger(QStringLiteral("x")); });
    // The sink holds a reference to the local list, so it is removed before the list goes out of
    // scope.
    kivo::SetErrorReportSink({});
    QCOMPARE(reports, QStringList{QStringLiteral("Invalid data type for 'x'")});
  }

  // A batch is written whole or not at all: a refusal must leave both the file and the values the
  // open key reports as they were.
  void refusedWriteKeepsTheStoredValues() {
    {
      RegistryKey key;
      QVERIFY(key.OpenKey(true));
      key.WriteIntegers({{QStringLiteral("x"), 1}, {QStringLiteral("y"), 2}});
    }
    const QByteArray before = Contents(file_);

    RegistryKey key;
    QVERIFY(key.OpenKey(true));
    QString error;
    {
      // The limit equals the present size, and the new text needs 20 bytes more: five extra digits
      // each for x and y, and ten bytes for the AIScore line. The limit ends with this block, so
      // the later write can succeed.
      const FileSizeLimit limit(static_cast<rlim_t>(before.size()));
      error = ErrorOf([&] {
        key.WriteIntegers({{QStringLiteral("x"), 100000},
                           {QStringLiteral("y"), 200000},
                           {QStringLiteral("AIScore"), 7}});
      });
    }
    // The error names the first value of the batch.
    QCOMPARE(error, QStringLiteral("Failed to set data for 'x'"));
    QCOMPARE(Contents(file_), before);
    // Asked of the same key, so this shows that the refused 100000 does not linger in memory
    // either.
    QCOMPARE(key.ReadInteger(QStringLiteral("x")), 1);
    QVERIFY(!key.ValueExists(QStringLiteral("AIScore")));

    // The refused values are not written later by a write that succeeds.
    key.WriteInteger(QStringLiteral("winscore"), 9);
    key.CloseKey();
    RegistryKey again;
    QVERIFY(again.OpenKey(false));
    QCOMPARE(again.ReadInteger(QStringLiteral("x")), 1);
    QCOMPARE(again.ReadInteger(QStringLiteral("y")), 2);
    QVERIFY(!again.ValueExists(QStringLiteral("AIScore")));
    QCOMPARE(again.ReadInteger(QStringLiteral("winscore")), 9);
    // Nothing is left beside the file.
    QCOMPARE(QDir(QFileInfo(file_).path()).entryList(QDir::Files),
             QStringList{QStringLiteral("Kivo.conf")});
  }

  void unreachableStore() {
    // A plain file where the folder should be: the key cannot be created.
    WriteFile(dir_->filePath(QStringLiteral("Omtu")), "not a folder");
    RegistryKey key;
    QVERIFY(!key.OpenKey(true));
    // OpenKey only returned false; the exception comes with the first write through the unopened
    // key.
    QCOMPARE(ErrorOf([&] { key.WriteInteger(QStringLiteral("winscore"), 5); }),
             QStringLiteral("Failed to set data for 'winscore'"));
  }

  // Reading a damaged file makes no copy. The first write does, before the file is replaced, and
  // reports it on standard error.
  void damagedFileIsKeptBeforeItIsWritten() {
    const QByteArray damaged = "[General]\nx=5\nthis line is not a setting\ny=3\n";
    WriteFile(file_, damaged);
    StderrCapture err;
    {
      // A first key only reads; QSettings then shares its parsed copy of the file with the
      // next key, which must still know the file is damaged.
      RegistryKey reader;
      QVERIFY(reader.OpenKey(false));
      QCOMPARE(reader.ReadInteger(QStringLiteral("x")), 5);
      QVERIFY(!QFile::exists(file_ + QStringLiteral(".damaged")));
    }
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    key.WriteInteger(QStringLiteral("winscore"), 7);
    // By now the file is whole again, so this write must add neither a copy nor a message; the
    // count of 1 below checks that.
    key.WriteInteger(QStringLiteral("winscore"), 8);
    const QString said = err.Stop();

    QCOMPARE(Contents(file_ + QStringLiteral(".damaged")), damaged);
    QVERIFY2(said.contains(file_ + QStringLiteral(".damaged")), qPrintable(said));
    QCOMPARE(said.count(QStringLiteral("kept a copy")), 1);
    // The rewritten file is whole again and keeps what could be read.
    QSettings check(file_, QSettings::IniFormat);
    // QSettings may put off parsing a section until its keys are asked for, so the status is read
    // only after listing them all.
    check.allKeys();
    QCOMPARE(check.status(), QSettings::NoError);
    // y stands after the broken line, so reading must have gone on past it.
    QCOMPARE(key.ReadInteger(QStringLiteral("y")), 3);
    QCOMPARE(key.ReadInteger(QStringLiteral("winscore")), 8);

    // A second damaged file does not replace the first copy.
    key.CloseKey();
    // The damage is now a header without its closing bracket. As .damaged is taken, the copy goes
    // to .damaged-2.
    WriteFile(file_, "[General\nwinscore=8\n");
    QVERIFY(key.OpenKey(false));
    key.WriteInteger(QStringLiteral("winscore"), 9);
    QCOMPARE(Contents(file_ + QStringLiteral(".damaged")), damaged);
    QCOMPARE(Contents(file_ + QStringLiteral(".damaged-2")), QByteArray("[General\nwinscore=8\n"));
  }

  // The file is whole when the key opens, so a check made only at opening would miss this damage.
  // The copy must hold the bytes on disk at the write.
  void damageMadeWhileOpenIsFoundAtTheWrite() {
    WriteFile(file_, "[General]\nx=5\n");
    RegistryKey key;
    QVERIFY(key.OpenKey(false));
    const QByteArray damaged = "[General]\nx=5\nbroken\n";
    WriteFile(file_, damaged);
    StderrCapture err;
    key.WriteInteger(QStringLiteral("winscore"), 4);
    err.Stop();
    QCOMPARE(Contents(file_ + QStringLiteral(".damaged")), damaged);
  }

 private:
  // Assigning a new folder in init() destroys the previous one, which deletes its files.
  std::unique_ptr<QTemporaryDir> dir_;
  QString file_;
};

QTEST_GUILESS_MAIN(TestRegistryKey)
#include "test_registry_key.moc"
