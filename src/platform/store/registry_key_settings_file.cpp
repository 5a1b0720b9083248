// The program's key as a settings file of its own (Linux and the other systems without a
// registry). The format and the file's safety live in settings_file.h.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "registry_key.h"
#include "settings_file.h"

namespace kivo {

namespace sf = settings_file;

// The key while it is open: the file behind the key's path and what one reading of it found.
struct RegistryKey::Open {
  QString file;
  sf::Contents contents;
  sf::Identity identity;
};

QString RegistryKey::Location() {
  // The folder QSettings uses for the user's files on Linux.
  QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/Omtu/Kivo.conf");
}

bool RegistryKey::OpenKey(bool canCreate) {
  CloseKey();
  auto open = std::make_unique<Open>();
  open->file = sf::FileBehind(Location());
  if (open->file.isEmpty()) return false;
  switch (sf::Read(open->file, open->contents, open->identity)) {
    case sf::ReadResult::Read:
      break;
    case sf::ReadResult::Unreachable:
      return false;
    case sf::ReadResult::Missing:
      if (!canCreate || !QDir().mkpath(QFileInfo(open->file).absolutePath()) ||
          !sf::Writable(open->file) || !sf::Replace(open->file, QByteArray())) {
        return false;
      }
      open->identity = sf::IdentityOf(open->file);
      break;
  }
  open_ = std::move(open);
  return true;
}

bool RegistryKey::ValueExists(const QString& name) const {
  return open_ != nullptr && open_->contents.values.contains(name.toUtf8());
}

std::int32_t RegistryKey::ReadInteger(const QString& name) const {
  if (open_ == nullptr) Fail(FailedToGetData(name));
  const auto found = open_->contents.values.constFind(name.toUtf8());
  if (found == open_->contents.values.cend()) Fail(FailedToGetData(name));
  switch (found->value.kind) {
    case sf::Kind::Number:
      return found->value.number;
    case sf::Kind::TooLong:
      Fail(FailedToGetData(name));
    case sf::Kind::Text:
    case sf::Kind::OtherType:
      break;
  }
  Fail(InvalidDataType(name));
}

QString RegistryKey::ReadString(const QString& name) const {
  if (open_ == nullptr) Fail(FailedToGetData(name));
  const auto found = open_->contents.values.constFind(name.toUtf8());
  if (found == open_->contents.values.cend()) Fail(FailedToGetData(name));
  if (found->value.kind != sf::Kind::Text) Fail(InvalidDataType(name));
  QString text = QString::fromUtf8(found->value.text);
  if (text.size() > kLongestText) Fail(FailedToGetData(name));
  return text;
}

void RegistryKey::WriteToOpenKey(const Values& values) {
  // The file is replaced whole: a refusal is the first value's, and nothing of the list is kept.
  const auto refuse = [&]() -> void { Fail(FailedToSetData(values.front().first)); };
  Open& o = *open_;
  // Someone else may have changed the file since it was read: write on what is there now.
  if (sf::IdentityOf(o.file) != o.identity) {
    sf::Contents now;
    sf::Identity identity;
    if (sf::Read(o.file, now, identity) == sf::ReadResult::Unreachable) refuse();
    o.contents = std::move(now);
    o.identity = identity;
  }
  if (!sf::Writable(o.file)) refuse();
  if (o.contents.damaged && o.identity.exists && !sf::KeepDamagedCopy(o.file)) refuse();

  std::vector<std::pair<QByteArray, sf::Value>> changes;
  changes.reserve(values.size());
  for (const auto& [name, value] : values) {
    sf::Value v;
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      v.number = *number;
    } else {
      v.kind = sf::Kind::Text;
      v.text = std::get<QString>(value).toUtf8();
    }
    changes.emplace_back(name.toUtf8(), v);
  }
  sf::Contents next = o.contents;
  sf::Apply(next, changes);
  if (!sf::Replace(o.file, sf::Text(next))) refuse();
  o.contents = std::move(next);
  o.identity = sf::IdentityOf(o.file);
}

}  // namespace kivo
