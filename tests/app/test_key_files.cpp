// Settings files as people really leave them, driven through what the player uses: the game
// window's "Save Game" and "Load Game" and the settings window's "Points to win." field. For
// each file: what the player sees (the winning score at start, the match after a load, the
// error boxes) and what the folder holds afterwards.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <functional>
#include <optional>

#include "file_contents.h"
#include "file_size_limit.h"
#include "kivo_main.h"
#include "kivo_settings.h"
#include "message_box.h"
#include "private_settings.h"
#include "registry_key.h"
#include "stderr_capture.h"

using kivo::Match;

namespace {

const QByteArray kMatch =
    "x=100\ny=200\nspeed=-75\nslope=3\nAIpos=-40\nPlayerpos=60\nAIScore=3\nPlayerScore=4\n"
    "difficulty=2\nfromplayer=1\n";
const QByteArray kFile = "[General]\nwinscore=12\n" + kMatch;

// The player's side of the program: the game window after start (scene built, not in front),
// its settings window, and the boxes that would have been shown.
struct Player {
  Player() : frm(keys), settings(&frm) {
    kivo::SetMessageBoxResponder([this](kivo::BoxKind kind, const QString& text) {
      (kind == kivo::BoxKind::Error ? errors : messages) << text;
      return false;
    });
    frm.Form17 = &settings;
    [this] { QTRY_VERIFY(frm.match.Ball); }();
  }
  ~Player() {
    frm.Timer1->stop();
    kivo::SetMessageBoxResponder({});
  }
  Match& m() { return frm.match; }

  kivo::KeyboardStateTracker keys;
  Tfrm frm;
  TForm17 settings;
  QStringList errors;
  QStringList messages;
};

enum class Place { File, Symlink, ReadOnlyFile, ReadOnlyFolder, Directory, SizeLimit, Leftovers };

struct Case {
  const char* name;
  QByteArray file;
  Place place = Place::File;
  int winScoreAtStart = 12;
  QString loadError;         // empty: the saved match comes back
  QString writeError;        // for Save Game; "winscore" for the field
  bool damagedCopy = false;  // a successful write keeps the damaged file aside
  bool cannotOpen = false;   // a load and a winning score's write do nothing, silently
};

QString Refused(const char* name) {
  return QStringLiteral("Failed to set data for '%1'").arg(name);
}

QList<Case> MakeCases() {
  const QByteArray lines2MiB = [] {
    QByteArray b;
    for (int i = 0; b.size() < 2 * 1024 * 1024; ++i) b += "value" + QByteArray::number(i) + "=1\n";
    return b;
  }();
  const QString refused = Refused("x");
  QList<Case> c;
  const auto row = [&c](const char* name, const QByteArray& file,
                        Place place = Place::File) -> Case& {
    Case added;
    added.name = name;
    added.file = file;
    added.place = place;
    c.append(added);
    return c.back();
  };
  row("garbage bytes", "[General]\nwinscore=12\n\x93\xff\xfe\x01garbage\n" + kMatch).damagedCopy =
      true;
  row("byte-order mark", "\xEF\xBB\xBF" + kFile);
  row("NUL byte", kFile + QByteArray("ju\0nk\n", 6)).damagedCopy = true;
  Case& list = row("list value", QByteArray(kFile).replace("AIScore=3", "AIScore=1, 2"));
  list.loadError = QStringLiteral("Invalid data type for 'AIScore'");
  list.damagedCopy = true;
  row("list of another type beside", kFile + "k=@x, b\n").damagedCopy = true;
  Case& variant = row(
      "@Variant", QByteArray(kFile).replace("difficulty=2", "difficulty=@Variant(\\0\\0\\0\\x2)"));
  variant.loadError = QStringLiteral("Invalid data type for 'difficulty'");
  variant.damagedCopy = true;
  Case& huge = row("huge number", QByteArray(kFile).replace("speed=-75", "speed=99999999999"));
  huge.loadError = QStringLiteral("Failed to get data for 'speed'");
  huge.damagedCopy = true;
  Case& large = row("2 MiB of lines", kFile + lines2MiB);  // too large: not read, started afresh
  large.winScoreAtStart = 5;
  large.loadError = QStringLiteral("Failed to get data for 'y'");
  large.damagedCopy = true;
  row("symbolic link", kFile, Place::Symlink);
  row("read-only file", kFile, Place::ReadOnlyFile).writeError = refused;
  row("read-only folder", kFile, Place::ReadOnlyFolder).writeError = refused;
  Case& directory = row("directory in place of the file", {}, Place::Directory);
  directory.winScoreAtStart = 5;
  directory.writeError = refused;
  directory.cannotOpen = true;
  row("full disk (file-size limit)", kFile, Place::SizeLimit).writeError = refused;
  row("a save killed part-way", kFile, Place::Leftovers);
  return c;
}

const QList<Case>& Cases() {
  static const QList<Case> cases = MakeCases();
  return cases;
}

void AddRows() {
  QTest::addColumn<int>("row");
  const QList<Case>& cases = Cases();
  for (int i = 0; i < cases.size(); ++i) QTest::newRow(cases[i].name) << i;
}

struct MatchState {
  kivo::TPoint pos;
  double speed, slope;
  std::int32_t aiPos, playerPos, aiScore, playerScore;
  std::uint8_t difficulty;
  bool fromPlayer, running;
  bool operator==(const MatchState&) const = default;
};

MatchState StateOf(const Match& m) {
  return {m.Ball->GetPos(), m.Ball->Speed,       m.Ball->Slope, m.AISide->Pos, m.PlayerSide->Pos,
          m.AISide->Score,  m.PlayerSide->Score, m.Difficulty,  m.FromPlayer,  m.Ball->Running};
}

using kivo::test::Contents;
const auto Write = kivo::test::WriteFile;

}  // namespace

class TestStoreFiles : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    kivo::test::UsePrivateSettings(dir_);
    folder_ = dir_->filePath(QStringLiteral("Omtu"));
    file_ = folder_ + QStringLiteral("/Kivo.conf");
    QVERIFY(QDir().mkpath(folder_));
  }
  void cleanup() {
    ::chmod(QFile::encodeName(folder_).constData(), 0755);
    limit_.reset();
  }

  void loadGame_data() { AddRows(); }
  void loadGame() {
    const Case c = Prepare();
    Player p;
    QCOMPARE(p.m().WinScore, c.winScoreAtStart);
    QCOMPARE(p.errors, QStringList());
    p.m().Ball->SetPos({150, 90});
    p.m().AISide->Score = 1;
    p.m().Ball->Running = true;
    const MatchState before = StateOf(p.m());
    const QStringList folder = Folder();
    Limit(c);
    p.frm.LoadGame1->trigger();
    limit_.reset();

    if (c.cannotOpen) {
      QCOMPARE(p.errors, QStringList());
      QVERIFY(StateOf(p.m()) == before);  // not even paused
    } else if (!c.loadError.isEmpty()) {
      QCOMPARE(p.errors, QStringList{c.loadError});
      MatchState paused = before;
      paused.running = false;
      QVERIFY(StateOf(p.m()) == paused);
    } else {
      QCOMPARE(p.errors, QStringList());
      QVERIFY(!p.m().Ball->Running);
      QCOMPARE(p.m().Ball->GetPos(), (kivo::TPoint{100, 200}));
      QCOMPARE(p.m().AISide->Score, 3);
      QCOMPARE(p.m().PlayerSide->Score, 4);
      QCOMPARE(int(p.m().Difficulty), 2);
    }
    QCOMPARE(Folder(), folder);  // a load writes nothing
  }

  void saveGame_data() { AddRows(); }
  void saveGame() {
    const Case c = Prepare();
    Player p;
    p.m().Ball->SetPos({321, 123});
    p.m().AISide->Score = 2;
    p.m().PlayerSide->Score = 1;
    CheckWrite(c, p, c.writeError, [&] { p.frm.SaveGame1->trigger(); });
    if (!c.writeError.isEmpty()) return;
    kivo::RegistryKey key;
    QVERIFY(key.OpenKey(false));
    QCOMPARE(key.ReadInteger(QStringLiteral("x")), 321);
    QCOMPARE(key.ReadInteger(QStringLiteral("AIScore")), 2);
    // What could be read before is still there.
    QCOMPARE(key.ValueExists(QStringLiteral("winscore")), c.winScoreAtStart == 12);
  }

  void winScoreField_data() { AddRows(); }
  void winScoreField() {
    const Case c = Prepare();
    Player p;
    p.settings.SpinEdit1->setFocus();
    QTest::keyClick(p.settings.SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    const bool refused = !c.writeError.isEmpty() && !c.cannotOpen;
    CheckWrite(c, p, refused ? Refused("winscore") : QString(),
               [&] { QTest::keyClicks(p.settings.SpinEdit1, QStringLiteral("7")); });
    QCOMPARE(p.m().WinScore, 7);  // in force for this run, stored or not
    if (!c.writeError.isEmpty()) return;
    kivo::RegistryKey key;
    QVERIFY(key.OpenKey(false));
    QCOMPARE(key.ReadInteger(QStringLiteral("winscore")), 7);
  }

  // A damaged file whose rewrite is refused, and then done: one copy of it, not two.
  void refusedRewriteOfADamagedFileKeepsOneCopy() {
    const QByteArray damaged = "[General]\nbroken\n";
    Write(file_, damaged);
    Player p;
    kivo::test::StderrCapture err;
    {
      // The copy fits, the clean file with the ten values does not.
      const kivo::test::FileSizeLimit limit(static_cast<rlim_t>(damaged.size()));
      p.frm.SaveGame1->trigger();
    }
    QCOMPARE(p.errors, QStringList{Refused("x")});
    QCOMPARE(Contents(file_), damaged);
    p.frm.SaveGame1->trigger();
    QCOMPARE(p.errors.size(), 1);
    err.Stop();
    QCOMPARE(Folder(), (QStringList{"Kivo.conf", "Kivo.conf.damaged"}));
    QCOMPARE(Contents(file_ + QStringLiteral(".damaged")), damaged);
    QVERIFY(Contents(file_).contains("\nx="));
  }

 private:
  // Lays out the folder as the row says and returns the row.
  Case Prepare() {
    QFETCH(int, row);
    const Case c = Cases().at(row);
    switch (c.place) {
      case Place::File:
      case Place::SizeLimit:
        Write(file_, c.file);
        // Not what a new file gets, so that a rewrite is seen to keep it.
        QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        break;
      case Place::Symlink: {
        const QString target = dir_->filePath(QStringLiteral("dotfiles/kivo.ini"));
        Write(target, c.file);
        [&] { QVERIFY(QFile::link(QStringLiteral("../dotfiles/kivo.ini"), file_)); }();
        break;
      }
      case Place::ReadOnlyFile:
        Write(file_, c.file);
        QFile::setPermissions(file_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        break;
      case Place::ReadOnlyFolder:
        Write(file_, c.file);
        ::chmod(QFile::encodeName(folder_).constData(), 0555);
        break;
      case Place::Directory:
        QDir().mkpath(file_);
        break;
      case Place::Leftovers: {
        Write(file_, c.file);
        // A save of another process killed part-way: the lock taken, the new file half written.
        const pid_t child = ::fork();
        if (child == 0) {
          const int folder = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY);
          ::flock(folder, LOCK_EX | LOCK_NB);
          QSaveFile draft(file_);
          if (draft.open(QIODevice::WriteOnly)) draft.write("[General]\nx=1");
          draft.flush();
          ::raise(SIGKILL);
        }
        int status = 0;
        [&] { QVERIFY(child > 0 && ::waitpid(child, &status, 0) == child); }();
        break;
      }
    }
    return c;
  }

  void Limit(const Case& c) {
    if (c.place == Place::SizeLimit) limit_.emplace(16);
  }

  QStringList Folder() const {
    return QDir(folder_).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }

  // Runs a write the player makes; a refused one shows `error` and leaves the folder byte for
  // byte, an accepted one leaves the file (and the damaged file's copy) and nothing else.
  void CheckWrite(const Case& c, Player& p, const QString& error,
                  const std::function<void()>& write) {
    const QStringList before = Folder();
    const QByteArray contents = Contents(file_);
    // Taken now: QFileInfo looks at the file when first asked.
    const bool existed = QFileInfo(file_).isFile();
    const QFile::Permissions permissions = QFileInfo(file_).permissions();
    kivo::test::StderrCapture err;
    Limit(c);
    write();
    limit_.reset();
    const QString said = err.Stop();
    if (!error.isEmpty()) {
      QCOMPARE(p.errors, QStringList{error});
      QCOMPARE(Folder(), before);
      QCOMPARE(Contents(file_), contents);
      QCOMPARE(QFileInfo(file_).permissions(), permissions);
      return;
    }
    QCOMPARE(p.errors, QStringList());
    if (existed) QCOMPARE(QFileInfo(file_).permissions(), permissions);
    QStringList expected{QStringLiteral("Kivo.conf")};
    if (c.damagedCopy) expected << QStringLiteral("Kivo.conf.damaged");
    QCOMPARE(Folder(), expected);
    QCOMPARE(said.contains(QStringLiteral("Kivo.conf.damaged")), c.damagedCopy);
    if (c.damagedCopy) QCOMPARE(Contents(file_ + QStringLiteral(".damaged")), c.file);
    if (c.place == Place::Symlink) {
      QVERIFY(QFileInfo(file_).isSymLink());
      QCOMPARE(
          QDir(dir_->filePath(QStringLiteral("dotfiles"))).entryList(QDir::Files | QDir::Hidden),
          QStringList{QStringLiteral("kivo.ini")});
    }
  }

  std::unique_ptr<QTemporaryDir> dir_;
  QString folder_;
  QString file_;
  std::optional<kivo::test::FileSizeLimit> limit_;
};

QTEST_MAIN(TestStoreFiles)
#include "test_key_files.moc"
