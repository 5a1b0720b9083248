// What the key is the same over the settings file and over the registry: its error texts, the
// open and closed states, and the checks every list of writes begins with.
#include "registry_key.h"

#include <QCoreApplication>

#include "kivo_error.h"

namespace kivo {

RegistryKey::RegistryKey() = default;
RegistryKey::~RegistryKey() = default;

bool RegistryKey::IsOpen() const { return open_ != nullptr; }

void RegistryKey::CloseKey() { open_.reset(); }

namespace {

constexpr const char* kFailedToGet =
    QT_TRANSLATE_NOOP("RegistryKey", "Failed to get data for '%1'");
constexpr const char* kInvalidType = QT_TRANSLATE_NOOP("RegistryKey", "Invalid data type for '%1'");
constexpr const char* kFailedToSet =
    QT_TRANSLATE_NOOP("RegistryKey", "Failed to set data for '%1'");

}  // namespace

QString RegistryKey::FailedToGetData(const QString& name) {
  return QString::fromLatin1(kFailedToGet).arg(name);
}
QString RegistryKey::InvalidDataType(const QString& name) {
  return QString::fromLatin1(kInvalidType).arg(name);
}
QString RegistryKey::FailedToSetData(const QString& name) {
  return QString::fromLatin1(kFailedToSet).arg(name);
}

KivoError RegistryKey::Error(const QString& text) {
  // The value's name is what the pattern's place holds; the box shows the pattern's
  // translation around the same name.
  for (const char* pattern : {kFailedToGet, kInvalidType, kFailedToSet}) {
    const QString english = QString::fromLatin1(pattern);
    const qsizetype at = english.indexOf(QLatin1String("%1"));
    const QString before = english.left(at);
    const QString after = english.mid(at + 2);
    if (text.size() >= before.size() + after.size() && text.startsWith(before) &&
        text.endsWith(after)) {
      const QString name = text.mid(before.size(), text.size() - before.size() - after.size());
      return KivoError(text.toStdString(),
                       QCoreApplication::translate("RegistryKey", pattern).arg(name).toStdString());
    }
  }
  return KivoError(text.toStdString());
}

void RegistryKey::Fail(const QString& text) { throw Error(text); }

void RegistryKey::WriteInteger(const QString& name, std::int32_t value) {
  WriteIntegers({{name, value}});
}

void RegistryKey::WriteIntegers(const std::vector<std::pair<QString, std::int32_t>>& values) {
  WriteValues(Values(values.begin(), values.end()));
}

void RegistryKey::WriteStrings(const std::vector<std::pair<QString, QString>>& values) {
  WriteValues(Values(values.begin(), values.end()));
}

void RegistryKey::WriteValues(const Values& values) {
  if (values.empty()) return;
  if (open_ == nullptr) Fail(FailedToSetData(values.front().first));
  WriteToOpenKey(values);
}

}  // namespace kivo
