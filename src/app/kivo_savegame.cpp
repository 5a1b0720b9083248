#include "kivo_savegame.h"

#include "discovery.h"
#include "error_report.h"

namespace kivo {

namespace {

const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");
const QString kSpeed = QStringLiteral("speed");
const QString kSlope = QStringLiteral("slope");
const QString kAIpos = QStringLiteral("AIpos");
const QString kPlayerpos = QStringLiteral("Playerpos");
const QString kAIScore = QStringLiteral("AIScore");
const QString kPlayerScore = QStringLiteral("PlayerScore");
const QString kDifficulty = QStringLiteral("difficulty");
const QString kFromPlayer = QStringLiteral("fromplayer");
const QString kWinScore = QStringLiteral("winscore");
const QString kPortMapping = QStringLiteral("portmapping");
const QString kDiscovery = QStringLiteral("discovery");

// A key that cannot be opened takes no write: that is a refused write of the first value,
// never a silent success.
void OpenForWriting(RegistryKey& key, const QString& firstValue) {
  if (!key.OpenKey(true)) throw RegistryKey::Error(RegistryKey::FailedToSetData(firstValue));
}

}  // namespace

void SaveGame(Match& m, RegistryKey& key) {
  if (!m.Ball) return;  // the scene is built when the message loop starts
  OpenForWriting(key, kX);
  const TPoint pos = m.Ball->GetPos();
  key.WriteIntegers({{kX, pos.X},
                     {kY, pos.Y},
                     {kSpeed, m.Ball->GetSpeed()},
                     {kSlope, m.Ball->GetSlope()},
                     {kAIpos, m.AISide->Pos},
                     {kPlayerpos, m.PlayerSide->Pos},
                     {kAIScore, m.AISide->Score},
                     {kPlayerScore, m.PlayerSide->Score},
                     {kDifficulty, m.Difficulty},
                     {kFromPlayer, m.FromPlayer ? 1 : 0}});
  key.CloseKey();
}

void LoadGame(Match& m, RegistryKey& key) {
  if (!m.Ball) return;  // the scene is built when the message loop starts
  if (!key.OpenKey(true)) return;
  const auto ball = m.Ball;
  ball->Running = false;
  ball->Erase(m, true);

  // Read in this fixed order (y before x), so that the first bad value is the one named.
  const std::int32_t y = key.ReadInteger(kY);
  const std::int32_t x = key.ReadInteger(kX);
  const std::int32_t speed = key.ReadInteger(kSpeed);
  const std::int32_t slope = key.ReadInteger(kSlope);
  const std::int32_t aiPos = key.ReadInteger(kAIpos);
  const std::int32_t aiScore = key.ReadInteger(kAIScore);
  const std::int32_t playerPos = key.ReadInteger(kPlayerpos);
  const std::int32_t playerScore = key.ReadInteger(kPlayerScore);
  const std::int32_t difficulty = key.ReadInteger(kDifficulty);
  const std::int32_t fromPlayer = key.ReadInteger(kFromPlayer);
  key.CloseKey();

  ball->SetPos({x, y});
  ball->SetSpeed(speed);
  ball->SetSlope(slope);
  m.AISide->Pos = aiPos;
  m.AISide->Score = aiScore;
  m.PlayerSide->Pos = playerPos;
  m.PlayerSide->Score = playerScore;
  m.Difficulty = static_cast<std::uint8_t>(difficulty & 0xFF);
  m.FromPlayer = fromPlayer != 0;
  m.DrawScores();
  m.SetDifficulty();
}

void ReadStoredWinScore(Match& m, RegistryKey& key) {
  m.WinScore = 5;
  if (!key.OpenKey(false)) return;
  m.WinScore = key.ValueExists(kWinScore) ? key.ReadInteger(kWinScore) : 5;
  key.CloseKey();
}

void StoreWinScore(Match& m, RegistryKey& key, std::int32_t value) {
  m.WinScore = value;
  // Silent, unlike Save Game: this runs on every keystroke in "Points to win." and whenever the
  // settings window shows, so a key that stays unreachable would raise a box each time.
  if (!key.OpenKey(true)) return;
  key.WriteInteger(kWinScore, m.WinScore);
  key.CloseKey();
}

bool ReadStoredPortMapping(RegistryKey& key) {
  if (!key.OpenKey(false)) return true;
  const bool on = !key.ValueExists(kPortMapping) || key.ReadInteger(kPortMapping) != 0;
  key.CloseKey();
  return on;
}

void StorePortMapping(RegistryKey& key, bool on) {
  OpenForWriting(key, kPortMapping);
  key.WriteInteger(kPortMapping, on ? 1 : 0);
  key.CloseKey();
}

bool ReadStoredDiscovery(RegistryKey& key) {
  if (!key.OpenKey(false)) return true;
  const bool on = !key.ValueExists(kDiscovery) || key.ReadInteger(kDiscovery) != 0;
  key.CloseKey();
  return on;
}

void StoreDiscovery(RegistryKey& key, bool on) {
  OpenForWriting(key, kDiscovery);
  key.WriteInteger(kDiscovery, on ? 1 : 0);
  key.CloseKey();
}

QString StoredAddressName(std::size_t i) { return QStringLiteral("lastaddress%1").arg(i); }

void StoreAddresses(RegistryKey& key, const std::deque<std::string>& addresses) {
  OpenForWriting(key, StoredAddressName(1));
  std::vector<std::pair<QString, QString>> values;
  for (std::size_t i = 0; i < RecentAddresses::kMaxRecent; ++i) {
    values.emplace_back(StoredAddressName(i + 1),
                        i < addresses.size() ? QString::fromStdString(addresses[i]) : QString());
  }
  key.WriteStrings(values);
  key.CloseKey();
}

}  // namespace kivo
