#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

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

// As ReadRegString, where a settings file that does not read must not pass for missing settings
// (the start, the mail profile): a file that exists and does not read raises PlatformError
// (SettingsStore::UnreadableError) naming the file and the place of the fault.
QString ReadRegStringChecked(std::uint32_t hKey, const QString &SubKey, const QString &ValueName,
                             const QString &Default);
// Several values of one key, checked the same way, from one reading of the file so that they
// belong together; a missing one is its default (the empty text when none is given).
QStringList ReadRegStringsChecked(std::uint32_t hKey, const QString &SubKey, const QStringList &ValueNames,
                                  const QStringList &Defaults = {});

// Stores several text values of one key in one write, all of them or none; raises PlatformError
// saying why when they cannot be stored (the settings lock not taken, a folder that cannot be
// written, a settings file that does not read).
void SaveRegStrings(std::uint32_t hKey, const QString &SubKey, const QList<std::pair<QString, QString>> &Values);

// The store's key path for a root and a sub-key ("HKEY_LOCAL_MACHINE\Software\..."); empty for an
// unknown root.
QString RegistryKeyPath(std::uint32_t hKey, const QString &SubKey);

} // namespace qb
