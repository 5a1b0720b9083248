#include "registry_key.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSettings>
#include <QVariant>
#include <cstdio>
#include <limits>

#include "error_report.h"

namespace kivo {

namespace {

const QString kOrganisation = QStringLiteral("Omtu");
const QString kApplication = QStringLiteral("Kivo");

std::unique_ptr<QSettings> NewSettings() {
  auto s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                                       kApplication);
  // Only the user's own key counts: no system-wide or organisation-wide file supplies values.
  s->setFallbacksEnabled(false);
  return s;
}

[[noreturn]] void Fail(const QString& text) { throw KivoError(text.toStdString()); }

// A damaged settings file as it was when found: the same path with other contents is another
// file.
struct DamagedFile {
  qint64 size = -1;
  QDateTime modified;
  bool copyKept = false;
};

QHash<QString, DamagedFile>& DamagedFiles() {
  static QHash<QString, DamagedFile> files;
  return files;
}

bool SameContents(const DamagedFile& d, const QFileInfo& now) {
  return d.size == now.size() && d.modified == now.lastModified();
}

// Lines QSettings cannot read and drops when it next writes the file: a section header without
// its "]", or a line that is neither a comment (";") nor a value ("name=...").
bool HasUnreadableLines(const QByteArray& data) {
  for (QByteArray line : data.split('\n')) {
    line = line.trimmed();
    if (line.startsWith("\xEF\xBB\xBF")) line = line.sliced(3).trimmed();  // UTF-8 mark
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (line.startsWith('[') ? !line.contains(']') : !line.contains('=')) return true;
  }
  return false;
}

// Notes the file behind `s` when it is damaged. QSettings shares one parsed copy of a file
// between all its objects in a process and tells a parse error only to the object that happened
// to read the file, so its status alone cannot be trusted: the file is looked at as well.
void NoteDamage(QSettings& s) {
  s.allKeys();  // the INI backend parses sections only when they are first used
  const QString path = s.fileName();
  const QFileInfo info(path);
  const auto known = DamagedFiles().constFind(path);
  if (known != DamagedFiles().cend() && SameContents(*known, info)) return;
  bool damaged = s.status() == QSettings::FormatError;
  if (!damaged) {
    QFile file(path);
    damaged = file.open(QIODevice::ReadOnly) && HasUnreadableLines(file.readAll());
  }
  if (!damaged) return;
  DamagedFiles().insert(path, {info.size(), info.lastModified(), false});
  std::fprintf(stderr, "Kivo: the settings file %s is damaged; its unreadable lines are ignored\n",
               qPrintable(QDir::toNativeSeparators(path)));
}

// -2147483648..4294967295 in decimal, the file's form of a 32-bit number.
std::int32_t ParseNumber(const QString& name, const QString& text) {
  const bool negative = text.startsWith(QLatin1Char('-'));
  const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
  if (digits.isEmpty()) Fail(RegistryKey::InvalidDataType(name));
  for (const QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) Fail(RegistryKey::InvalidDataType(name));
  }
  bool ok = false;
  const qlonglong n = text.toLongLong(&ok);
  if (!ok || n < std::numeric_limits<std::int32_t>::min() ||
      n > static_cast<qlonglong>(std::numeric_limits<std::uint32_t>::max())) {
    Fail(RegistryKey::FailedToGetData(name));
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
}

#ifndef Q_OS_WIN

// What QSettings reads from a file: every key with its value.
using Contents = QMap<QString, QVariant>;

Contents ContentsOf(const QSettings& s) {
  Contents c;
  for (const QString& k : s.allKeys()) c.insert(k, s.value(k));
  return c;
}

// A value read back from a file equals the one written when it is the same, or reads as the
// same text (a number is written as text and read back as text).
bool SameValue(const QVariant& written, const QVariant& read) {
  if (written == read) return true;
  const QString text = written.toString();
  return !text.isEmpty() && text == read.toString();
}

// A name beside `path` that no QSettings object of this process has seen.
QString UniqueSibling(const QString& path) {
  static int counter = 0;
  return QStringLiteral("%1.new-%2-%3")
      .arg(path)
      .arg(QCoreApplication::applicationPid())
      .arg(++counter);
}

// Whether `file` on disk holds exactly `expected`. QSettings remembers what it meant to write,
// not what reached the disk, and its file writes miss a short write (a full disk): the file is
// read through a copy under a name QSettings has never seen.
bool FileHolds(const QString& file, const Contents& expected) {
  const QString probe = UniqueSibling(file);
  const auto removeProbe = qScopeGuard([&] { QFile::remove(probe); });
  if (!QFile::copy(file, probe)) return false;
  const QSettings read(probe, QSettings::IniFormat);
  const Contents found = ContentsOf(read);
  if (read.status() != QSettings::NoError || found.keys() != expected.keys()) return false;
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    if (!SameValue(*it, found.value(it.key()))) return false;
  }
  return true;
}

// QSettings reads a file again only when its size or modification time changed. A file
// replaced within the same millisecond by one of the same size gets a later time.
void MakeChangeVisible(const QString& path, const QFileInfo& before) {
  const QFileInfo now(path);
  if (!before.exists() || now.size() != before.size() ||
      now.lastModified() != before.lastModified()) {
    return;
  }
  QFile file(path);
  if (file.open(QIODevice::ReadWrite)) {
    file.setFileTime(before.lastModified().addMSecs(1), QFileDevice::FileModificationTime);
  }
}

#endif

}  // namespace

RegistryKey::RegistryKey() = default;
RegistryKey::~RegistryKey() = default;

QString RegistryKey::FailedToGetData(const QString& name) {
  return QStringLiteral("Failed to get data for '%1'").arg(name);
}
QString RegistryKey::InvalidDataType(const QString& name) {
  return QStringLiteral("Invalid data type for '%1'").arg(name);
}
QString RegistryKey::FailedToSetData(const QString& name) {
  return QStringLiteral("Failed to set data for '%1'").arg(name);
}

QString RegistryKey::Location() {
#ifdef Q_OS_WIN
  return QStringLiteral("\\HKEY_CURRENT_USER\\Software\\Omtu\\Kivo");
#else
  return NewSettings()->fileName();
#endif
}

bool RegistryKey::OpenKey(bool canCreate) {
  CloseKey();
#ifdef Q_OS_WIN
  // Opening a QSettings object creates the registry key; look for it first.
  if (!canCreate) {
    const QSettings parent(QStringLiteral("HKEY_CURRENT_USER\\Software\\Omtu"),
                           QSettings::NativeFormat);
    if (!parent.childGroups().contains(kApplication, Qt::CaseInsensitive)) return false;
  }
#endif
  auto s = NewSettings();
#ifndef Q_OS_WIN
  const QString path = s->fileName();
  if (!QFileInfo::exists(path)) {
    if (!canCreate) return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
  }
#endif
  NoteDamage(*s);
  if (s->status() == QSettings::AccessError) return false;
  settings_ = std::move(s);
  return true;
}

void RegistryKey::CloseKey() { settings_.reset(); }

bool RegistryKey::ValueExists(const QString& name) const {
  return settings_ != nullptr && settings_->contains(name);
}

std::int32_t RegistryKey::ReadInteger(const QString& name) const {
  if (!ValueExists(name)) Fail(FailedToGetData(name));
  const QVariant v = settings_->value(name);
  switch (v.typeId()) {
    case QMetaType::Int:
      return v.toInt();
    case QMetaType::UInt:
      return static_cast<std::int32_t>(v.toUInt());
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      Fail(FailedToGetData(name));
#ifndef Q_OS_WIN
    case QMetaType::QString:
      return ParseNumber(name, v.toString());
#endif
    default:
      Fail(InvalidDataType(name));
  }
}

void RegistryKey::WriteInteger(const QString& name, std::int32_t value) {
  WriteIntegers({{name, value}});
}

bool RegistryKey::KeepDamagedCopy() {
  // The file may have been edited since the key was opened: look at it as it is now.
  settings_->sync();
  NoteDamage(*settings_);
  const QString path = settings_->fileName();
  const auto found = DamagedFiles().find(path);
  if (found == DamagedFiles().end() || found->copyKept || !SameContents(*found, QFileInfo(path))) {
    return true;
  }
  for (int n = 1; n < 1000; ++n) {
    const QString copy =
        path + QStringLiteral(".damaged") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
    if (QFileInfo::exists(copy)) continue;
    if (!QFile::copy(path, copy)) return false;
    found->copyKept = true;
    std::fprintf(stderr, "Kivo: kept a copy of the damaged settings file %s as %s\n",
                 qPrintable(QDir::toNativeSeparators(path)),
                 qPrintable(QDir::toNativeSeparators(copy)));
    return true;
  }
  return false;
}

void RegistryKey::WriteIntegers(const std::vector<std::pair<QString, std::int32_t>>& values) {
  if (values.empty()) return;
  const QString& first = values.front().first;
  if (settings_ == nullptr || !KeepDamagedCopy() || !WriteUnit(values)) {
    Fail(FailedToSetData(first));
  }
}

#ifdef Q_OS_WIN

bool RegistryKey::WriteUnit(const std::vector<std::pair<QString, std::int32_t>>& values) {
  // The registry takes values one by one: on a refusal, the ones already taken are put back.
  std::vector<std::pair<QString, QVariant>> previous;  // an invalid QVariant: the value was absent
  for (const auto& [name, value] : values) {
    previous.emplace_back(name, settings_->contains(name) ? settings_->value(name) : QVariant());
    settings_->setValue(name, value);
  }
  settings_->sync();
  if (settings_->status() == QSettings::NoError) return true;
  for (const auto& [name, value] : previous) {
    if (value.isValid()) {
      settings_->setValue(name, value);
    } else {
      settings_->remove(name);
    }
  }
  settings_ = NewSettings();  // the refused object keeps reporting the refusal
  return false;
}

#else

bool RegistryKey::WriteUnit(const std::vector<std::pair<QString, std::int32_t>>& values) {
  // The new file is written beside the old one, read back, and only then put in its place:
  // a write refused half-way (a full disk) leaves the old file as it was.
  const QString path = settings_->fileName();
  Contents expected = ContentsOf(*settings_);
  for (const auto& [name, value] : values) expected.insert(name, value);

  const QString draft = UniqueSibling(path);
  const auto removeDraft = qScopeGuard([&] { QFile::remove(draft); });
  {
    QSettings out(draft, QSettings::IniFormat);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) out.setValue(it.key(), *it);
    out.sync();
    if (out.status() != QSettings::NoError) return false;
  }
  if (!FileHolds(draft, expected)) return false;

  const QFileInfo before(path);
  if (before.exists()) QFile::setPermissions(draft, before.permissions());
  if (std::rename(QFile::encodeName(draft).constData(), QFile::encodeName(path).constData()) != 0) {
    return false;
  }
  MakeChangeVisible(path, before);
  settings_->sync();  // reads the new file
  return true;
}

#endif

}  // namespace kivo
