#include "engine/registry.h"

#include "engine/programfolder.h"
#include "platform/settingsstore.h"

namespace qb {

QString SettingsStorePath() { return ProgramFile(QStringLiteral("settings.json")); }

QString RegistryKeyPath(std::uint32_t hKey, const QString &SubKey)
{
    QString root;
    if (hKey == HKEY_LOCAL_MACHINE)
        root = QStringLiteral("HKEY_LOCAL_MACHINE");
    else if (hKey == HKEY_CURRENT_USER)
        root = QStringLiteral("HKEY_CURRENT_USER");
    else
        return QString();
    return SettingsStore::normalKeyPath(root + QLatin1Char('\\') + SubKey);
}

void CreateKey(std::uint32_t hKey, const QString &SubKey)
{
    const QString key = RegistryKeyPath(hKey, SubKey);
    if (!key.isEmpty())
        SettingsStore(SettingsStorePath()).createKey(key);
}

QString ReadRegString(std::uint32_t hKey, const QString &SubKey, const QString &ValueName, const QString &Default)
{
    const QString key = RegistryKeyPath(hKey, SubKey);
    if (key.isEmpty())
        return Default;
    const std::optional<QString> value = SettingsStore(SettingsStorePath()).readText(key, ValueName);
    if (!value)
        return Default;
    // A text written by another tool may carry a terminating NUL; the text ends before it.
    const qsizetype nul = value->indexOf(QChar(u'\0'));
    return nul < 0 ? *value : value->left(nul);
}

void WriteRegString(std::uint32_t hKey, const QString &SubKey, const QString &ValueName, const QString &Value)
{
    const QString key = RegistryKeyPath(hKey, SubKey);
    if (!key.isEmpty())
        SettingsStore(SettingsStorePath()).writeText(key, ValueName, Value);
}

} // namespace qb
