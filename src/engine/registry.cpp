/*
 * Reads and writes text settings under registry-style key paths. Each call turns its root and
 * sub-key into one path and builds a SettingsStore of its own, so no settings are held here
 * between calls. An empty path marks an unknown root: reads then give the defaults, CreateKey and
 * WriteRegString do nothing, and SaveRegStrings throws. What the reads find goes through
 * valueOrDefault().
 */
#include "engine/registry.h"

#include "engine/engineerror.h"
#include "engine/programfolder.h"
#include "platform/platformerror.h"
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

namespace {
QString valueOrDefault(const std::optional<QString> &value, const QString &Default)
{
    // Only an absent value takes the default; a stored empty text stays empty.
    if (!value)
        return Default;
    // A text written by another tool may carry a terminating NUL; the text ends before it.
    const qsizetype nul = value->indexOf(QChar(u'\0'));
    // "ab", a NUL and "cd" give "ab"; a NUL in first place gives the empty text, not the default.
    return nul < 0 ? *value : value->left(nul);
}
} // namespace

QString ReadRegString(std::uint32_t hKey, const QString &SubKey, const QString &ValueName, const QString &Default)
{
    const QString key = RegistryKeyPath(hKey, SubKey);
    if (key.isEmpty())
        return Default;
    return valueOrDefault(SettingsStore(SettingsStorePath()).readText(key, ValueName), Default);
}

QString ReadRegStringChecked(std::uint32_t hKey, const QString &SubKey, const QString &ValueName,
                             const QString &Default)
{
    return ReadRegStringsChecked(hKey, SubKey, {ValueName}, {Default}).first();
}

QStringList ReadRegStringsChecked(std::uint32_t hKey, const QString &SubKey, const QStringList &ValueNames,
                                  const QStringList &Defaults)
{
    const QString key = RegistryKeyPath(hKey, SubKey);
    // Starts with one absent value for each name, so an unknown root still gives as many texts as
    // names, and first() in ReadRegStringChecked has an element to take.
    QList<std::optional<QString>> values(ValueNames.size());
    if (!key.isEmpty())
        values = SettingsStore(SettingsStorePath()).readTextsChecked(key, ValueNames);
    QStringList texts;
    // value() allows for a shorter Defaults list: with two names and one default, an absent second
    // value becomes the empty text.
    for (qsizetype i = 0; i < values.size(); ++i)
        texts << valueOrDefault(values.at(i), Defaults.value(i));
    return texts;
}

void SaveRegStrings(std::uint32_t hKey, const QString &SubKey, const QList<std::pair<QString, QString>> &Values)
{
    const QString key = RegistryKeyPath(hKey, SubKey);
    // Throws where WriteRegString would return silently, so the caller learns that nothing was
    // stored.
    if (key.isEmpty())
        throw PlatformError(EngineError::Unspecified, QStringLiteral("%1 is not a settings root").arg(hKey));
    // Kept as a named object because errorString() must be asked of the same store whose write
    // failed.
    SettingsStore store(SettingsStorePath());
    if (!store.writeTexts(key, Values))
        throw PlatformError(EngineError::Unspecified, store.errorString());
}

void WriteRegString(std::uint32_t hKey, const QString &SubKey, const QString &ValueName, const QString &Value)
{
    const QString key = RegistryKeyPath(hKey, SubKey);
    if (!key.isEmpty())
        SettingsStore(SettingsStorePath()).writeText(key, ValueName, Value);
}

} // namespace qb
