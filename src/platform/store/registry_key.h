// The program's key "Software\Omtu\Kivo" under the current user: named 32-bit numbers (the
// winning score, whether the router may be asked for the port, whether players on the network
// may find this game, and one saved match) and a few texts (the last addresses connected to).
//
// The interface is what the game needs of a registry key and nothing more: open (creating or
// not), ask whether a value exists, read a number or a text, write numbers or texts, close.
//
// registry_key.cpp holds what both backends share; the build links one backend beside it.
//
// On Windows it is the real key, HKEY_CURRENT_USER\Software\Omtu\Kivo, through the Win32
// registry calls (registry_key_windows_registry.cpp): numbers are REG_DWORD and texts REG_SZ; a
// value of another type reads as "Invalid data type", a number longer than 4 bytes or a text
// longer than kLongestText as "Failed to get data". The variable
// KIVO_REGISTRY_KEY names another key under HKEY_CURRENT_USER (tests give each program its own).
//
// On Linux the key is a file of its own, read and written by this class without QSettings
// (registry_key_settings_file.cpp; settings_file.h for the format, the bounds and what a damaged
// file becomes):
//
//   $XDG_CONFIG_HOME/Omtu/Kivo.conf (default ~/.config/Omtu/Kivo.conf), the file QSettings
//   kept for organisation "Omtu" and application "Kivo", so files written before keep working.
//   Tests move it with XDG_CONFIG_HOME.
//
// Opening reads the file once; reads are answered from what was read. A write replaces the
// whole file at once: the previous file stays byte for byte until the new one is complete, so a
// refused write (read-only file or folder, a full disk, a file-size limit) changes nothing on
// disk and is reported. No operation waits on a lock or on another process.
//
// OpenKey reports success as a bool; reads and writes throw KivoError with the texts below, for
// the application's default error report to show.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_error.h"

namespace kivo {

class RegistryKey {
 public:
  RegistryKey();
  ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Opens the program's key. Without `canCreate` a key that does not exist yet stays missing
  // and the call returns false; with it the key (on Linux the empty file and its folder) is
  // created. False also when the key cannot be reached: a folder or other non-file in the
  // file's place, an unreadable file, a folder that cannot be created.
  bool OpenKey(bool canCreate);
  bool IsOpen() const;
  void CloseKey();

  bool ValueExists(const QString& name) const;
  // Throws KivoError "Failed to get data for '<name>'" when the value is missing (or the key is
  // not open) or longer than 32 bits, and "Invalid data type for '<name>'" when it holds
  // something other than a number.
  std::int32_t ReadInteger(const QString& name) const;
  // Throws KivoError "Failed to set data for '<name>'" when the backend refuses the write (or the
  // key is not open).
  void WriteInteger(const QString& name, std::int32_t value);
  // Writes every value or none: on a refusal the values keep their previous contents and the
  // error names the value whose write was refused. The settings file is written whole, so there
  // the refused write is the first value's. The registry has no transaction that spans values:
  // there the values already written are put back as they were, type and data, or deleted when
  // they did not exist, before the error is raised; should the registry refuse that too, the
  // error still names the refused value and standard error names those left changed.
  void WriteIntegers(const std::vector<std::pair<QString, std::int32_t>>& values);

  // Texts. Throws KivoError "Failed to get data for '<name>'" when the value is missing (or the
  // key is not open) or longer than kLongestText characters, and "Invalid data type for
  // '<name>'" when it holds something other than a text (a number included).
  QString ReadString(const QString& name) const;
  // Every text or none, as WriteIntegers; a text may hold any characters but NUL.
  void WriteStrings(const std::vector<std::pair<QString, QString>>& values);
  static constexpr qsizetype kLongestText = 1024;

  // Where the key lives: the file's path on Linux, the key's full name on Windows.
  static QString Location();

  static QString FailedToGetData(const QString& name);
  static QString InvalidDataType(const QString& name);
  static QString FailedToSetData(const QString& name);
  // The error a refused read or write throws: `text`, one of the three above, as it stands,
  // and its words in the player's language for the box.
  static KivoError Error(const QString& text);

 private:
  using Value = std::variant<std::int32_t, QString>;
  using Values = std::vector<std::pair<QString, Value>>;
  void WriteValues(const Values& values);
  // The backend's own part of the writes: `values` is not empty and the key is open.
  void WriteToOpenKey(const Values& values);
  [[noreturn]] static void Fail(const QString& text);

  // What the store holds while the key is open; each backend defines it. A shared_ptr for its
  // deleter, which is bound where the backend makes it: the shared code can close a key whose
  // contents only the backend knows.
  struct Open;
  std::shared_ptr<Open> open_;
};

}  // namespace kivo
