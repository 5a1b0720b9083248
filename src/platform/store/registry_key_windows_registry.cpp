// The program's key in the Windows registry: HKEY_CURRENT_USER\Software\Omtu\Kivo, opened for
// full access, its values REG_DWORD. Every read and write goes to the registry at once; nothing
// is cached between calls, so another program's change is seen by the next read.
//
//   registry holds for a name            ReadInteger
//   nothing                              "Failed to get data for '<name>'"
//   data longer than 4 bytes, any type   "Failed to get data for '<name>'"
//   REG_DWORD                            its 32 bits (fewer bytes: the missing high bytes are 0)
//   any other type, up to 4 bytes        "Invalid data type for '<name>'"
//
//   registry holds for a name            ReadString
//   nothing                              "Failed to get data for '<name>'"
//   REG_SZ up to kLongestText characters the text, up to its first NUL
//   REG_SZ longer than that              "Failed to get data for '<name>'"
//   any other type                       "Invalid data type for '<name>'"
#include <QByteArray>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "registry_key.h"
#include "win32.h"

namespace kivo {

namespace {

// The registry's calls take names as NUL-terminated UTF-16; a QString's data is that.
const wchar_t* Wide(const QString& text) { return reinterpret_cast<const wchar_t*>(text.utf16()); }

QString SubKey() {
  const QString given = qEnvironmentVariable("KIVO_REGISTRY_KEY");
  return given.isEmpty() ? QStringLiteral("Software\\Omtu\\Kivo") : given;
}

// A value as it stood before a list of writes, to be put back when a later write is refused.
struct Previous {
  QString name;
  bool existed = false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Reads what `name` holds now into `previous`; false when that cannot be known.
bool Remember(HKEY key, const QString& name, Previous& previous) {
  previous.name = name;
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD size = 0;
    LONG result = RegQueryValueExW(key, Wide(name), nullptr, &previous.type, nullptr, &size);
    if (result == ERROR_FILE_NOT_FOUND) {
      previous.existed = false;
      return true;
    }
    if (result != ERROR_SUCCESS) return false;
    previous.data.assign(size, 0);
    result = RegQueryValueExW(key, Wide(name), nullptr, &previous.type,
                              previous.data.empty() ? nullptr : previous.data.data(), &size);
    if (result == ERROR_MORE_DATA) continue;  // it grew in between: ask again
    if (result != ERROR_SUCCESS) return false;
    previous.data.resize(size);
    previous.existed = true;
    return true;
  }
  return false;
}

// Puts a value back as it was; false when the registry refuses that too.
bool Restore(HKEY key, const Previous& previous) {
  if (previous.existed) {
    return RegSetValueExW(key, Wide(previous.name), 0, previous.type,
                          previous.data.empty() ? nullptr : previous.data.data(),
                          static_cast<DWORD>(previous.data.size())) == ERROR_SUCCESS;
  }
  const LONG result = RegDeleteValueW(key, Wide(previous.name));
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace

struct RegistryKey::Open {
  HKEY key = nullptr;
  Open() = default;
  Open(const Open&) = delete;
  Open& operator=(const Open&) = delete;
  ~Open() {
    if (key != nullptr) RegCloseKey(key);
  }
};

QString RegistryKey::Location() { return QStringLiteral("HKEY_CURRENT_USER\\") + SubKey(); }

bool RegistryKey::OpenKey(bool canCreate) {
  CloseKey();
  auto open = std::make_unique<Open>();
  const QString path = SubKey();
  const LONG result =
      canCreate
          ? RegCreateKeyExW(HKEY_CURRENT_USER, Wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &open->key, nullptr)
          : RegOpenKeyExW(HKEY_CURRENT_USER, Wide(path), 0, KEY_ALL_ACCESS, &open->key);
  if (result != ERROR_SUCCESS) {
    open->key = nullptr;
    return false;
  }
  open_ = std::move(open);
  return true;
}

bool RegistryKey::ValueExists(const QString& name) const {
  return open_ != nullptr && RegQueryValueExW(open_->key, Wide(name), nullptr, nullptr, nullptr,
                                              nullptr) == ERROR_SUCCESS;
}

std::int32_t RegistryKey::ReadInteger(const QString& name) const {
  if (open_ == nullptr) Fail(FailedToGetData(name));
  DWORD type = REG_NONE;
  DWORD value = 0;
  DWORD size = sizeof value;
  // One call gives type and data together: a missing value and data longer than the 4 bytes
  // offered (ERROR_MORE_DATA) both fail here.
  if (RegQueryValueExW(open_->key, Wide(name), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                       &size) != ERROR_SUCCESS) {
    Fail(FailedToGetData(name));
  }
  if (type != REG_DWORD) Fail(InvalidDataType(name));
  return static_cast<std::int32_t>(value);
}

QString RegistryKey::ReadString(const QString& name) const {
  if (open_ == nullptr) Fail(FailedToGetData(name));
  DWORD type = REG_NONE;
  // Room for the longest text, its NUL, and one more character to tell a longer one.
  std::vector<wchar_t> text(static_cast<std::size_t>(kLongestText) + 2, L'\0');
  DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  const LONG result = RegQueryValueExW(open_->key, Wide(name), nullptr, &type,
                                       reinterpret_cast<BYTE*>(text.data()), &size);
  if (result == ERROR_MORE_DATA) {
    if (RegQueryValueExW(open_->key, Wide(name), nullptr, &type, nullptr, nullptr) ==
            ERROR_SUCCESS &&
        type != REG_SZ) {
      Fail(InvalidDataType(name));
    }
    Fail(FailedToGetData(name));
  }
  if (result != ERROR_SUCCESS) Fail(FailedToGetData(name));
  if (type != REG_SZ) Fail(InvalidDataType(name));
  // The data need not end in NUL; it ends at the first one or at its size.
  std::size_t length = size / sizeof(wchar_t);
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == L'\0') {
      length = i;
      break;
    }
  }
  if (length > static_cast<std::size_t>(kLongestText)) Fail(FailedToGetData(name));
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(length));
}

void RegistryKey::WriteToOpenKey(const Values& values) {
  const HKEY key = open_->key;

  // The registry writes value by value. What each value held is kept first, so that a refusal
  // part-way can put back the ones already written (in reverse order, so a name given twice
  // ends as it began). A program killed in the middle still leaves the first values written.
  std::vector<Previous> previous(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!Remember(key, values[i].first, previous[i])) Fail(FailedToSetData(values[i].first));
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    LONG result = ERROR_SUCCESS;
    if (const auto* number = std::get_if<std::int32_t>(&values[i].second)) {
      const DWORD data = static_cast<DWORD>(*number);
      result = RegSetValueExW(key, Wide(values[i].first), 0, REG_DWORD,
                              reinterpret_cast<const BYTE*>(&data), sizeof data);
    } else {
      // REG_SZ with its terminating NUL, as the registry's own tools write it.
      const QString& text = std::get<QString>(values[i].second);
      result = RegSetValueExW(key, Wide(values[i].first), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(Wide(text)),
                              static_cast<DWORD>((text.size() + 1) * 2));
    }
    if (result == ERROR_SUCCESS) continue;
    QStringList notRestored;
    for (std::size_t j = i; j-- > 0;) {
      if (!Restore(key, previous[j]) && !notRestored.contains(previous[j].name)) {
        notRestored.prepend(previous[j].name);
      }
    }
    if (!notRestored.isEmpty()) {
      // The message box has the one text for a refused write; what is left changed goes here.
      std::fprintf(
          stderr, "Kivo: the registry refused to put back %s after a refused save; %s.\n",
          qPrintable(QLatin1Char('\'') + notRestored.join(QLatin1String("', '")) +
                     QLatin1Char('\'')),
          notRestored.size() == 1 ? "it keeps its new value" : "they keep their new values");
      std::fflush(stderr);
    }
    Fail(FailedToSetData(values[i].first));
  }
}

}  // namespace kivo
