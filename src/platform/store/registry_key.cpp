// What the key is the same over the settings file and over the registry: its error texts, the
// open and closed states, and the checks every list of writes begins with.
#include "registry_key.h"

#include "kivo_error.h"

namespace kivo {

RegistryKey::RegistryKey() = default;
RegistryKey::~RegistryKey() = default;

bool RegistryKey::IsOpen() const { return open_ != nullptr; }

void RegistryKey::CloseKey() { open_.reset(); }

QString RegistryKey::FailedToGetData(const QString& name) {
  return QStringLiteral("Failed to get data for '%1'").arg(name);
}
QString RegistryKey::InvalidDataType(const QString& name) {
  return QStringLiteral("Invalid data type for '%1'").arg(name);
}
QString RegistryKey::FailedToSetData(const QString& name) {
  return QStringLiteral("Failed to set data for '%1'").arg(name);
}

void RegistryKey::Fail(const QString& text) { throw KivoError(text.toStdString()); }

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
