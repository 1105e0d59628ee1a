#pragma once

#include <QString>

#include <cstdint>

namespace qb {

// The roots of the settings store, as the old registry numbered them.
inline constexpr std::uint32_t HKEY_CURRENT_USER = 0x80000001u;
inline constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;

// The program's settings key; every setting is a text value in it.
inline const QString SettingsKey = QStringLiteral("Software\\Marrowfield\\Quillbay");

// The settings store file of the program folder, shared by the editor and scheduler processes.
QString SettingsStorePath();

// None of the three reports a failure: a setting that cannot be read gives its default, one that
// cannot be written is lost. A missing key or value, or a value that is not text, reads as Default.
void CreateKey(std::uint32_t hKey, const QString &SubKey);
QString ReadRegString(std::uint32_t hKey, const QString &SubKey, const QString &ValueName, const QString &Default);
void WriteRegString(std::uint32_t hKey, const QString &SubKey, const QString &ValueName, const QString &Value);

// The store's key path for a root and a sub-key ("HKEY_LOCAL_MACHINE\Software\..."); empty for an
// unknown root.
QString RegistryKeyPath(std::uint32_t hKey, const QString &SubKey);

} // namespace qb
