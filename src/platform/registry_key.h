// The program's key "Software\Omtu\Kivo" under the current user: QSettings in its native format
// for organisation "Omtu" and application "Kivo". On Windows that is the real registry key; on
// Linux it is the INI file $XDG_CONFIG_HOME/Omtu/Kivo.conf (default ~/.config/Omtu/Kivo.conf).
// Tests move it with QSettings::setPath(NativeFormat, UserScope, dir) or XDG_CONFIG_HOME.
//
// Every value is a 32-bit number. In the INI file a number is written in decimal, signed, one
// value a line in the [General] section, so the file reads naturally:
//
//   [General]                    how a value's text reads back
//   winscore=12                  -2147483648..4294967295 in decimal  a number (above 2^31-1:
//   speed=-75                                                        the same 32 bits, negative)
//   x=abc                        text, empty, a fraction, hex, a     "Invalid data type for 'x'"
//                                list ("1, 2"), @ByteArray(...)
//   y=99999999999                a whole number beyond 32 bits       "Failed to get data for 'y'"
//   (no line for the value)                                          "Failed to get data for ..."
//
// A number beyond 32 bits is the file's form of a value whose data is longer than 4 bytes. On
// Windows the registry's own types decide: REG_DWORD is a number, REG_QWORD is longer than 4
// bytes, anything else is another data type.
//
// A write replaces the file as a whole: the new file is written beside it, read back, and only
// then renamed over it, so a write refused half-way (a full disk) leaves the old file intact.
// Qt's own file writes do not notice such a short write, hence the reading back.
//
// A settings file that does not parse is never overwritten unseen: before the first write to
// it, a copy is kept beside it (Kivo.conf.damaged, or .damaged-2, -3, ... when that name is
// taken) and standard error says where. Reads use whatever parsed.
//
// OpenKey reports success as a bool; reads and writes throw KivoError with the texts below, for
// the application's default error report to show.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QSettings;

namespace kivo {

class RegistryKey {
 public:
  RegistryKey();
  ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Opens the program's key for reading and writing. Without `canCreate` a key that does not
  // exist yet stays missing and the call returns false; with it the key (on Linux the empty
  // file and its folder) is created. False also when the store cannot be reached at all.
  bool OpenKey(bool canCreate);
  bool IsOpen() const { return settings_ != nullptr; }
  void CloseKey();

  bool ValueExists(const QString& name) const;
  // Throws KivoError "Failed to get data for '<name>'" when the value is missing (or the key is
  // not open) and "Invalid data type for '<name>'" when it holds something other than a number.
  std::int32_t ReadInteger(const QString& name) const;
  // Throws KivoError "Failed to set data for '<name>'" when the store refuses the write.
  void WriteInteger(const QString& name, std::int32_t value);
  // Writes every value or none: on a failure the values keep their previous contents and the
  // error names the first value of the list.
  void WriteIntegers(const std::vector<std::pair<QString, std::int32_t>>& values);

  // Where the key lives: the INI file's path on Linux, the registry path on Windows.
  static QString Location();

  static QString FailedToGetData(const QString& name);
  static QString InvalidDataType(const QString& name);
  static QString FailedToSetData(const QString& name);

 private:
  // Keeps a copy of a damaged file before it is written; false when no copy could be made.
  bool KeepDamagedCopy();
  // Writes the values as one unit; false when the store refused them (and kept what it had).
  bool WriteUnit(const std::vector<std::pair<QString, std::int32_t>>& values);

  std::unique_ptr<QSettings> settings_;
};

}  // namespace kivo
