// The saved match and the stored winning score, in the program's key (registry_key.h):
//
//   value          written from                     read into
//   "x", "y"       Ball.X, Ball.Y (GetPos)          Ball.X, Ball.Y (SetPos)
//   "speed"        Ball.Speed rounded, half to even Ball.Speed
//   "slope"        Ball.Slope rounded, half to even Ball.Slope
//   "AIpos"        AISide.Pos                       AISide.Pos
//   "Playerpos"    PlayerSide.Pos                   PlayerSide.Pos
//   "AIScore"      AISide.Score                     AISide.Score
//   "PlayerScore"  PlayerSide.Score                 PlayerSide.Score
//   "difficulty"   Difficulty                       Difficulty, its low 8 bits
//   "fromplayer"   FromPlayer as 0 or 1             FromPlayer, true when not 0
//   "winscore"     WinScore                         WinScore
//   "portmapping"  the settings window's router box  the same box, true when not 0; missing: 1
//   "discovery"    the box "Let players on this      the same box, true when not 0; missing: 1
//                  network find this game"
//   "lastaddress1" the last addresses connected to,  the launcher's list; texts, most recent
//   .."lastaddress5" most recent first ("" unused)   first; empty or malformed ones skipped
//
// There is one saved match: a save replaces all ten values as one unit, and a load applies
// them only once all ten have been read, so a failure never leaves half of one match mixed
// with another. Errors are KivoError with the key's texts; callers hand them to the
// application's error report.
#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <string>

#include "match.h"
#include "registry_key.h"

namespace kivo {

// Save Game: opens (creating) the key and writes the ten values as one unit. A key that cannot
// be opened refuses the write ("Failed to set data for 'x'"). The match itself is not changed,
// and nothing is sent to a peer.
void SaveGame(Match& m, RegistryKey& key);

// Load Game: opens (creating) the key, pauses the match and erases the ball's squares, reads
// the ten values, and only then applies them, redraws the scores and applies the loaded level
// (so the ball leaves at the level's base speed, toward the right). A missing or malformed value
// throws before anything is applied: the match stays paused, the ball as it was. Nothing
// happens, silently, when the key cannot be opened; a missing file is created and then has no
// saved match ("Failed to get data for 'y'").
void LoadGame(Match& m, RegistryKey& key);

// Reading the winning score at the game window's creation: WinScore becomes 5, then the stored
// "winscore" when the key and the value exist (taken as it is, without a range check). The key
// is never created here. Throws, with WinScore left at 5, when "winscore" is not a number.
void ReadStoredWinScore(Match& m, RegistryKey& key);

// Writing the winning score: WinScore := value, then "winscore" is stored (creating the key).
// A key that cannot be opened is passed over silently; a write the open key refuses throws
// "Failed to set data for 'winscore'". Either way WinScore keeps the new value.
void StoreWinScore(Match& m, RegistryKey& key, std::int32_t value);

// Whether the player lets Kivo ask the home router to forward the listening port: true unless
// "portmapping" is stored as 0. The key is never created here. Throws when the value is not a
// number.
bool ReadStoredPortMapping(RegistryKey& key);
// Stores the choice as "portmapping", 0 or 1 (creating the key).
void StorePortMapping(RegistryKey& key, bool on);

// Whether hosts answer players on the local network looking for games: true unless
// "discovery" is stored as 0. The key is never created here. Throws when it is not a number.
bool ReadStoredDiscovery(RegistryKey& key);
void StoreDiscovery(RegistryKey& key, bool on);

// The name of the i-th stored address (1 is the most recent).
QString StoredAddressName(std::size_t i);
// Stores the list whole, unused places as empty texts (creating the key).
void StoreAddresses(RegistryKey& key, const std::deque<std::string>& addresses);

}  // namespace kivo
