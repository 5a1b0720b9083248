// What the key is the same over the settings file and over the registry: its error texts, and
// one write as a list of one.
#include "registry_key.h"

namespace kivo {

QString RegistryKey::FailedToGetData(const QString& name) {
  return QStringLiteral("Failed to get data for '%1'").arg(name);
}
QString RegistryKey::InvalidDataType(const QString& name) {
  return QStringLiteral("Invalid data type for '%1'").arg(name);
}
QString RegistryKey::FailedToSetData(const QString& name) {
  return QStringLiteral("Failed to set data for '%1'").arg(name);
}

void RegistryKey::WriteInteger(const QString& name, std::int32_t value) {
  WriteIntegers({{name, value}});
}

}  // namespace kivo
