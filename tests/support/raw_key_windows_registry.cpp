/*
 * Reaches the key through the registry API under HKEY_CURRENT_USER. Looking for the key and
 * planting take its path from RegistryKey::Location(), while ForgetStore and UnreachableStore work
 * on the KIVO_REGISTRY_KEY variable itself. Planting settles a type and a byte buffer first, then
 * writes both in one call.
 */
#include <QByteArray>

#include "raw_key.h"
#include "registry_key.h"
#include "win32.h"

namespace kivo::test {

namespace {

// The pointer borrows the string's buffer; a temporary such as SubKey() lasts until the full call
// expression ends.
const wchar_t* Wide(const QString& text) { return reinterpret_cast<const wchar_t*>(text.utf16()); }

// The key under HKEY_CURRENT_USER the program uses in tests.
QString SubKey() {
  return RegistryKey::Location().mid(QStringLiteral("HKEY_CURRENT_USER\\").size());
}

}  // namespace

void ForgetStore() {
  const QString key = qEnvironmentVariable("KIVO_REGISTRY_KEY");
  if (!key.isEmpty()) RegDeleteTreeW(HKEY_CURRENT_USER, Wide(key));
}

bool StoreExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(SubKey()), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

void PlantRaw(const QString& name, RawKind kind, std::int32_t number) {
  DWORD type = REG_DWORD;
  QByteArray data(reinterpret_cast<const char*>(&number), sizeof number);
  switch (kind) {
    case RawKind::Number:
      break;
    case RawKind::OtherType:
      type = REG_BINARY;
      break;
    case RawKind::TooLong:
      type = REG_QWORD;
      data.append(4, '\0');
      // Byte 4 is the lowest of the upper half in little-endian order, so number 5 becomes
      // 4294967301.
      data[4] = 1;  // 2^32 + number: beyond 32 bits
      break;
    case RawKind::Text: {
      type = REG_SZ;
      const QString text = QString::fromLatin1(kPlantedText);
      // The size counts the closing zero: 14 characters plus one, at 2 bytes each, make 30.
      data = QByteArray(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2);
      break;
    }
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(SubKey()), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS ||
      RegSetValueExW(key, Wide(name), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                     static_cast<DWORD>(data.size())) != ERROR_SUCCESS) {
    qFatal("cannot plant %s", qPrintable(name));
  }
  RegCloseKey(key);
}

UnreachableStore::UnreachableStore() : previous_(qgetenv("KIVO_REGISTRY_KEY")) {
  qputenv("KIVO_REGISTRY_KEY", "Software\\Omtu\\" + QByteArray(300, 'k'));
}
UnreachableStore::~UnreachableStore() { qputenv("KIVO_REGISTRY_KEY", previous_); }

}  // namespace kivo::test
