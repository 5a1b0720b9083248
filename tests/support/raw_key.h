// The program's key as another program sees it, for tests: one file per backend, the build
// links the one its key uses (raw_key_settings_file.cpp, raw_key_windows_registry.cpp).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kivo::test {

// What a value may hold when someone other than the game left it.
enum class RawKind {
  Number,     // a 32-bit number, as the game writes it
  OtherType,  // something that is not a number, of at most 4 bytes where size is known
  TooLong,    // a number wider than 32 bits
  Text,       // a text, as the game writes it: kPlantedText
};
inline constexpr char kPlantedText[] = "192.0.2.5:2323";

// Empties the program's key: the settings file on Linux, the test program's own registry key
// on Windows (KIVO_REGISTRY_KEY; without one nothing is deleted, so a user's key is safe).
void ForgetStore();
// Whether the key exists (the file, or the registry key).
bool StoreExists();
// Puts `name` into the key as another program would, creating the key.
void PlantRaw(const QString& name, RawKind kind, std::int32_t number = 0);

// Makes the program's key one that cannot be opened at all, for as long as it lives: on Linux
// a folder stands where the settings file belongs; on Windows the key's name is one the registry
// refuses (a name part longer than its 255-character limit).
class UnreachableStore {
 public:
  UnreachableStore();
  ~UnreachableStore();
  UnreachableStore(const UnreachableStore&) = delete;
  UnreachableStore& operator=(const UnreachableStore&) = delete;

 private:
  QByteArray previous_;  // the key's name before, where the backend is named by one
};

}  // namespace kivo::test
