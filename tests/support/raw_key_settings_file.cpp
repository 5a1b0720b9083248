/*
 * Works on the settings file as plain text, at the path RegistryKey::Location() gives on each
 * call. Planting appends to the file, so earlier lines stay in place.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "raw_key.h"
#include "registry_key.h"

namespace kivo::test {

void ForgetStore() { QFile::remove(RegistryKey::Location()); }

// A folder that UnreachableStore put at this path does not count as a store.
bool StoreExists() { return QFileInfo(RegistryKey::Location()).isFile(); }

void PlantRaw(const QString& name, RawKind kind, std::int32_t number) {
  const QString path = RegistryKey::Location();
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  // Asked before opening, because Append creates a missing file; only a new one gets the section
  // header.
  const bool fresh = !file.exists();
  if (!file.open(QIODevice::Append)) qFatal("cannot write %s", qPrintable(path));
  QByteArray line = fresh ? "[General]\n" : "";
  line += name.toUtf8() + '=';
  switch (kind) {
    case RawKind::Number:
      line += QByteArray::number(number);
      break;
    case RawKind::OtherType:
      line += "abc";
      break;
    case RawKind::TooLong:
      // 2^32, one more than 32 bits can hold.
      line += "4294967296";
      break;
    case RawKind::Text:
      line += QByteArray("\"") + kPlantedText + '"';
      break;
  }
  file.write(line + '\n');
}

UnreachableStore::UnreachableStore() { QDir().mkpath(RegistryKey::Location()); }
UnreachableStore::~UnreachableStore() { QDir().rmdir(RegistryKey::Location()); }

}  // namespace kivo::test
