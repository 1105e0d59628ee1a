#include "platform/settingsstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>

namespace qb {

namespace {
constexpr int LockWaitMs = 10000;
const QLatin1String FormatTag("quillbay-settings-1");

// The existing spelling of a name in obj that matches name without regard to letter case.
QString existingName(const QJsonObject &obj, const QString &name)
{
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return QString();
}
} // namespace

SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath)) {}

QString SettingsStore::normalKeyPath(const QString &keyPath)
{
    QString path = keyPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

QJsonObject SettingsStore::readKeys(bool *damaged) const
{
    *damaged = false;
    QFile file(m_filePath);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        *damaged = true;
        return {};
    }
    const QByteArray bytes = file.readAll();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()
        || doc.object().value(QLatin1String("format")).toString() != FormatTag) {
        *damaged = true;
        return {};
    }
    return doc.object().value(QLatin1String("keys")).toObject();
}

bool SettingsStore::keyExists(const QString &keyPath) const
{
    bool damaged = false;
    const QJsonObject keys = readKeys(&damaged);
    return !existingName(keys, normalKeyPath(keyPath)).isEmpty();
}

std::optional<QString> SettingsStore::readText(const QString &keyPath, const QString &valueName) const
{
    bool damaged = false;
    const QJsonObject keys = readKeys(&damaged);
    const QString key = existingName(keys, normalKeyPath(keyPath));
    if (key.isEmpty())
        return std::nullopt;
    const QJsonObject values = keys.value(key).toObject();
    const QString name = existingName(values, valueName);
    if (name.isEmpty() && !(valueName.isEmpty() && values.contains(QString())))
        return std::nullopt;
    const QJsonValue value = values.value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

template <class Change> bool SettingsStore::change(Change &&changeKeys)
{
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QLockFile lock(m_filePath + QLatin1String(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(LockWaitMs))
        return false;

    bool damaged = false;
    QJsonObject keys = readKeys(&damaged);
    if (damaged && QFile::exists(m_filePath)) {
        // A file we cannot read is kept beside the new one rather than overwritten.
        const QString aside = m_filePath + QLatin1String(".damaged-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        if (!QFile::rename(m_filePath, aside))
            return false;
    }
    changeKeys(keys);

    QJsonObject doc;
    doc.insert(QLatin1String("format"), FormatTag);
    doc.insert(QLatin1String("keys"), keys);
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(doc).toJson(QJsonDocument::Indented));
    return file.commit();
}

namespace {
// The key's object in keys, created when missing; returns its spelling.
QString ensureKey(QJsonObject &keys, const QString &keyPath)
{
    const QString normal = SettingsStore::normalKeyPath(keyPath);
    QString key = existingName(keys, normal);
    if (key.isEmpty()) {
        key = normal;
        keys.insert(key, QJsonObject());
    }
    return key;
}

void setValue(QJsonObject &keys, const QString &keyPath, const QString &valueName, const QJsonValue &value)
{
    const QString key = ensureKey(keys, keyPath);
    QJsonObject values = keys.value(key).toObject();
    const QString existing = existingName(values, valueName);
    values.insert(existing.isEmpty() ? valueName : existing, value);
    keys.insert(key, values);
}
} // namespace

bool SettingsStore::createKey(const QString &keyPath)
{
    if (normalKeyPath(keyPath).isEmpty())
        return false;
    return change([&](QJsonObject &keys) { ensureKey(keys, keyPath); });
}

bool SettingsStore::writeText(const QString &keyPath, const QString &valueName, const QString &value)
{
    if (normalKeyPath(keyPath).isEmpty())
        return false;
    return change([&](QJsonObject &keys) { setValue(keys, keyPath, valueName, value); });
}

bool SettingsStore::writeNumber(const QString &keyPath, const QString &valueName, qint64 value)
{
    if (normalKeyPath(keyPath).isEmpty())
        return false;
    return change([&](QJsonObject &keys) { setValue(keys, keyPath, valueName, static_cast<double>(value)); });
}

} // namespace qb
